/*
 * Supplies the default seams: the clock reads platform::NowSeconds, and the launcher forwards to
 * platform::RunProgram. LanceurSysteme returns one function-local instance, built on its first
 * call and shared by every caller.
 */
#include "tasks/sortie.h"

#include "platform/clock.h"

namespace quernel {

std::int64_t HorlogeSysteme::Maintenant() { return platform::NowSeconds(); }

namespace {

class LanceurDuSysteme : public LanceurProgramme {
 public:
  platform::ProgramResult Lance(const std::string& programme, const std::string& parametres,
                                const std::atomic<bool>* arret) override {
    return platform::RunProgram(programme, parametres, arret);
  }
};

}  // namespace

LanceurProgramme& LanceurSysteme() {
  static LanceurDuSysteme lanceur;
  return lanceur;
}

}  // namespace quernel
