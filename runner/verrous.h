// The locks of one run: one for each task file it runs, by the file's canonical path, and one for
// each favourite, by its name; held until the run ends (platform/run_lock.h). A run of a list that
// is already running is refused before anything of it is done.
#ifndef QUERNEL_RUNNER_VERROUS_H_
#define QUERNEL_RUNNER_VERROUS_H_

#include <string>
#include <vector>

#include "platform/run_lock.h"

namespace quernel {

inline constexpr const char* kDossierVerrous = "Verrous";

// The folder of the lock files: "Verrous" in `dossierAppData`, no trailing delimiter.
std::string DossierVerrous(const std::string& dossierAppData);

struct VerrousExecution {
  // Held for the run: given back when this goes, or with the process.
  std::vector<platform::RunLock> verrous;
  // Another run of one of the lists is going on: this one must not start. No lock is held then.
  bool dejaEnCours = false;
  // French, one line each: why the run is refused; or, for a lock that could not be made, that
  // the run goes on without it. Empty when every lock is held.
  std::vector<std::string> messages;
};

// Takes the locks of a run of `fichiers` (task file paths) and `favorites` (names) in
// `dossierVerrous`, all or none: the first list found running refuses the run and gives back what
// was taken. A list named twice is locked once. A lock that cannot be made (the folder cannot be
// written) does not stop the run, which would otherwise never run again: it is said, and the run
// goes on unprotected from that list's second run.
VerrousExecution PrendVerrous(const std::string& dossierVerrous,
                              const std::vector<std::string>& fichiers,
                              const std::vector<std::string>& favorites);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_VERROUS_H_
