#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/copy.h"
#include "platform/posix/read_only_posix.h"

namespace quernel::platform {

namespace {

FileStat FromStat(const struct stat& st) {
  FileStat s;
  s.exists = true;
  s.isDir = S_ISDIR(st.st_mode);
  s.isRegular = S_ISREG(st.st_mode);
  s.readOnly = IsReadOnly(st);
  s.mtimeSec = st.st_mtim.tv_sec;
  s.mtimeNsec = st.st_mtim.tv_nsec;
  s.size = st.st_size;
  s.mode = st.st_mode & 07777;
  return s;
}

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close itself succeeded (a late write error shows here).
  bool Close() {
    if (fd_ < 0) return true;
    const int r = close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

constexpr std::size_t kBufferSize = 1 << 20;

// Reads `in` to its end and writes everything to `out`, from the current offsets.
bool CopyByReadWrite(int in, int out) {
  thread_local std::unique_ptr<char[]> buffer;
  if (!buffer) buffer = std::make_unique<char[]>(kBufferSize);
  for (;;) {
    const ssize_t n = read(in, buffer.get(), kBufferSize);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    ssize_t written = 0;
    while (written < n) {
      const ssize_t w = write(out, buffer.get() + written, n - written);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      written += w;
    }
  }
}

// Copies `size` bytes (the size read when the source was looked up) from `in` to `out`. The
// kernel's own copy first: it avoids passing the data through user space and lets the file system
// share blocks where it can. A file that shrinks meanwhile ends the copy at its new end.
constexpr std::int64_t kSequentialHint = std::int64_t{1} << 20;

bool CopyContent(int in, int out, std::int64_t size) {
  if (size <= 0) return CopyByReadWrite(in, out);
#ifdef __linux__
  // A large source is read front to back: a wider read-ahead keeps the copy from waiting on the
  // disk. Small files fit the default read-ahead and are spared the call.
  if (size >= kSequentialHint) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::int64_t done = 0;
  while (done < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(size - done, std::int64_t{1} << 30));
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, want, 0);
    if (n > 0) {
      done += n;
      continue;
    }
    // Nothing at the very start of a non-empty file: some file systems give their data only to
    // plain reads.
    if (n == 0) return done > 0 || CopyByReadWrite(in, out);
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
      // Offsets moved with what was copied, so the plain loop carries on from there.
      return CopyByReadWrite(in, out);
    }
    return false;
  }
  return true;
#else
  return CopyByReadWrite(in, out);
#endif
}

std::atomic<unsigned> tempCounter{0};

// Creates a new hidden file in `dirFd`; its name goes to `name`. Short and independent of the
// target's name, so that a long target name cannot make it too long.
int CreateTemp(int dirFd, mode_t mode, char (&name)[64]) {
  // Asked once: the C library no longer keeps it, and a copy of many files would ask each time.
  static const long pid = static_cast<long>(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::snprintf(name, sizeof name, "%s%ld-%u", kCopyTempPrefix, pid,
                  tempCounter.fetch_add(1, std::memory_order_relaxed));
    const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A target that the copy must not replace: a folder, or a read-only file.
CopyStatus Refusal(const FileStat& dst) {
  if (!dst.exists) return CopyStatus::kOk;
  if (dst.isDir) return CopyStatus::kDestIsFolder;
  if (dst.readOnly) return CopyStatus::kDestReadOnly;
  return CopyStatus::kOk;
}

CopyStatus RenameOver(int dirFd, const char* temp, const std::string& name) {
  return renameat(dirFd, temp, dirFd, name.c_str()) == 0 ? CopyStatus::kOk
                                                         : CopyStatus::kRenameFailed;
}

// Renames over a target that nobody looked up yet. Most targets of a fresh copy do not exist:
// a rename that refuses to replace settles those without a look-up; an existing target is then
// looked up and replaced only when it may be.
CopyStatus RenameIfAllowed(const DirHandle& dir, const char* temp, const std::string& name) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(dir.fd(), temp, dir.fd(), name.c_str(), RENAME_NOREPLACE) == 0) {
    return CopyStatus::kOk;
  }
  if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return CopyStatus::kRenameFailed;
#endif
  const CopyStatus refusal = Refusal(dir.Stat(name));
  if (refusal != CopyStatus::kOk) return refusal;
  return RenameOver(dir.fd(), temp, name);
}

