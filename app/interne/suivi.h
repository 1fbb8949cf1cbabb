// The program a run of the window waits for, with its start: written by the worker thread, read
// by the user-interface thread for the status line under the output pane.
#ifndef QUERNEL_APP_INTERNE_SUIVI_H_
#define QUERNEL_APP_INTERNE_SUIVI_H_

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "tasks/sortie.h"

namespace quernel {

// Starts the programs of a run through another launcher (the system's when none is given) and
// tells which one runs and since when.
class LanceurSuivi : public LanceurProgramme {
 public:
  void Utilise(LanceurProgramme* lanceur) { lanceur_ = lanceur; }

  platform::ProgramResult Lance(const std::string& programme, const std::string& parametres,
                                const std::atomic<bool>* arret) override;

  // The command line of the program being waited for, and since when; false when none is.
  bool Programme(std::string& ligneDeCommande, std::chrono::steady_clock::time_point& debut) const;

 private:
  LanceurProgramme* lanceur_ = nullptr;
  mutable std::mutex mutex_;
  bool enCours_ = false;
  std::string ligneDeCommande_;
  std::chrono::steady_clock::time_point debut_;
};

}  // namespace quernel

#endif  // QUERNEL_APP_INTERNE_SUIVI_H_
