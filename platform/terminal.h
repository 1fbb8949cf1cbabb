// The process's standard outputs: whether they go to a terminal, and what a closed one does.
#ifndef QUERNEL_PLATFORM_TERMINAL_H_
#define QUERNEL_PLATFORM_TERMINAL_H_

namespace quernel::platform {

// True when the process's standard output is a terminal (the command line then rewrites its
// counter line in place).
bool StdoutIsTerminal();

// Makes a write to a pipe whose reader is gone fail instead of ending the process, so that
// `quernel run ... | head` finishes its run and writes its report. The programs the process starts
// keep the usual behaviour.
void IgnoreBrokenPipe();

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TERMINAL_H_
