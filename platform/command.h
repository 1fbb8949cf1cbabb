// Running a system command and reading what it says: the schedulers' own tools (systemctl,
// schtasks), whose exit status and messages the program needs, never shown as they come.
#ifndef QUERNEL_PLATFORM_COMMAND_H_
#define QUERNEL_PLATFORM_COMMAND_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quernel::platform {

struct CommandResult {
  bool started = false;    // the program was found and started
  int exitCode = -1;       // its exit status once it ended (-1 when killed by a signal)
  std::string output;      // what it wrote to its standard output and error, in that order of
                           // arrival, as UTF-8 (on Windows converted from the console's code page)
  std::int32_t error = 0;  // not started: the system's error code
};

// Runs `arguments[0]`, looked up on the PATH, with the other arguments as they are (no shell, no
// quoting to care for), its standard input empty, and waits for its end. Nothing of this process
// but the environment is handed to it. An empty list, or an argument holding a NUL byte, starts
// nothing.
[[nodiscard]] CommandResult RunCommand(const std::vector<std::string>& arguments);

// The command line of `arguments` as a Windows program's C runtime splits it back into those very
// arguments (each quoted when it holds a blank, a tab or a quote, or is empty; backslashes doubled
// only before a quote).
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_COMMAND_H_
