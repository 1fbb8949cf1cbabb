#include <cstdint>
#include <string>

#include "platform/process.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// The error code of a program that cannot be started: the system's own, except "invalid
// parameter", which the task reports give as "invalid data".
std::uint16_t ErrorCode(DWORD error) {
  if (error == ERROR_INVALID_PARAMETER) return 13;
  return error > 0 && error <= 65535 ? static_cast<std::uint16_t>(error) : 1;
}

// The exit code of a program ended because the run was stopped: its low 8 bits are not zero, so
// that the program counts as failed.
constexpr UINT kStoppedExitCode = 0xC000013A;  // the code of a console program ended by Ctrl+C

// Waits for `process`, ending it a grace period after `stop` is set. The console's Ctrl+C or
// Ctrl+Break that set the flag reached the program too, since it shares the console: that was
// the request to end; a program that ignores it is ended here.
bool WaitUnlessStopped(HANDLE process, const std::atomic<bool>& stop, bool& stopped) {
  constexpr DWORD kPollMs = 50;
  constexpr DWORD kGraceMs = 5000;
  DWORD sinceAsked = 0;
  for (;;) {
    const DWORD r = WaitForSingleObject(process, kPollMs);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_TIMEOUT) return false;
    if (!stopped && stop.load()) {
      stopped = true;
    } else if (stopped && (sinceAsked += kPollMs) >= kGraceMs) {
      TerminateProcess(process, kStoppedExitCode);
      return WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
    }
  }
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::string& parameters,
                         const std::atomic<bool>* stop) {
  ProgramResult result;
  // A NUL byte would end the command line before its end.
  if (program.find('\0') != std::string::npos || parameters.find('\0') != std::string::npos) {
    result.dosError = 13;
    return result;
  }
  std::optional<std::wstring> commandLine = Widen(ComposeCommandLine(program, parameters));
  if (!commandLine) {
    result.dosError = 13;  // not UTF-8: no program can be named by it
    return result;
  }
  // The command line is given whole, with no separate program name: the system takes the program
  // from its start, and the program splits the rest as its runtime does. No shell is involved.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    result.dosError = ErrorCode(GetLastError());
    return result;
  }
  CloseHandle(info.hThread);
  const bool waited = stop != nullptr
                          ? WaitUnlessStopped(info.hProcess, *stop, result.stopped)
                          : WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0;
  DWORD code = 0;
  result.ran = true;
  result.exitCode =
      waited && GetExitCodeProcess(info.hProcess, &code) ? static_cast<std::int32_t>(code) : -1;
  CloseHandle(info.hProcess);
  return result;
}

}  // namespace quernel::platform
