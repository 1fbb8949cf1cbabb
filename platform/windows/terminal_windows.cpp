#include "platform/terminal.h"

#include "platform/windows/native_windows.h"

#include <shellapi.h>

namespace quernel::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Only when memory runs out: the 8-bit arguments are better than none.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

void UseUtf8Console() {
  // Only the output: the arguments come from the wide command line, and input is never read.
  SetConsoleOutputCP(CP_UTF8);
}

bool StdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void IgnoreBrokenPipe() {
  // Nothing to change: Windows has no signal for a pipe whose reader is gone; the write fails
  // (ERROR_NO_DATA) and the output stream records the error.
}

}  // namespace quernel::platform
