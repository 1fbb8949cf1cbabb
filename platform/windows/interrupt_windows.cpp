#include "platform/interrupt.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

std::atomic<bool> stopFlag{false};
std::atomic<bool> caught{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  // The second event goes on to the default action, which ends the process.
  if (caught.exchange(true)) return FALSE;
  stopFlag.store(true);
  if (event == CTRL_CLOSE_EVENT) {
    // The system ends the process once this returns: the run gets the few seconds it allows to
    // stop between two files and write its report.
    Sleep(4000);
  }
  return TRUE;
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

const std::atomic<bool>& StopFlag() { return stopFlag; }

}  // namespace quernel::platform