// The folder part of a full name (with its delimiter) and the name; "." for a bare name.
std::pair<std::string, std::string> SplitName(const std::string& full) {
  const std::string::size_type p = full.rfind('/');
  if (p == std::string::npos) return {".", full};
  return {full.substr(0, p + 1), full.substr(p + 1)};
}

}  // namespace

DirHandle::~DirHandle() {
  if (fd_ >= 0) close(fd_);
}

DirHandle::DirHandle(DirHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

DirHandle DirHandle::Open(const std::string& path) {
  DirHandle h;
  h.path_ = path;
  if (path.empty()) return h;
#ifdef O_PATH
  h.fd_ = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  h.fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  return h;
}

FileStat DirHandle::Stat(const std::string& name) const {
  struct stat st;
  if (fd_ < 0 || name.empty() || fstatat(fd_, name.c_str(), &st, 0) != 0) return FileStat{};
  return FromStat(st);
}

CopyStatus CopyFileAt(const DirHandle& srcDir, const std::string& srcName, const FileStat* srcStat,
                      const DirHandle& dstDir, const std::string& dstName,
                      const FileStat* dstStat) {
  if (!dstDir.valid() || dstName.empty()) return CopyStatus::kNoDestFolder;
  if (dstStat) {
    const CopyStatus refusal = Refusal(*dstStat);
    if (refusal != CopyStatus::kOk) return refusal;
  }
  if (!srcDir.valid() || srcName.empty()) return CopyStatus::kSourceMissing;
  if (srcStat) {
    if (!srcStat->exists) return CopyStatus::kSourceMissing;
    if (!srcStat->isRegular) return CopyStatus::kSourceNotFile;
  }

  // Non-blocking, so that a pipe that took the source's name cannot hold the copy up.
  Fd in(openat(srcDir.fd(), srcName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) return CopyStatus::kSourceMissing;
  // What was opened is checked even after a look-up: a device swapped in meanwhile would never
  // reach its end.
  struct stat st;
  if (fstat(in.get(), &st) != 0) return CopyStatus::kSourceMissing;
  const FileStat src = FromStat(st);
  if (!src.isRegular) return CopyStatus::kSourceNotFile;

  // The source's permission bits keep a private file private, but the copy is never made
  // read-only: that would make the next copy over it refuse.
  char temp[64];
  Fd out(CreateTemp(dstDir.fd(), static_cast<mode_t>((src.mode & 0777) | S_IWUSR), temp));
  if (out.get() < 0) return CopyStatus::kTempFailed;

  CopyStatus status = CopyStatus::kOk;
  if (!CopyContent(in.get(), out.get(), src.size)) {
    status = CopyStatus::kWriteFailed;
  } else {
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(src.mtimeSec), static_cast<long>(src.mtimeNsec)},
    };
    if (futimens(out.get(), times) != 0) status = CopyStatus::kTimeFailed;
  }
  if (!out.Close() && status == CopyStatus::kOk) status = CopyStatus::kWriteFailed;
  if (status == CopyStatus::kOk) {
    status =
        dstStat ? RenameOver(dstDir.fd(), temp, dstName) : RenameIfAllowed(dstDir, temp, dstName);
  }
  if (status != CopyStatus::kOk) unlinkat(dstDir.fd(), temp, 0);
  return status;
}

bool CopyFileUTF8(const std::string& srcFilename, const std::string& destFilename) {
  const auto [srcFolder, srcName] = SplitName(srcFilename);
  const auto [dstFolder, dstName] = SplitName(destFilename);
  const DirHandle srcDir = DirHandle::Open(srcFolder);
  const DirHandle dstDir = DirHandle::Open(dstFolder);
  return CopyFileAt(srcDir, srcName, nullptr, dstDir, dstName) == CopyStatus::kOk;
}

}  // namespace quernel::platform
