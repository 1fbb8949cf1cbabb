// A stop asked for from outside: SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) on
// POSIX, the console's break and close events on Windows.
#ifndef QUERNEL_PLATFORM_INTERRUPT_H_
#define QUERNEL_PLATFORM_INTERRUPT_H_

#include <atomic>

namespace quernel::platform {

// From now on the first such signal no longer ends the process: it sets StopFlag(), so that the
// work stops between two files and says so, and the programs being waited for are asked to end.
// A second one ends the process at once, and those programs with everything they started. (A
// repeated hang-up is still the first: a closed terminal sends it more than once.) On Windows the
// console's close ends those programs for good before the system ends the process.
void CatchStopSignals();

// For a process that keeps ending at once on such a signal (the window): the programs it waits
// for, which run apart from its terminal, end with it. Nothing to do on Windows, where they end
// when the process's handle on them closes.
void EndProgramsOnStopSignals();

// Set once a stop signal arrived.
const std::atomic<bool>& StopFlag();

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_INTERRUPT_H_
