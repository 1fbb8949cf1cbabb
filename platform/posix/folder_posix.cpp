#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"

namespace quernel::platform {

namespace {

// A read descriptor: the same folder is listed and reached through.
constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FileStat FromStat(const struct stat& st) {
  FileStat s;
  s.exists = true;
  s.isDir = S_ISDIR(st.st_mode);
  s.isRegular = S_ISREG(st.st_mode);
  s.isLink = S_ISLNK(st.st_mode);
  s.readOnly = IsReadOnly(st);
  s.mtimeSec = st.st_mtim.tv_sec;
  s.mtimeNsec = st.st_mtim.tv_nsec;
  s.ctimeSec = st.st_ctim.tv_sec;
  s.ctimeNsec = st.st_ctim.tv_nsec;
  s.size = st.st_size;
  s.mode = st.st_mode & 07777;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  return s;
}

bool IsDotOrDotDot(const char* n) {
  return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

EntryType TypeOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return EntryType::File;
  if (S_ISDIR(st.st_mode)) return EntryType::Folder;
  if (S_ISLNK(st.st_mode)) return EntryType::Link;
  return EntryType::Other;
}

// Keeps one entry, typed by the enumeration where it can, by a look-up where it cannot.
void Add(int dirFd, const char* name, unsigned char dtype, std::uint64_t inode,
         std::vector<DirEntry>& entries) {
  if (name[0] == '\0' || IsDotOrDotDot(name)) return;
  EntryType type;
  switch (dtype) {
    case DT_REG:
      type = EntryType::File;
      break;
    case DT_DIR:
      type = EntryType::Folder;
      break;
    case DT_LNK:
      type = EntryType::Link;
      break;
    case DT_UNKNOWN: {
      struct stat st;
      if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone meanwhile
      type = TypeOf(st);
      break;
    }
    default:
      type = EntryType::Other;
      break;
  }
  entries.push_back(DirEntry{name, type, inode});
}

// The place a listing has reached lives in the open descriptor, and a folder is shared by the
// threads of a copy or a listing, which may read it at the same time: each read opens a
// descriptor of its own on the folder itself. -1 when it cannot.
int OwnDescriptor(int fd) {
  return RetryOnInterrupt([&] { return ::openat(fd, ".", kListFlags); });
}

}  // namespace

Folder Folder::Open(const std::string& path) {
  Folder f;
  const char* p = NativePath(path);
  if (p == nullptr) return f;
  NativeAccess::Handle(f) =
      NativeAccess::Adopt(RetryOnInterrupt([&] { return ::open(p, kListFlags); }));
  return f;
}

Folder Folder::NativeOpenChild(const std::string& name) const {
  Folder f;
  const char* n = NativeName(name);
  if (!ok() || n == nullptr) return f;
  const int fd = NativeAccess::Fd(handle_);
  NativeAccess::Handle(f) = NativeAccess::Adopt(
      RetryOnInterrupt([&] { return ::openat(fd, n, kListFlags | O_NOFOLLOW); }));
  return f;
}

#ifdef __linux__

bool Folder::NativeRead(std::vector<DirEntry>& entries) const {
  if (!ok()) return false;
  const UniqueHandle own = NativeAccess::Adopt(OwnDescriptor(NativeAccess::Fd(handle_)));
  if (!own.valid()) return false;
  const int fd = NativeAccess::Fd(own);
  alignas(struct dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = RetryOnInterrupt([&] { return getdents64(fd, buffer, sizeof buffer); });
    if (n == 0) return true;
    if (n < 0) return false;
    for (ssize_t pos = 0; pos < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buffer + pos);
      Add(fd, d->d_name, d->d_type, static_cast<std::uint64_t>(d->d_ino), entries);
      pos += d->d_reclen;
    }
  }
}

#else

bool Folder::NativeRead(std::vector<DirEntry>& entries) const {
  if (!ok()) return false;
  // fdopendir takes the read's own descriptor over.
  const int own = OwnDescriptor(NativeAccess::Fd(handle_));
  if (own < 0) return false;
  DIR* dir = fdopendir(own);
  if (!dir) {
    close(own);
    return false;
  }
  bool ok = true;
  for (;;) {
    errno = 0;
    const struct dirent* d = readdir(dir);
    if (!d) {
      ok = errno == 0;
      break;
    }
    Add(own, d->d_name, d->d_type, static_cast<std::uint64_t>(d->d_ino), entries);
  }
  closedir(dir);
  return ok;
}

