// A stop asked for from outside: SIGINT (Ctrl+C) and SIGTERM on POSIX, the console's break
// events on Windows.
#ifndef QUERNEL_PLATFORM_INTERRUPT_H_
#define QUERNEL_PLATFORM_INTERRUPT_H_

#include <atomic>

namespace quernel::platform {

// From now on the first such signal no longer ends the process: it sets StopFlag(), so that the
// work stops between two files and says so. A second one ends the process as usual.
void CatchStopSignals();

// Set once a stop signal arrived.
const std::atomic<bool>& StopFlag();

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_INTERRUPT_H_
