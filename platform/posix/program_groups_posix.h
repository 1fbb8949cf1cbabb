// The process groups of the programs being waited for, shared by the wait and the stop signals'
// handler. Each program runs in a group of its own, which the terminal's signals no longer reach:
// when this process ends at once on a signal, the handler ends those groups first.
#ifndef QUERNEL_PLATFORM_POSIX_PROGRAM_GROUPS_POSIX_H_
#define QUERNEL_PLATFORM_POSIX_PROGRAM_GROUPS_POSIX_H_

#include <signal.h>
#include <sys/types.h>

#include <atomic>

namespace quernel::platform {

static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

inline constexpr int kMaxProgramGroups = 64;
// Zero marks a free place.
inline std::atomic<pid_t> programGroups[kMaxProgramGroups];

// Notes `group` as running. False when every place is taken: more programs than that at once
// are not ended by the handler.
inline bool AddProgramGroup(pid_t group) {
  for (std::atomic<pid_t>& place : programGroups) {
    pid_t free = 0;
    if (place.compare_exchange_strong(free, group)) return true;
  }
  return false;
}

inline void RemoveProgramGroup(pid_t group) {
  for (std::atomic<pid_t>& place : programGroups) {
    pid_t noted = group;
    if (place.compare_exchange_strong(noted, 0)) return;
  }
}

// Sends `signal` to every group noted. Safe in a signal handler.
inline void SignalProgramGroups(int signal) {
  for (const std::atomic<pid_t>& place : programGroups) {
    const pid_t group = place.load();
    if (group > 0) ::kill(-group, signal);
  }
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_POSIX_PROGRAM_GROUPS_POSIX_H_
