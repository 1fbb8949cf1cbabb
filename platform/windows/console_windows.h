// The console output code page the user had, shared by its owner (Utf8Console, terminal.h) and
// the console's stop handler (interrupt_windows.cpp), which gives it back before the system ends
// the process, where no destructor runs.
#ifndef QUERNEL_PLATFORM_WINDOWS_CONSOLE_WINDOWS_H_
#define QUERNEL_PLATFORM_WINDOWS_CONSOLE_WINDOWS_H_

#include <atomic>

#include "platform/windows/native_windows.h"

namespace quernel::platform {

// The user's output code page while the program shows UTF-8 in its place; 0 when nothing is to
// be given back.
inline std::atomic<UINT> userConsoleOutputCodePage{0};

// Gives the console its user's output code page back, once, whoever asks first.
inline void RestoreConsoleOutputCodePage() {
  const UINT own = userConsoleOutputCodePage.exchange(0);
  if (own != 0) SetConsoleOutputCP(own);
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_WINDOWS_CONSOLE_WINDOWS_H_
