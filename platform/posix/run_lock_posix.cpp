#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"
#include "platform/run_lock.h"

namespace quernel::platform {

namespace {

// What the holder wrote: "PROCESS SECONDS\n".
LockHolder ReadHolder(int fd) {
  LockHolder holder;
  char text[64] = {};
  const ssize_t n = RetryOnInterrupt([&] { return ::pread(fd, text, sizeof text - 1, 0); });
  if (n <= 0) return holder;
  const char* const end = text + n;
  long long pid = 0;
  long long since = 0;
  const std::from_chars_result first = std::from_chars(text, end, pid);
  if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return holder;
  if (std::from_chars(first.ptr + 1, end, since).ec == std::errc() && pid > 0 && since >= 0) {
    holder.processId = static_cast<long>(pid);
    holder.since = since;
  }
  return holder;
}

}  // namespace

std::string TaskFileLockKey(const std::string& path) {
  const char* native = NativePath(path);
  if (native != nullptr) {
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(native, nullptr), &::free);
    if (resolved) return std::string("file:") + resolved.get();
  }
  std::string absolute = path;
  if (!IsAbsolutePath(path)) {
    std::unique_ptr<char, decltype(&::free)> here(::getcwd(nullptr, 0), &::free);
    if (here) absolute = JoinPath(here.get(), path);
  }
  return "file:" + TidyPath(absolute);
}

std::string FavoriteLockKey(const std::string& name) { return "favorite:" + name; }

void RunLock::Release() {
  if (!handle_.valid()) return;
  // Given back explicitly: a process forked meanwhile that has not yet started its program holds
  // the same open file, and would keep the lock until then.
  (void)::flock(NativeAccess::Fd(handle_), LOCK_UN);
  (void)handle_.Reset();  // nothing was written that a close could lose
}

LockResult TryLock(const std::string& folder, const std::string& key) {
  LockResult r;
  r.file = JoinPath(folder, LockFileName(key));
  if (!ForceDirectories(folder)) {
    r.error = errno != 0 ? errno : ENOENT;
    return r;
  }
  const char* native = NativePath(r.file);
  if (native == nullptr) {
    r.error = EINVAL;
    return r;
  }
  // Never through a link: the holder writes into the file. Not inherited by the programs the run
  // starts, which could outlive it and hold its lock. O_NONBLOCK: a pipe put in its place does not
  // hold the open.
  UniqueHandle h = NativeAccess::Adopt(RetryOnInterrupt([&] {
    return ::open(native, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  }));
  if (!h.valid()) {
    r.error = errno;
    return r;
  }
  const int fd = NativeAccess::Fd(h);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = -1;
    return r;
  }
  // flock, not fcntl's locks: two opens of one file in one process exclude each other, and a
  // lock is not lost when the process closes another descriptor of the same file.
  if (RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    if (errno == EWOULDBLOCK) {
      r.status = LockStatus::kAlreadyRunning;
      r.holder = ReadHolder(fd);
    } else {
      r.error = errno;
    }
    return r;
  }
  char holder[64];
  const int n =
      std::snprintf(holder, sizeof holder, "%lld %lld\n", static_cast<long long>(::getpid()),
                    static_cast<long long>(std::time(nullptr)));
  // Only a help for the refused run's message: the lock holds whether it is written or not.
  if (::ftruncate(fd, 0) == 0) {
    (void)WriteAll(fd, std::string_view(holder, static_cast<std::size_t>(n)));
  }
  r.status = LockStatus::kHeld;
  NativeAccess::Handle(r.lock) = std::move(h);
  return r;
}

}  // namespace quernel::platform
