// Running an external program and waiting for it.
#ifndef QUERNEL_PLATFORM_PROCESS_H_
#define QUERNEL_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quernel::platform {

// Runs `program` with `parameters` (composed into one command line as the task format says) and
// waits for its end without a time limit. Sets DosError() and, when the program ran, the exit code.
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
