// The age criterion of the copy and the deletion: an age field read as a number of minutes, and
// the file time that splits the newer files from the older ones at the run's time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileops/selection.h"
#include "platform/files.h"
#include "tasks/nombre.h"

namespace quernel {

CritereAge LitCritereAge(const std::string& texte, std::int64_t maintenant) {
  CritereAge c;
  std::int32_t n = 0;
  c.nombre = LitEntier(texte, n);
  c.nbreMinutes = c.nombre ? n : 0;
  if (c.nbreMinutes != 0) {
    const std::int64_t minutes = std::llabs(static_cast<std::int64_t>(c.nbreMinutes));
    c.seuil = platform::FileTimeFromSeconds(maintenant - minutes * 60);
  }
  return c;
}

}  // namespace quernel
