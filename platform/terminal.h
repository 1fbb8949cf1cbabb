// Whether an output goes to a terminal.
#ifndef QUERNEL_PLATFORM_TERMINAL_H_
#define QUERNEL_PLATFORM_TERMINAL_H_

namespace quernel::platform {

// True when the process's standard output is a terminal (the command line then rewrites its
// counter line in place).
bool StdoutIsTerminal();

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TERMINAL_H_
