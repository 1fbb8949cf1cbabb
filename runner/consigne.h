// What a run leaves beside its report, for whoever asks later: its record (enregistrement.h),
// made from its task lines and its report, and the history that keeps both (historique.h). The
// command line and the window write it the same way after each run.
#ifndef QUERNEL_RUNNER_CONSIGNE_H_
#define QUERNEL_RUNNER_CONSIGNE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "runner/enregistrement.h"
#include "runner/execution.h"
#include "runner/historique.h"

namespace quernel {

// What a run ran: its task files, as paths, and its favourites, by name. Both empty for a task
// list typed or changed in the window.
struct OrigineExecution {
  std::vector<std::string> fichiers;
  std::vector<std::string> favorites;
};

// The path of a task file as the history keeps it: absolute, so that the same file is the same
// list from any current folder; as given when it cannot be made so.
std::string CheminDeListe(const std::string& fichier);

// The exit status of `quernel-cli run` for a run that wrote its report (or tried to): 2 when it
// was broken off or stopped, else 3 when the report could not be written, else 1 when a task
// failed, else 0.
int CodeSortieExecution(const ResultatExecution& r);

// The exit status of a run refused because one of its lists is already running.
inline constexpr int kCodeDejaEnCours = 4;

// The record of a run of `taches` whose report is `texteRapport` (lines joined by CR LF): the
// active lines it reached, each with the counts and the error lines of its part of the report.
// A copy first reported and then taken back (its content not confirmed on the disk) counts as
// failed, not copied. The files the run sent to the trash are listed under their task.
EnregistrementExecution EnregistrementDe(const std::vector<std::string>& taches,
                                         const OrigineExecution& origine, std::int64_t debut,
                                         std::int64_t fin, const ResultatExecution& r);

// Writes the run into the history of `dossierAppData`: its report's bytes and its record. Never
// throws and never touches the report file; what went wrong is in the answer's message, a French
// sentence for the user.
ResultatHistorique ConsigneExecution(const std::string& dossierAppData,
                                     const std::vector<std::string>& taches,
                                     const OrigineExecution& origine, std::int64_t debut,
                                     std::int64_t fin, const ResultatExecution& r);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_CONSIGNE_H_
