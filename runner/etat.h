// The state of task lists as the history tells it: for each list (a favourite, a task file) its
// last run and its last successful run, and whether it did well lately. What
// `quernel-cli status` prints and answers.
#ifndef QUERNEL_RUNNER_ETAT_H_
#define QUERNEL_RUNNER_ETAT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/enregistrement.h"
#include "runner/historique.h"

namespace quernel {

// A task list: a favourite by its name, or a task file by its path. A run of several lists at once
// counts as a run of each.
struct ListeDeTaches {
  bool favorite = false;
  std::string nom;  // the favourite's name, or the task file's path
  bool operator==(const ListeDeTaches&) const = default;
};

// True when the history's `liste` and the list named `demandee` are the same: the same favourite
// name, or task file paths that tidy to the same text (without regard to ASCII case on Windows,
// whose names ignore it). Texts that are not UTF-8 compare as the records keep them.
bool MemeListe(const ListeDeTaches& liste, const ListeDeTaches& demandee);

struct EtatListe {
  ListeDeTaches liste;
  std::optional<std::int64_t> derniere;               // start of its last run
  IssueExecution issue = IssueExecution::ToutReussi;  // what came of it
  std::optional<std::int64_t> derniereReussite;       // start of its last run where all succeeded
  // A number of days was asked for, and the last success started longer ago than as many
  // periods of 24 hours before now.
  bool reussiteTropAncienne = false;
  // Its last run succeeded and, when a number of days is asked for, started within them.
  bool bon = false;
};

// The state of each list of `demandees`, in that order; without any, of every list of the
// history: the favourites, then the task files, each in the order of their names. `historique`
// newest first, as LisHistorique gives it; `jours` the limit of --within.
std::vector<EtatListe> EtatDesListes(const std::vector<EntreeHistorique>& historique,
                                     const std::vector<ListeDeTaches>& demandees,
                                     std::optional<int> jours, std::int64_t maintenant);

// The line `status` prints for one list, in French, dates in local time:
//   Tâche favorite "sauvegarde.txt" : dernière exécution le 14/03/2025 à 02:30, tout a réussi ;
//   dernière réussite le 14/03/2025 à 02:30.
// (one line), "aucune réussite dans l'historique" when none, "aucune exécution dans l'historique"
// for a list never run; a last success older than `jours` adds " Aucune réussite depuis N jours."
// ("1 jour" for one).
std::string LigneEtat(const EtatListe& etat, std::optional<int> jours);

// Every line of `status` and its verdict: true when there is at least one list and each is `bon`.
struct ReponseEtat {
  std::vector<std::string> lignes;
  bool toutBon = false;
};
ReponseEtat Etat(const std::vector<EntreeHistorique>& historique,
                 const std::vector<ListeDeTaches>& demandees, std::optional<int> jours,
                 std::int64_t maintenant);

// The line printed when the history holds no list and none was named.
inline constexpr const char* kAucuneExecution = "Aucune exécution dans l'historique.";

}  // namespace quernel

#endif  // QUERNEL_RUNNER_ETAT_H_
