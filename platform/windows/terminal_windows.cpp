#include "platform/terminal.h"

#include <cstdio>
#include <iostream>

#include "platform/windows/console_windows.h"
#include "platform/windows/native_windows.h"

#include <shellapi.h>

namespace quernel::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const LocalMemory<LPWSTR> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) {
    // Only when memory runs out: the 8-bit arguments are better than none.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Narrow(wide.get()[i]));
  return args;
}

Utf8Console::Utf8Console() {
  // Only the output: the arguments come from the wide command line, and input is never read.
  // Without a console (a window program, or output to files only) there is none to change.
  const UINT own = GetConsoleOutputCP();
  if (own == 0 || own == CP_UTF8) return;
  // Noted first: a stop that comes between the two finds what to give back.
  userConsoleOutputCodePage.store(own);
  if (!SetConsoleOutputCP(CP_UTF8)) userConsoleOutputCodePage.store(0);
}

Utf8Console::~Utf8Console() {
  // The console decodes bytes by its code page when they reach it: what the streams still hold
  // goes out in UTF-8 first.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  RestoreConsoleOutputCodePage();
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
