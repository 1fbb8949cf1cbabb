#include "platform/interrupt.h"

#include <signal.h>

namespace quernel::platform {

namespace {

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnStopSignal(int) { stopFlag.store(true); }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Calls under way go on (the work checks the flag between files); the handler serves once, so
  // that a second signal ends a process that does not stop soon enough.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& StopFlag() { return stopFlag; }

}  // namespace quernel::platform
