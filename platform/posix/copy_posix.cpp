#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/common/copy_common.h"
#include "platform/copy.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"
#include "platform/temp_file.h"

namespace quernel::platform {

namespace {

using internal::FromCommit;
using internal::Refusal;

constexpr std::size_t kBufferSize = 1 << 20;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

enum class Flow { kOk, kFailed, kStopped };

// Reads `in` to its end and writes everything to `out`, from the current offsets. The buffer is
// the copy's own, sized to the file (`size`, as the opened source told), as on Windows: no
// thread_local object with a destructor in code that runs on the copy's threads, which MinGW's
// thread runtime destroys after freeing its storage.
Flow CopyByReadWrite(int in, int out, std::int64_t size, const std::atomic<bool>* stop) {
  const std::size_t bufferSize = static_cast<std::size_t>(
      std::clamp<std::int64_t>(size + 1, 4096, static_cast<std::int64_t>(kBufferSize)));
  const std::unique_ptr<char[]> buffer = std::make_unique<char[]>(bufferSize);
  for (;;) {
    if (Stopped(stop)) return Flow::kStopped;
    const ssize_t n = RetryOnInterrupt([&] { return read(in, buffer.get(), bufferSize); });
    if (n == 0) return Flow::kOk;
    if (n < 0) return Flow::kFailed;
    if (!WriteAll(out, std::string_view(buffer.get(), static_cast<std::size_t>(n)))) {
      return Flow::kFailed;
    }
  }
}

// Copies `size` bytes (the size the opened source had) from `in` to `out`. The kernel's own copy
// first: it avoids passing the data through user space and lets the file system share blocks
// where it can. A source that shrinks meanwhile ends the copy at its new end; the check after the
// copy then refuses it.
constexpr std::int64_t kSequentialHint = std::int64_t{1} << 20;

Flow CopyContent(int in, int out, std::int64_t size, const std::atomic<bool>* stop) {
  if (size <= 0) return CopyByReadWrite(in, out, size, stop);
#ifdef __linux__
  // A large source is read front to back: a wider read-ahead keeps the copy from waiting on the
  // disk. Small files fit the default read-ahead and are spared the call.
  if (size >= kSequentialHint) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Pieces small enough that a stop is seen soon, large enough to cost nothing.
  const std::int64_t piece = stop != nullptr ? std::int64_t{64} << 20 : std::int64_t{1} << 30;
  std::int64_t done = 0;
  while (done < size) {
    if (Stopped(stop)) return Flow::kStopped;
    const std::size_t want = static_cast<std::size_t>(std::min(size - done, piece));
    const ssize_t n =
        RetryOnInterrupt([&] { return copy_file_range(in, nullptr, out, nullptr, want, 0); });
    if (n > 0) {
      done += n;
      continue;
    }
    // Nothing at the very start of a non-empty file: some file systems give their data only to
    // plain reads.
    if (n == 0) return done > 0 ? Flow::kOk : CopyByReadWrite(in, out, size, stop);
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
      // Offsets moved with what was copied, so the plain loop carries on from there.
      return CopyByReadWrite(in, out, size, stop);
    }
    return Flow::kFailed;
  }
  return Flow::kOk;
#else
  return CopyByReadWrite(in, out, size, stop);
#endif
}

// The same file, unchanged: a writer that went on meanwhile changes the size or one of the times.
bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

}  // namespace

