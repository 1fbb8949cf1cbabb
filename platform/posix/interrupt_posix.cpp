#include "platform/interrupt.h"

#include <signal.h>

#include "platform/posix/program_groups_posix.h"

namespace quernel::platform {

namespace {

std::atomic<bool> stopFlag{false};
std::atomic<int> stopSignals{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "counted in a signal handler");

// A closed terminal is a stop too: a program in a group of its own no longer gets its hang-up.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Ends this process at once by `signal`, as the system's default would, and the programs it
// waits for with it.
void EndAtOnce(int signal) {
  SignalProgramGroups(SIGKILL);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  // Blocked until the handler returns, then delivered with its default action. raise fails only
  // for a number that names no signal, and this one was just delivered.
  (void)raise(signal);
}

void OnStopSignal(int signal) {
  if (stopSignals.fetch_add(1) == 0) {
    stopFlag.store(true);
    return;
  }
  // A lost terminal sends its hang-up more than once (the shell passes it on, and the system
  // sends it again when the shell ends): still the first stop.
  if (signal == SIGHUP) return;
  EndAtOnce(signal);
}

void Catch(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time.
  sigemptyset(&action.sa_mask);
  for (const int s : kStopSignals) sigaddset(&action.sa_mask, s);
  // Calls under way go on: the work checks the flag between files.
  action.sa_flags = SA_RESTART;
  for (const int s : kStopSignals) sigaction(s, &action, nullptr);
}

}  // namespace

void CatchStopSignals() { Catch(OnStopSignal); }

void EndProgramsOnStopSignals() { Catch(EndAtOnce); }

const std::atomic<bool>& StopFlag() { return stopFlag; }

}  // namespace quernel::platform
