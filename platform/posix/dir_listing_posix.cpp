#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dir_listing.h"

namespace quernel::platform {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

bool IsDotOrDotDot(const char* n) {
  return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

// The type of an entry the enumeration could not name, or of a link: a link is judged by what it
// leads to, a link to a folder is left out, a link that leads nowhere is a file.
bool TypeByStat(int dirFd, const char* name, bool isLink, EntryType& type) {
  struct stat st;
  if (!isLink) {
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISREG(st.st_mode)) {
      type = EntryType::File;
      return true;
    }
    if (S_ISDIR(st.st_mode)) {
      type = EntryType::Folder;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) return false;
  }
  if (fstatat(dirFd, name, &st, 0) != 0) {
    type = EntryType::File;  // dangling or looping: the link itself is the file
    return true;
  }
  if (!S_ISREG(st.st_mode)) return false;
  type = EntryType::File;
  return true;
}

// Keeps or leaves out one entry by its enumeration type.
void Ajoute(int dirFd, const char* name, unsigned char dtype, std::vector<DirEntry>& entries) {
  if (IsDotOrDotDot(name) || name[0] == '\0') return;
  EntryType type;
  switch (dtype) {
    case DT_REG:
      type = EntryType::File;
      break;
    case DT_DIR:
      type = EntryType::Folder;
      break;
    case DT_LNK:
      if (!TypeByStat(dirFd, name, true, type)) return;
      break;
    case DT_UNKNOWN:
      if (!TypeByStat(dirFd, name, false, type)) return;
      break;
    default:
      return;  // devices, pipes, sockets
  }
  entries.push_back(DirEntry{name, type});
}

}  // namespace

OpenDir::OpenDir(const std::string& path, bool followLink) {
  if (path.empty()) return;
  fd_ = open(path.c_str(), followLink ? (kOpenFlags & ~O_NOFOLLOW) : kOpenFlags);
}

OpenDir::OpenDir(const OpenDir& parent, const std::string& name) {
  if (parent.fd_ < 0 || name.empty()) return;
  fd_ = openat(parent.fd_, name.c_str(), kOpenFlags);
}

OpenDir::~OpenDir() { Close(); }

OpenDir::OpenDir(OpenDir&& other) noexcept : fd_(other.fd_), lu_(other.lu_) { other.fd_ = -1; }

OpenDir& OpenDir::operator=(OpenDir&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    lu_ = other.lu_;
    other.fd_ = -1;
  }
  return *this;
}

bool OpenDir::ok() const { return fd_ >= 0; }

void OpenDir::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  lu_ = false;
}

#ifdef __linux__

bool OpenDir::Read(std::vector<DirEntry>& entries) const {
  if (fd_ < 0) return false;
  // One buffer for every folder: a folder is read to its end before the next is opened.
  alignas(struct dirent64) static thread_local char buffer[32768];
  if (lu_ && lseek(fd_, 0, SEEK_SET) != 0) return false;
  lu_ = true;
  for (;;) {
    const ssize_t n = getdents64(fd_, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t pos = 0; pos < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buffer + pos);
      Ajoute(fd_, d->d_name, d->d_type, entries);
      pos += d->d_reclen;
    }
  }
}

#else

bool OpenDir::Read(std::vector<DirEntry>& entries) const {
  if (fd_ < 0) return false;
  // fdopendir takes the descriptor over; give it its own copy so this object keeps one.
  const int copy = dup(fd_);
  if (copy < 0) return false;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return false;
  }
  rewinddir(dir);
  bool ok = true;
  for (;;) {
    errno = 0;
    const struct dirent* d = readdir(dir);
    if (!d) {
      ok = errno == 0;
      break;
    }
    Ajoute(fd_, d->d_name, d->d_type, entries);
  }
  closedir(dir);
  return ok;
}

#endif

}  // namespace quernel::platform
