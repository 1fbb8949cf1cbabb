// What the POSIX sources share: the descriptor inside a UniqueHandle, names as the system takes
// them, and the retry of interrupted calls.
#ifndef QUERNEL_PLATFORM_POSIX_NATIVE_POSIX_H_
#define QUERNEL_PLATFORM_POSIX_NATIVE_POSIX_H_

#include <errno.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/folder.h"
#include "platform/handle.h"
#include "platform/run_lock.h"
#include "platform/temp_file.h"

namespace quernel::platform {

struct NativeAccess {
  static int Fd(const UniqueHandle& h) { return static_cast<int>(h.value_); }
  // Takes ownership of `fd`; a negative value gives an invalid handle.
  static UniqueHandle Adopt(int fd) {
    UniqueHandle h;
    if (fd >= 0) h.value_ = fd;
    return h;
  }
  static int Fd(const Folder& f) { return Fd(f.handle_); }
  // True for a folder open on the disk; false for one of another form of the file system, which
  // has no handle to act through.
  static bool OnDisk(const Folder& f) { return f.handle_.valid(); }
  static UniqueHandle& Handle(Folder& f) { return f.handle_; }
  static int Fd(const TemporaryFile& t) { return Fd(t.handle_); }
  static UniqueHandle& Handle(RunLock& l) { return l.handle_; }
};

// The path as the system call takes it, or null when the text cannot stand for that path: an
// empty path, or one holding a NUL byte, which the call would take as the end of the path and so
// act on another file.
inline const char* NativePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  return path.c_str();
}

// A name inside an open folder, or null when it is not one name: empty, ".", "..", holding a
// delimiter (the call would walk through folders, links included) or a NUL byte.
inline const char* NativeName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return nullptr;
  }
  return name.c_str();
}

// The name under which /proc reaches the object open as `fd`: opened, it opens that very object
// again; given to linkat (following it), it names that object, even one without a name yet.
inline std::string ProcSelfFd(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Calls `call` again while it fails with EINTR.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  auto r = call();
  while (r == -1 && errno == EINTR) r = call();
  return r;
}

// Writes every byte of `data` to `fd`, going on after short writes and interrupted calls.
inline bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, data.data(), data.size()); });
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_POSIX_NATIVE_POSIX_H_
