#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/common/temp_file_common.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"
#include "platform/temp_file.h"

namespace quernel::platform {

namespace {

// A file without a name is given one through /proc; without /proc it could never be named.
bool CanNameUnnamedFiles() {
#ifdef O_TMPFILE
  static const bool yes = access("/proc/self/fd", X_OK) == 0;
  return yes;
#else
  return false;
#endif
}

// Folders already rid of their leftovers by this process: once each is enough.
bool FirstVisit(const Folder& dir) {
  static std::mutex m;
  static std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  const FileStat s = dir.StatSelf();
  std::lock_guard<std::mutex> lock(m);
  return seen.insert({s.device, s.inode}).second;
}

// What stands under `name` and may not be replaced.
CommitStatus Refusal(int dirFd, const char* name) {
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return CommitStatus::kOk;
  if (S_ISDIR(st.st_mode)) return CommitStatus::kTargetIsFolder;
  if (IsReadOnly(st)) return CommitStatus::kTargetReadOnly;
  return CommitStatus::kOk;
}

// Renames `from` to `to` unless `to` exists. EEXIST when it does.
int RenameNoReplace(int dirFd, const char* from, const char* to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The file system cannot refuse by itself: a look-up first, with a short window.
  struct stat st;
  if (fstatat(dirFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(dirFd, from, dirFd, to) == 0 ? 0 : errno;
}

}  // namespace

// Asked each time: a child forked by a writer is another writer.
std::uint64_t internal::ProcessNumber() { return static_cast<std::uint64_t>(getpid()); }

TemporaryFile TemporaryFile::Create(const Folder& dir, std::uint32_t mode, bool named) {
  TemporaryFile t;
  if (!NativeAccess::OnDisk(dir)) return t;
  const int dirFd = NativeAccess::Fd(dir);
  const mode_t bits = static_cast<mode_t>(mode & 07777);
  t.dir_ = &dir;
#ifdef O_TMPFILE
  if (!named && CanNameUnnamedFiles()) {
    const int fd = RetryOnInterrupt(
        [&] { return openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, bits); });
    if (fd >= 0) {
      t.handle_ = NativeAccess::Adopt(fd);
      // Held until the file is closed: should it ever get a hidden name, it is seen as alive.
      flock(fd, LOCK_EX);
      return t;
    }
    // Not every file system knows such files: a hidden name then.
  }
#endif
  // A named temporary file is where leftovers of killed runs lie: those of this folder go first.
  if (FirstVisit(dir)) RemoveStaleTemporaries(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = internal::HiddenTemporaryName();
    const int fd = RetryOnInterrupt(
        [&] { return openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits); });
    if (fd >= 0) {
      t.handle_ = NativeAccess::Adopt(fd);
      t.name_ = std::move(name);
      // Taken at once, so that a cleaner never sees a file of a living writer unlocked but
      // for that instant.
      flock(fd, LOCK_EX);
      return t;
    }
    if (errno != EEXIST) break;
  }
  t.dir_ = nullptr;
  return t;
}

bool TemporaryFile::Write(std::string_view data) {
  return ok() && WriteAll(NativeAccess::Fd(handle_), data);
}

bool TemporaryFile::SetModificationTime(std::int64_t seconds, std::int64_t nanoseconds) {
  if (!ok()) return false;
  const struct timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)},
  };
  return futimens(NativeAccess::Fd(handle_), times) == 0;
}

bool TemporaryFile::SetPermissions(std::uint32_t mode) {
  return ok() && fchmod(NativeAccess::Fd(handle_), static_cast<mode_t>(mode & 07777)) == 0;
}

bool TemporaryFile::Sync() { return ok() && fsync(NativeAccess::Fd(handle_)) == 0; }

