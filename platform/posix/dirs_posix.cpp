#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"

namespace quernel::platform {

Status CreateDirUTF8(const std::string& path) {
  const char* p = NativePath(path);
  if (p == nullptr) return Status::Refused(Operation::kCreateFolder, path, ErrorKind::kInvalidName);
  if (mkdir(p, 0777) == 0) return Status::Ok();
  return SystemError(Operation::kCreateFolder, path, errno);
}

bool DirectoryExistsUTF8(const std::string& path) {
  const char* p = NativePath(path);
  struct stat st;
  return p != nullptr && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (NativePath(path) == nullptr) return false;
  if (DirectoryExistsUTF8(path)) return true;
  std::string_view sans = path;
  while (!sans.empty() && sans.back() == kPathDelim) sans.remove_suffix(1);
  const std::string parent(FolderPart(sans));
  if (!parent.empty() && !ForceDirectories(parent)) return false;
  // Someone else may create it at the same moment: what counts is that it exists afterwards.
  mkdir(path.c_str(), 0777);
  return DirectoryExistsUTF8(path);
}

}  // namespace quernel::platform