Status CopyFileAt(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                  const Folder& dstDir, const std::string& dstName, const FileStat* dstStat,
                  const CopyOptions& options) {
  // A refusal of the copy's own, and one the system made: its errno read at once.
  const auto refused = [&](CopyStatus r) { return Status::CopyRefused(dstName, r); };
  const auto failed = [&](CopyStatus r) {
    return SystemError(Operation::kCopy, dstName, errno, r);
  };
  const char* target = NativeName(dstName);
  if (!NativeAccess::OnDisk(dstDir) || target == nullptr) {
    return refused(CopyStatus::kNoDestFolder);
  }
  if (dstStat) {
    const CopyStatus refusal = Refusal(*dstStat);
    if (refusal != CopyStatus::kOk) return refused(refusal);
  }
  const char* source = NativeName(srcName);
  if (!NativeAccess::OnDisk(srcDir) || source == nullptr) {
    return refused(CopyStatus::kSourceMissing);
  }
  if (srcStat) {
    if (!srcStat->exists) return refused(CopyStatus::kSourceMissing);
    if (!srcStat->isRegular) return refused(CopyStatus::kSourceNotFile);
  }

  // Non-blocking, so that a pipe that took the source's name cannot hold the copy up; no link
  // followed unless the listing saw one there.
  const int flags =
      O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (options.followSourceLink ? 0 : O_NOFOLLOW);
  const UniqueHandle in = NativeAccess::Adopt(
      RetryOnInterrupt([&] { return openat(NativeAccess::Fd(srcDir), source, flags); }));
  if (!in.valid()) {
    return errno == ELOOP ? refused(CopyStatus::kSourceNotFile)
                          : failed(CopyStatus::kSourceMissing);
  }
  const int inFd = NativeAccess::Fd(in);
  // What was opened is checked even after a look-up: a device swapped in meanwhile would never
  // reach its end.
  struct stat before;
  if (fstat(inFd, &before) != 0) return failed(CopyStatus::kSourceMissing);
  if (!S_ISREG(before.st_mode)) return refused(CopyStatus::kSourceNotFile);
  // A link listed as a file and pointed elsewhere since would take its content from anywhere.
  if (options.listed != nullptr &&
      !options.listed->Admits(FileIdentity{static_cast<std::uint64_t>(before.st_dev),
                                           static_cast<std::uint64_t>(before.st_ino)})) {
    return refused(CopyStatus::kSourceReplaced);
  }

  // The source's permission bits keep a private file private, but the copy is never made
  // read-only: that would make the next copy over it refuse.
  TemporaryFile out =
      TemporaryFile::Create(dstDir, (before.st_mode & 0777) | S_IWUSR, options.namedTemporary);
  if (!out.ok()) return failed(CopyStatus::kTempFailed);
  const int outFd = NativeAccess::Fd(out);

  CopySteps& steps = options.steps != nullptr ? *options.steps : SystemCopySteps();
  Flow flow = Flow::kFailed;
  int contentError = 0;
  (void)steps.Make({CopyStep::kContent, dstName}, [&] {
    flow = CopyContent(inFd, outFd, before.st_size, options.stop);
    if (flow == Flow::kFailed) contentError = errno;
    return flow == Flow::kOk;
  });
  switch (flow) {
    case Flow::kOk:
      break;
    case Flow::kStopped:
      return refused(CopyStatus::kInterrupted);
    case Flow::kFailed:
      return SystemError(Operation::kCopy, dstName, contentError, CopyStatus::kWriteFailed);
  }
  if (options.afterContent) options.afterContent(srcName);
  // A source written to, truncated or replaced in place while it went over would give a copy
  // that matches neither version; with the source's time, every later update would trust it.
  struct stat after;
  if (fstat(inFd, &after) != 0 || !Unchanged(before, after)) {
    return refused(CopyStatus::kSourceChanged);
  }

  const auto name = [&] {
    CommitStatus committed = CommitStatus::kFailed;
    int commitError = 0;
    (void)steps.Make({CopyStep::kName, dstName}, [&] {
      committed = out.Commit(dstName, true);
      if (committed == CommitStatus::kFailed) commitError = errno;
      return committed == CommitStatus::kOk;
    });
    if (committed == CommitStatus::kOk) return Status::Ok();
    return SystemError(Operation::kCopy, dstName, commitError, FromCommit(committed));
  };
  if (options.durable == nullptr) {
    if (!steps.Make({CopyStep::kTime, dstName, 0, before.st_mtim.tv_sec}, [&] {
          return out.SetModificationTime(before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
        })) {
      return failed(CopyStatus::kTimeFailed);
    }
    return name();
  }

  // Named at once, but with a time that no update trusts: its content may still be in memory
  // only. The caller gives it the source's time after one sync of the whole file system, which
  // costs far less than a sync per file.
  if (!steps.Make({CopyStep::kTime, dstName, 0, kProvisionalSeconds},
                  [&] { return out.SetModificationTime(kProvisionalSeconds, 0); })) {
    return failed(CopyStatus::kTimeFailed);
  }
  // Its writing to the disk is not started here, file by file (sync_file_range): each start sends
  // the disk a request of its own, which cost more processor time than the copy of a small file,
  // where a sync of the file system writes many files in few requests.
  // What the file system kept: one that cannot go back as far keeps its own earliest time.
  struct stat written;
  if (fstat(outFd, &written) != 0) return failed(CopyStatus::kTimeFailed);
  Status named = name();
  if (!named.ok()) return named;
  PendingTime& pending = *options.durable;
  pending.pending = true;
  pending.named = FileIdentity{static_cast<std::uint64_t>(written.st_dev),
                               static_cast<std::uint64_t>(written.st_ino)};
  pending.size = static_cast<std::int64_t>(written.st_size);
  pending.provisionalSec = written.st_mtim.tv_sec;
  pending.provisionalNsec = written.st_mtim.tv_nsec;
  pending.sourceSec = before.st_mtim.tv_sec;
  pending.sourceNsec = before.st_mtim.tv_nsec;
  return Status::Ok();
}

bool SyncFileSystem(const Folder& dir, CopySteps& steps) {
  if (!NativeAccess::OnDisk(dir)) return false;
  const int fd = NativeAccess::Fd(dir);
  struct stat self;
  const std::uint64_t device = fstat(fd, &self) == 0 ? static_cast<std::uint64_t>(self.st_dev) : 0;
  return steps.Make({CopyStep::kSync, {}, device, 0}, [&] {
#ifdef __linux__
    // Since Linux 5.8 it also tells a write to the disk that failed since the folder was opened.
    return syncfs(fd) == 0;
#else
    ::sync();
    return true;
#endif
  });
}

bool FinishCopyAt(const Folder& dir, const std::string& name, const PendingTime& pending,
                  CopySteps& steps) {
  const char* n = NativeName(name);
  if (!NativeAccess::OnDisk(dir) || n == nullptr || !pending.pending) return false;
  const int dirFd = NativeAccess::Fd(dir);
  // The very file the copy named, untouched since: anything else under that name (another file,
  // a link, a file written to meanwhile) is no copy whose content is known to be on the disk.
  struct stat st;
  if (fstatat(dirFd, n, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      !pending.named.Admits(FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                         static_cast<std::uint64_t>(st.st_ino)}) ||
      st.st_size != pending.size || st.st_mtim.tv_sec != pending.provisionalSec ||
      st.st_mtim.tv_nsec != pending.provisionalNsec) {
    return false;
  }
  const struct timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<time_t>(pending.sourceSec), static_cast<long>(pending.sourceNsec)},
  };
  return steps.Make({CopyStep::kTrueTime, name, 0, pending.sourceSec},
                    [&] { return utimensat(dirFd, n, times, AT_SYMLINK_NOFOLLOW) == 0; });
}

}  // namespace quernel::platform
