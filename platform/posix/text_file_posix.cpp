#include "platform/posix/read_only_posix.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace quernel::platform {

namespace {

// Writes every byte, going on after short writes and interrupted calls.
bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteInPlace(const std::string& path, std::string_view content) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content);
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Where the bytes of `path` really go: a link to a file is written through, as a plain create
// would, so that the link stays a link.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// Opens a new, unique temporary file in the folder of `target`. The name is hidden and kept
// short enough that a target with a name of the longest length still gets one.
int OpenTemporary(const std::string& target, std::string& tempPath) {
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.size() > 200) name.resize(200);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long tag = static_cast<unsigned long>(ts.tv_nsec) ^
                              (static_cast<unsigned long>(::getpid()) << 20) ^ ++counter;
    tempPath = folder + "." + name + ".tmp" + std::to_string(tag % 1000000000UL);
    // 0666 lets the umask decide, as for any new file.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (path.empty()) return false;
  const std::string target = ResolveTarget(path);

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  // A device or a pipe is written into: renaming a file over it would replace it.
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, content);
  if (exists && IsReadOnly(st)) return false;

  std::string tempPath;
  const int fd = OpenTemporary(target, tempPath);
  if (fd < 0) return false;

  bool ok = true;
  // A replaced file keeps its permissions.
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) ok = false;
  if (ok) ok = WriteAll(fd, content);
  // The data reaches the disk before the rename makes it the target, so that a crash leaves the
  // old file or the new one, never an empty one.
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}

OpenStatus OpenStatusFromError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:  // a part of the path is no folder: the file is not there either
      return OpenStatus::kNotFound;
    case EISDIR:
      return OpenStatus::kFolder;
    case EACCES:
    case EPERM:
      return OpenStatus::kAccessDenied;
    case ENXIO:  // a socket, or a device without its hardware
    case ENODEV:
      return OpenStatus::kNotRegular;
    default:
      return OpenStatus::kFailed;
  }
}

ReadFile::~ReadFile() { Close(); }

OpenStatus ReadFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return OpenStatus::kNotFound;
  // O_NONBLOCK: a pipe without a writer would hold the open for ever. O_NOCTTY: a terminal named
  // here must not become the process's controlling terminal.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenStatusFromError(errno);
  OpenStatus status = OpenStatus::kOk;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    status = OpenStatusFromError(errno);
  } else if (S_ISDIR(st.st_mode)) {
    status = OpenStatus::kFolder;
  } else if (!S_ISREG(st.st_mode)) {
    // A pipe would block the reads or end early, a device like /dev/zero never ends.
    status = OpenStatus::kNotRegular;
  } else {
    // The reads of a regular file are then plain blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      status = OpenStatusFromError(errno);
    }
  }
  if (status != OpenStatus::kOk) {
    ::close(fd);
    return status;
  }
  handle_ = fd;
  return OpenStatus::kOk;
}

long ReadFile::Read(char* buffer, std::size_t size) {
  if (handle_ < 0) return -1;
  const int fd = static_cast<int>(handle_);
  // Fill the whole request unless the data ends: the reader takes a short count as the end of the
  // data, and some file systems (procfs, network ones) may deliver less per call.
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

void ReadFile::Close() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));
    handle_ = -1;
  }
}

}  // namespace quernel::platform
