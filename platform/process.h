// Running an external program and waiting for it.
#ifndef QUERNEL_PLATFORM_PROCESS_H_
#define QUERNEL_PLATFORM_PROCESS_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace quernel::platform {

// What one run of a program gave.
struct ProgramResult {
  std::uint16_t dosError = 0;  // 0 when the program was started, else why it could not be
  bool ran = false;            // the program was started and waited for
  std::int32_t exitCode = 0;   // its exit code when it ran (-1 when the wait failed)
  bool stopped = false;        // it was ended because `stop` was set
};

// Runs `program` with `parameters` (composed into one command line as the task format says) and
// waits for its end without a time limit, unless `stop` is set meanwhile. The program runs apart
// from this process's terminal signals, with every program it starts: in a process group of its
// own on POSIX, in a job that ends with this process on Windows. Once `stop` is set, all of them
// are asked to end (SIGTERM to the group; a console Ctrl+Break to the group and WM_CLOSE to the
// job's windows) and ended for good 5 seconds later (SIGKILL; TerminateJobObject). A program that
// ends by itself leaves what it started running. A program path or parameters holding a NUL byte
// are refused (13, invalid data): the system would cut them short.
[[nodiscard]] ProgramResult RunProgram(const std::string& program, const std::string& parameters,
                                       const std::atomic<bool>* stop = nullptr);

// RunProgram, keeping its outcome for DosError() and, when the program ran, DosExitCode().
void Exec(const std::string& program, const std::string& parameters);

// Error code of the last Exec: 0 when the program was started.
std::uint16_t DosError();

// Exit code of the last program Exec ran: its low 16 bits, 65535 above that.
std::uint16_t DosExitCode();

// The DosExitCode of a stored exit code: 65535 above 65535, else its low 16 bits (-1 gives 65535).
std::uint16_t DosExitCodeOf(std::int32_t exitCode);

// The command line Exec composes: program in double quotes unless it holds one, two blanks, the
// parameters unchanged.
std::string ComposeCommandLine(const std::string& program, const std::string& parameters);

// Splits a command line into arguments the way a Windows C runtime reads its command line.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_PROCESS_H_
