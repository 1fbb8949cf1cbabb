// The process's arguments and standard outputs: the arguments in UTF-8, whether the output goes
// to a terminal, the output's encoding, and what a closed one does.
#ifndef QUERNEL_PLATFORM_TERMINAL_H_
#define QUERNEL_PLATFORM_TERMINAL_H_

#include <string>
#include <vector>

namespace quernel::platform {

// The program's arguments, without its name, in UTF-8. On POSIX they are `argv` as given; on
// Windows they are read from the wide command line, since `argv` holds them in the 8-bit code
// page, where a name with a letter outside it is lost.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// While it lives, a console shows the UTF-8 text the program writes (Windows consoles start in an
// 8-bit code page, which the console shares with the shell that started the program). Ended, it
// writes out what the standard outputs still hold and gives the console back its own code page;
// a stop signal that ends the process first gives it back too (interrupt.h). A terminal elsewhere
// takes the bytes as they are: nothing to change.
class Utf8Console {
 public:
  Utf8Console();
  // NOLINTNEXTLINE(performance-trivially-destructible): the Windows source restores the console
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;
};

// True when the process's standard output is a terminal (the command line then rewrites its
// counter line in place).
bool StdoutIsTerminal();

// Makes a write to a pipe whose reader is gone fail instead of ending the process, so that
// `quernel run ... | head` finishes its run and writes its report. The programs the process starts
// keep the usual behaviour.
void IgnoreBrokenPipe();

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TERMINAL_H_
