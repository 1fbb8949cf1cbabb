#include "platform/interrupt.h"
#include "platform/windows/console_windows.h"
#include "platform/windows/native_windows.h"
#include "platform/windows/program_jobs_windows.h"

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
  // The second event goes on to the default action, which ends the process; the programs it
  // waits for end with it, as their jobs' last handles close. No destructor runs then: the
  // console gets its user's code page back here.
  if (caught.exchange(true)) {
    RestoreConsoleOutputCodePage();
    return FALSE;
  }
  stopFlag.store(true);
  if (event == CTRL_CLOSE_EVENT) {
    // The system ends the process 5 seconds after this event, sooner than the programs' grace,
    // and at once once this returns. The wait asks them to end as soon as it sees the flag; they
    // get a little while, are ended for good here, and the run gets the rest of the time to
    // stop between two files and write its report.
    constexpr DWORD kPollMs = 50;
    constexpr DWORD kPoliteMs = 2000;
    constexpr DWORD kAllowedMs = 4000;
    DWORD waited = 0;
    for (; waited < kPoliteMs && ProgramJobsRunning(); waited += kPollMs) Sleep(kPollMs);
    EndProgramJobs();
    Sleep(kAllowedMs - waited);
    // The system ends the process as this returns, destructors unrun.
    RestoreConsoleOutputCodePage();
  }
  return TRUE;
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void EndProgramsOnStopSignals() {
  // Each program's job ends it when this process ends, whatever ends it.
}

const std::atomic<bool>& StopFlag() { return stopFlag; }

}  // namespace quernel::platform
