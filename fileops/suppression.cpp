#include "fileops/etapes.h"

namespace quernel {

// Placeholder until the file deletion lands: the line is dispatched and writes nothing.
bool EtapeSupprimeFichiers(ContexteTache&, int, const std::string&) { return true; }

}  // namespace quernel
