#include "platform/folder.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"
#include "platform/temp_file.h"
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

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (NativePath(path) == nullptr) return false;
  const std::string target = ResolveTarget(path);

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  // A device or a pipe is written into: renaming a file over it would replace it.
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, content);
  if (exists && IsReadOnly(st)) return false;

  const std::size_t slash = target.rfind('/');
  const Folder folder = Folder::Open(slash == std::string::npos ? std::string(".")
                                     : slash == 0               ? std::string("/")
                                                                : target.substr(0, slash));
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // 0666 lets the umask decide, as for any new file; a replaced file keeps its permissions.
  TemporaryFile temp = TemporaryFile::Create(folder, exists ? (st.st_mode & 07777) : 0666);
  if (!temp.ok()) return false;
  if (exists && !temp.SetPermissions(st.st_mode & 07777)) return false;
  // The data reaches the disk before the file takes the target's name, so that a crash leaves
  // the old file or the new one, never an empty one.
  if (!temp.Write(content) || !temp.Sync()) return false;
  return temp.Commit(name, true) == CommitStatus::kOk;
}

ReadFile::~ReadFile() { Close(); }

bool ReadFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

long ReadFile::Read(char* buffer, std::size_t size) {
  if (handle_ < 0) return -1;
  const int fd = static_cast<int>(handle_);
  // Fill the whole request unless the data ends: a pipe may deliver less per call, and the reader
  // takes a short count as the end of the data.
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
