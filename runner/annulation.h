// Deletions taken back: the files a run sent to the trash, kept in its record (enregistrement.h),
// put back where they were.
#ifndef QUERNEL_RUNNER_ANNULATION_H_
#define QUERNEL_RUNNER_ANNULATION_H_

#include <string>
#include <vector>

#include "runner/enregistrement.h"
#include "runner/execution.h"

namespace quernel {

// Adds to the record `e` the files each task of the run `r` sent to the trash: to the task of
// that number, added (from `taches`, the run's lines) when the record does not have it.
void AjouteCorbeille(EnregistrementExecution& e, const std::vector<std::string>& taches,
                     const ResultatExecution& r);

struct ResultatAnnulation {
  // One line per file, in French: "Remis en place : CHEMIN", or "Non remis en place : CHEMIN :
  // raison". A run that sent nothing to the trash gives one line saying so.
  std::vector<std::string> lignes;
  int remis = 0;
  int refuses = 0;
};

// Puts back every file the run `e` sent to the trash, in the order they went, each at its
// original path with its content and times, the missing folders created. A file refuses, and
// stays in the trash, where something now exists at its path or it is no longer in the trash;
// the others still go back.
ResultatAnnulation AnnuleSuppressions(const EnregistrementExecution& e);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_ANNULATION_H_
