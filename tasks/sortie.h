// The seams of a run: the output list, the clock and the program launcher. The window, the command
// line and the tests each provide their own.
#ifndef QUERNEL_TASKS_SORTIE_H_
#define QUERNEL_TASKS_SORTIE_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/process.h"

namespace quernel {

// The output pane seen as an ordered list of text lines.
class ListeSortie {
 public:
  virtual ~ListeSortie() = default;
  virtual void Efface() = 0;                                       // clear
  virtual void Ajoute(const std::string& ligne) = 0;               // add at the end
  virtual int Nombre() const = 0;                                  // count
  virtual void Remplace(int index, const std::string& ligne) = 0;  // rewrite line `index` (from 0)
  virtual void MontreMaintenant() = 0;                             // bring the display up to date
  // Of the `total` files a step has listed, `fait` are handled so far (in their order, so the
  // count only grows). A display that can show it while the step goes on does; others need not.
  virtual void Avancement(std::int64_t fait, std::int64_t total) {
    (void)fait;
    (void)total;
  }
};

// The current time.
class Horloge {
 public:
  virtual ~Horloge() = default;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual std::int64_t Maintenant() = 0;
};

// The system clock.
class HorlogeSysteme : public Horloge {
 public:
  std::int64_t Maintenant() override;
};

// Starts the programs of the "Exec" tasks and waits for them.
class LanceurProgramme {
 public:
  virtual ~LanceurProgramme() = default;
  // Runs `programme` with `parametres`; ends it once `arret` is set.
  virtual platform::ProgramResult Lance(const std::string& programme, const std::string& parametres,
                                        const std::atomic<bool>* arret) = 0;
};

// The system's launcher (platform::RunProgram).
LanceurProgramme& LanceurSysteme();

}  // namespace quernel

#endif  // QUERNEL_TASKS_SORTIE_H_
