#include "fileops/etapes.h"

namespace quernel {

// Placeholder until the copy lands: the line is dispatched and writes nothing.
bool EtapeCopieDossier(ContexteTache&, int, const std::string&, const std::string&) { return true; }

}  // namespace quernel
