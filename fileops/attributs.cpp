#include "fileops/etapes.h"

namespace quernel {

// Placeholder until the read-only removal lands: the line is dispatched and writes nothing.
bool EtapeOteAttributs(ContexteTache&, int, const std::string&) { return true; }

}  // namespace quernel
