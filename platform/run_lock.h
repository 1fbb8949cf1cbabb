// The lock a run holds on each task list it runs, for as long as it runs, so that a second run of
// the same list is refused at once. It is the system's own lock on a small file (flock on POSIX,
// LockFileEx on Windows), which goes with the process that holds it however that process ends: a
// run that died leaves nothing that blocks the next. Programs the run starts do not inherit it.
//
// Lock files are never deleted: a run that deleted its file while another had just opened it would
// let a third create a new one, and two runs would each hold "the" lock of one list. They are a few
// bytes each, one per list ever run.
#ifndef QUERNEL_PLATFORM_RUN_LOCK_H_
#define QUERNEL_PLATFORM_RUN_LOCK_H_

#include <cstdint>
#include <string>

#include "platform/handle.h"

namespace quernel::platform {

// The key of a task file: its canonical path, the same however the file is named (relative, with
// "." or "..", through a link; on Windows in any case, through a short name). A file that cannot be
// resolved (missing) is keyed by its absolute path, tidied. Task files and favourites never share
// a key.
std::string TaskFileLockKey(const std::string& path);

// The key of a favourite: its name (without regard to case on Windows, whose names ignore it).
std::string FavoriteLockKey(const std::string& name);

// The name of the lock file of `key`: a part that shows the list (the key's last name, its ASCII
// letters, digits, '.', '-' and '_' kept, any other character written '_', at most 40 of them),
// '-', 16 hexadecimal digits of a digest of the whole key, ".lock".
std::string LockFileName(const std::string& key);

// A lock held. Given back by Release, by the destructor, or by the end of the process.
class RunLock {
 public:
  RunLock() = default;
  ~RunLock() { Release(); }
  RunLock(RunLock&&) noexcept = default;
  RunLock& operator=(RunLock&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::move(other.handle_);
    }
    return *this;
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  bool held() const { return handle_.valid(); }
  // Gives the lock back now; nothing when none is held.
  void Release();

 private:
  friend struct NativeAccess;
  UniqueHandle handle_;
};

enum class LockStatus {
  kHeld,            // the lock is this run's
  kAlreadyRunning,  // another run holds it, of this process or of another one
  kFailed,          // the lock file could not be made or opened (see `error`)
};

// Who holds a lock, as its holder wrote it in the file; 0 for what is not known.
struct LockHolder {
  long processId = 0;
  std::int64_t since = 0;  // seconds since 1970-01-01 UTC
};

struct LockResult {
  LockStatus status = LockStatus::kFailed;
  RunLock lock;            // kHeld: the lock
  LockHolder holder;       // kAlreadyRunning: who holds it, as far as its file tells
  std::string file;        // the lock file
  std::int32_t error = 0;  // kFailed: the system's error code; -1 when something else than a
                           // regular file stands under the lock file's name
};

// Takes the lock of `key` in `folder` (created with its missing parents) without waiting. The
// holder writes its process number and the time into the file, for a refused run to tell. A link
// or anything but a regular file in the lock file's place is refused, never written through.
[[nodiscard]] LockResult TryLock(const std::string& folder, const std::string& key);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_RUN_LOCK_H_