#endif

FileStat Folder::NativeStat(const std::string& name, bool followLink) const {
  const char* n = NativeName(name);
  struct stat st;
  if (!ok() || n == nullptr ||
      fstatat(NativeAccess::Fd(handle_), n, &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    return FileStat{};
  }
  return FromStat(st);
}

FileStat Folder::NativeStatSelf() const {
  struct stat st;
  if (!ok() || fstat(NativeAccess::Fd(handle_), &st) != 0) return FileStat{};
  return FromStat(st);
}

FileStat StatPath(const std::string& path, bool followLink) {
  const char* p = NativePath(path);
  struct stat st;
  if (p == nullptr || (followLink ? stat(p, &st) : lstat(p, &st)) != 0) return FileStat{};
  return FromStat(st);
}

bool Folder::NativeIsFileSystemRoot() const {
  struct stat racine;
  if (stat("/", &racine) != 0) return false;
  return StatSelf().SameObject(FromStat(racine));
}

bool Folder::NativeCreateChild(const std::string& name) const {
  const char* n = NativeName(name);
  return ok() && n != nullptr && mkdirat(NativeAccess::Fd(handle_), n, 0777) == 0;
}

Status Folder::NativeRemoveChild(const std::string& name) const {
  const char* n = NativeName(name);
  if (!ok() || n == nullptr) {
    return Status::Refused(Operation::kRemoveFolder, name,
                           ok() ? ErrorKind::kInvalidName : ErrorKind::kNotFound);
  }
  // unlinkat with AT_REMOVEDIR removes a folder only, never a link that stands in its place.
  if (unlinkat(NativeAccess::Fd(handle_), n, AT_REMOVEDIR) == 0) return Status::Ok();
  return SystemError(Operation::kRemoveFolder, name, errno);
}

Status Folder::NativeDeleteFile(const std::string& name) const {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFile, name, kind);
  };
  const char* n = NativeName(name);
  if (!ok()) return refused(ErrorKind::kNotFound);
  if (n == nullptr) return refused(ErrorKind::kInvalidName);
  const int fd = NativeAccess::Fd(handle_);
  struct stat st;
  if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return SystemError(Operation::kDeleteFile, name, errno);
  }
  if (S_ISDIR(st.st_mode)) return refused(ErrorKind::kIsFolder);
  // Checked by hand: root may delete whatever the permission bits say.
  if (IsReadOnly(st)) return refused(ErrorKind::kReadOnlyFile);
  if (unlinkat(fd, n, 0) == 0) return Status::Ok();
  return SystemError(Operation::kDeleteFile, name, errno);
}

std::int32_t Folder::NativeGetAttr(const std::string& name) const {
  const FileStat s = Stat(name, false);
  if (!s.exists) return -1;
  std::int32_t attr = 0;
  if (s.isLink) {
    attr |= faSymLink;  // a link carries no write bit of its own: never read-only
  } else {
    if (s.readOnly) attr |= faReadOnly;
    if (s.isDir) attr |= faDirectory;
  }
  if (name[0] == '.') attr |= faHidden;
  return attr;
}

std::int32_t Folder::NativeSetAttr(const std::string& name, std::int32_t attr) const {
  const char* n = NativeName(name);
  if (!ok() || n == nullptr) return ENOENT;
  const int fd = NativeAccess::Fd(handle_);
  struct stat st;
  if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  const bool readOnly = (attr & faReadOnly) != 0;
  // A link has no mode of its own, and changing one would change what it leads to.
  if (S_ISLNK(st.st_mode)) return readOnly ? EOPNOTSUPP : 0;
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
  if (mode == (st.st_mode & 07777)) return 0;
  // Never through a link: one swapped in since the look-up is refused, not followed.
  if (fchmodat(fd, n, mode, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOTSUP) return errno;
  // The C library needs /proc for that call: the file opened without following a link does it.
  const UniqueHandle file = NativeAccess::Adopt(RetryOnInterrupt(
      [&] { return openat(fd, n, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
  if (!file.valid()) return errno == ELOOP ? EOPNOTSUPP : errno;
  return fchmod(NativeAccess::Fd(file), mode) == 0 ? 0 : errno;
}

}  // namespace quernel::platform
