#include "platform/terminal.h"

#include <unistd.h>

namespace quernel::platform {

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

}  // namespace quernel::platform
