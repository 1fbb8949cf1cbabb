// Where a run of the window is: which task, of which kind, the running count of a copy or a
// deletion, and the program being waited for with its start. Written by the worker thread, read
// by the user-interface thread for the status line under the output pane.
#ifndef QUERNEL_APP_INTERNE_SUIVI_H_
#define QUERNEL_APP_INTERNE_SUIVI_H_

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "tasks/sortie.h"

namespace quernel {

// The kinds of task lines (tasks/ligne.h).
enum class GenreTache;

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

// What the status line says of a task: its number out of how many, its kind, and the detail of
// the moment (a running count, a program and its time), each part left out when empty.
std::string TexteEtatTache(int numero, int nombre, GenreTache genre, const std::string& detail);

// A program being waited for: its command line and how long it has been running.
std::string TexteProgrammeEnCours(const std::string& ligneDeCommande, std::int64_t secondes);

// A duration as the user reads it: "12 s", "1 min 05 s", "2 h 03 min 05 s".
std::string Duree(std::int64_t secondes);

}  // namespace quernel

#endif  // QUERNEL_APP_INTERNE_SUIVI_H_
