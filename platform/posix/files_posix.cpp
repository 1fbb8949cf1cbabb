#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"

namespace quernel::platform {

bool FileExistsUTF8(const std::string& name) {
  const char* p = NativePath(name);
  struct stat st;
  // A link counts by what it leads to: a link to a file exists, a dangling one does not.
  return p != nullptr && stat(p, &st) == 0 && !S_ISDIR(st.st_mode);
}

Status DeleteFileUTF8(const std::string& name) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFile, name, kind);
  };
  const char* p = NativePath(name);
  if (p == nullptr) return refused(ErrorKind::kInvalidName);
  struct stat st;
  if (lstat(p, &st) != 0) return SystemError(Operation::kDeleteFile, name, errno);
  if (S_ISDIR(st.st_mode)) return refused(ErrorKind::kIsFolder);
  // Checked by hand, since permission bits do not stop root. A link is removed itself.
  if (IsReadOnly(st)) return refused(ErrorKind::kReadOnlyFile);
  if (unlink(p) == 0) return Status::Ok();
  return SystemError(Operation::kDeleteFile, name, errno);
}

std::int32_t FileGetAttrUTF8(const std::string& name) {
  const char* p = NativePath(name);
  struct stat st;
  if (p == nullptr || lstat(p, &st) != 0) return -1;
  std::int32_t attr = 0;
  if (S_ISLNK(st.st_mode)) {
    // The link's own attributes: never read-only, since the link carries no write bit.
    attr |= faSymLink;
  } else {
    if (IsReadOnly(st)) attr |= faReadOnly;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  }
  if (NamePart(name).starts_with('.')) attr |= faHidden;
  return attr;
}

std::int32_t FileSetAttrUTF8(const std::string& name, std::int32_t attr) {
  if (NativePath(name) == nullptr) return ENOENT;
  // Through the folder, so that the name itself is never followed as a link.
  const Folder dir = Folder::Open(ContainingFolder(name));
  if (!dir.ok()) return errno != 0 ? errno : ENOENT;
  return dir.SetAttr(std::string(NamePart(name)), attr);
}

FileTime FileAgeUTF8(const std::string& name) {
  const char* p = NativePath(name);
  struct stat st;
  // Followed through a link: a link to a file has the time of that file.
  if (p == nullptr || stat(p, &st) != 0 || S_ISDIR(st.st_mode)) return kNoFileTime;
  return FileTimeFromSeconds(static_cast<std::int64_t>(st.st_mtim.tv_sec));
}

}  // namespace quernel::platform
