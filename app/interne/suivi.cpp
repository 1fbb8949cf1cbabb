/*
 * Records the command line and start time of the program a launch waits for, then hands the launch
 * to the launcher given by Utilise or to a LanceurSysteme. Programme copies both out for another
 * thread while enCours_ is set. A guard clears enCours_ when Lance returns or throws.
 */
#include "app/interne/suivi.h"

#include "platform/process.h"

namespace quernel {

platform::ProgramResult LanceurSuivi::Lance(const std::string& programme,
                                            const std::string& parametres,
                                            const std::atomic<bool>* arret) {
  {
    // The lock covers only these writes, not the launch itself, so Programme can read them from
    // another thread while the program runs.
    std::lock_guard<std::mutex> verrou(mutex_);
    ligneDeCommande_ = platform::ComposeCommandLine(programme, parametres);
    debut_ = std::chrono::steady_clock::now();
    enCours_ = true;
  }
  // The program is over however the launcher leaves, an exception included.
  struct Fin {
    LanceurSuivi& suivi;
    ~Fin() {
      std::lock_guard<std::mutex> verrou(suivi.mutex_);
      suivi.enCours_ = false;
    }
  } fin{*this};
  return (lanceur_ != nullptr ? *lanceur_ : LanceurSysteme()).Lance(programme, parametres, arret);
}

bool LanceurSuivi::Programme(std::string& ligneDeCommande,
                             std::chrono::steady_clock::time_point& debut) const {
  std::lock_guard<std::mutex> verrou(mutex_);
  if (!enCours_) return false;
  ligneDeCommande = ligneDeCommande_;
  debut = debut_;
  return true;
}

}  // namespace quernel