CommitStatus TemporaryFile::Commit(const std::string& name, bool replace) {
  const char* target = NativeName(name);
  if (!ok() || dir_ == nullptr || target == nullptr) {
    Discard();
    return CommitStatus::kFailed;
  }
  const int dirFd = NativeAccess::Fd(*dir_);
  const auto fail = [&](CommitStatus status) {
    Discard();
    return status;
  };

  UniqueHandle lock;
  if (name_.empty()) {
    // No name yet: most targets of a copy do not exist, and the file takes its name at once.
    const std::string self = ProcSelfFd(NativeAccess::Fd(handle_));
    if (linkat(AT_FDCWD, self.c_str(), dirFd, target, AT_SYMLINK_FOLLOW) == 0) {
      // A close error after the data reached a local file system is not expected; the name
      // stands in any case.
      return handle_.Reset() ? CommitStatus::kOk : CommitStatus::kFailed;
    }
    if (errno != EEXIST) return fail(CommitStatus::kFailed);
    if (!replace) return fail(CommitStatus::kTargetExists);
    const CommitStatus refusal = Refusal(dirFd, target);
    if (refusal != CommitStatus::kOk) return fail(refusal);
    // Replacing takes a rename: the file gets a hidden name first, under its lock.
    for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
      std::string hidden = internal::HiddenTemporaryName();
      if (linkat(AT_FDCWD, self.c_str(), dirFd, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(hidden);
      } else if (errno != EEXIST) {
        return fail(CommitStatus::kFailed);
      }
    }
    if (name_.empty()) return fail(CommitStatus::kFailed);
  } else {
    // Written under its hidden name: closed first, so that a late write error (a network file
    // system writes back on close) shows before the name is taken. A second descriptor keeps the
    // lock meanwhile.
    lock = NativeAccess::Adopt(dup(NativeAccess::Fd(handle_)));
    if (!handle_.Reset()) return fail(CommitStatus::kFailed);
    const int r = RenameNoReplace(dirFd, name_.c_str(), target);
    if (r == 0) {
      name_.clear();
      dir_ = nullptr;
      return CommitStatus::kOk;
    }
    if (r != EEXIST) return fail(CommitStatus::kFailed);
    if (!replace) return fail(CommitStatus::kTargetExists);
    const CommitStatus refusal = Refusal(dirFd, target);
    if (refusal != CommitStatus::kOk) return fail(refusal);
  }
  if (renameat(dirFd, name_.c_str(), dirFd, target) != 0) return fail(CommitStatus::kFailed);
  name_.clear();
  dir_ = nullptr;
  return handle_.Reset() ? CommitStatus::kOk : CommitStatus::kFailed;
}

void TemporaryFile::Discard() {
  if (!name_.empty() && dir_ != nullptr && dir_->ok()) {
    unlinkat(NativeAccess::Fd(*dir_), name_.c_str(), 0);
  }
  name_.clear();
  dir_ = nullptr;
  (void)handle_.Reset();  // the content is dropped: a write error no longer matters
}

namespace {

// Whether `name` of `dir` is a temporary file that no living writer holds; removed when asked.
bool Stale(const Folder& dir, const std::string& name, bool remove) {
  const char* n = NativeName(name);
  if (!NativeAccess::OnDisk(dir) || n == nullptr || !IsTemporaryName(name)) return false;
  const int dirFd = NativeAccess::Fd(dir);
  const UniqueHandle file = NativeAccess::Adopt(RetryOnInterrupt(
      [&] { return openat(dirFd, n, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
  if (!file.valid()) return false;
  const int fd = NativeAccess::Fd(file);
  // A living writer holds its lock until it closes the file.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat opened, named;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      fstatat(dirFd, n, &named, AT_SYMLINK_NOFOLLOW) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    return false;
  }
  return !remove || unlinkat(dirFd, n, 0) == 0;
}

}  // namespace

bool RemoveStaleTemporary(const Folder& dir, const std::string& name) {
  return Stale(dir, name, true);
}

bool IsStaleTemporary(const Folder& dir, const std::string& name) {
  return Stale(dir, name, false);
}

}  // namespace quernel::platform
