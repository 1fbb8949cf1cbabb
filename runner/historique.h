// The history of runs: a folder "Historique" beside the report file, which keeps, for each of the
// last kExecutionsGardees runs, a copy of its report (NAME.txt, byte for byte) and its record
// (NAME.json, enregistrement.h).
//
// NAME is the run's start in UTC, in the basic form of ISO 8601 ("20250314T013000Z"), then "-NN"
// (02 to 99) for a second run that started in the same second under the same name, a blank, and
// what ran: the favourites, then the task files, by their names without folder and without ".txt",
// separated by ", " ("Liste des tâches" when the list came from no file). UTC, so that the names
// sort by start time even across the autumn change of hour. In what ran, every byte that a file
// name may not hold on either system (control bytes, < > : " / \ | ? *) or that is not part of
// valid UTF-8 is written as '_', and what passes 120 bytes is cut at a character and ends with
// "…": the name stays within what both systems accept (255).
//
// A pair is whole once both its files stand: the copy of the report is written first, under its
// name only once whole; the record last, the same way. A crash leaves at most one of the two, or a
// hidden temporary file, which no reader takes for a run; the next writes remove them once they
// fall out of the runs kept. Files whose names are not of that form are the user's: left alone.
#ifndef QUERNEL_RUNNER_HISTORIQUE_H_
#define QUERNEL_RUNNER_HISTORIQUE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/enregistrement.h"

namespace quernel {

inline constexpr const char* kDossierHistorique = "Historique";
// The runs kept: the 100 latest by start time. Older pairs are deleted as each run is written.
inline constexpr int kExecutionsGardees = 100;

// The history folder beside the report file: `dossierAppData` + "Historique", no trailing
// delimiter.
std::string DossierHistorique(const std::string& dossierAppData);

// The name of a run's pair, without ".txt" or ".json": `rang` 1 for the first of that name, 2 to
// 99 for the next ones within the same second.
std::string NomHistorique(const EnregistrementExecution& e, int rang = 1);

// What came of writing a run's history.
struct ResultatHistorique {
  bool ecrit = false;  // the pair stands whole
  std::string nom;     // its name, without extension, when written
  // A French sentence when something went wrong: why nothing was written, or what was left
  // undone once the pair was written (older runs not deleted, the disk not confirming). Empty
  // otherwise.
  std::string message;
};

// Writes the run `e` into the history of `dossierAppData`: its report copy `rapport` (the report
// file's very bytes) and then its record; then deletes the runs beyond the kExecutionsGardees
// latest. The folder is created when missing. Never touches the report file itself; a failure is
// only answered, for the caller to show.
[[nodiscard]] ResultatHistorique EcritHistorique(const std::string& dossierAppData,
                                                 std::string_view rapport,
                                                 const EnregistrementExecution& e);

// Deletes from the history folder `dossier` every whole pair but the `garder` latest (the record
// first, then the report copy), the lone halves that sort before the latest kept, and temporary
// files left by a writer that died. False when something could not be deleted.
bool EpureHistorique(const std::string& dossier, int garder = kExecutionsGardees);

struct EntreeHistorique {
  std::string nom;  // the pair's name, without extension
  EnregistrementExecution enregistrement;
};

// The runs of the history of `dossierAppData`, newest first: every whole pair whose record reads.
// A record that cannot be read or is no record, a lone half, and any other file are skipped.
std::vector<EntreeHistorique> LisHistorique(const std::string& dossierAppData);

// The bytes of the report copy of the run `nom`; nullopt when it cannot be read.
std::optional<std::string> LisRapportHistorique(const std::string& dossierAppData,
                                                const std::string& nom);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_HISTORIQUE_H_
