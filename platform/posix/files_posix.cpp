#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/posix/read_only_posix.h"

namespace quernel::platform {

namespace {

// The bare name of a path: what follows its last delimiter.
const char* BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Removes `name` (relative to `dirFd`) unless it is a folder or read-only.
bool DeleteAt(int dirFd, const char* name) {
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(st.st_mode)) return false;
  // A link is removed itself; its target is never touched.
  if (IsReadOnly(st)) return false;
  return unlinkat(dirFd, name, 0) == 0;
}

}  // namespace

bool FileExistsUTF8(const std::string& name) {
  struct stat st;
  // A link counts by what it leads to: a link to a file exists, a dangling one does not.
  return !name.empty() && stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFileUTF8(const std::string& name) {
  return !name.empty() && DeleteAt(AT_FDCWD, name.c_str());
}

FileDeleter::~FileDeleter() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool FileDeleter::Delete(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == name.size()) return DeleteFileUTF8(name);
  const std::string_view folder(name.data(), slash + 1);
  if (handle_ < 0 || folder != folder_) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    folder_.assign(folder);
#ifdef O_PATH
    handle_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    handle_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (handle_ < 0) return false;
  }
  return DeleteAt(static_cast<int>(handle_), name.c_str() + slash + 1);
}

std::int32_t FileGetAttrUTF8(const std::string& name) {
  struct stat st;
  if (name.empty() || lstat(name.c_str(), &st) != 0) return -1;
  std::int32_t attr = 0;
  if (S_ISLNK(st.st_mode)) {
    // The link's own attributes: never read-only, since the link carries no write bit.
    attr |= faSymLink;
  } else {
    if (IsReadOnly(st)) attr |= faReadOnly;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  }
  const char* base = BaseName(name);
  if (base[0] == '.') attr |= faHidden;
  return attr;
}

std::int32_t FileSetAttrUTF8(const std::string& name, std::int32_t attr) {
  struct stat st;
  if (name.empty()) return ENOENT;
  if (lstat(name.c_str(), &st) != 0) return errno;
  const bool readOnly = (attr & faReadOnly) != 0;
  if (S_ISLNK(st.st_mode)) {
    // chmod would reach the target and a link has no mode of its own: a link is never
    // read-only and cannot be made so.
    return readOnly ? EOPNOTSUPP : 0;
  }
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
  if (mode == (st.st_mode & 07777)) return 0;
  return chmod(name.c_str(), mode) == 0 ? 0 : errno;
}

FileTime FileAgeUTF8(const std::string& name) {
  struct stat st;
  // Followed through a link: a link to a file has the time of that file.
  if (name.empty() || stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return kNoFileTime;
  return FileTimeFromSeconds(static_cast<std::int64_t>(st.st_mtim.tv_sec));
}

}  // namespace quernel::platform
