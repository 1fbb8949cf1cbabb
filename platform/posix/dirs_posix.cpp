#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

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
  // The missing folders, `path` and its parents up to the first that exists, each a start of
  // `path`; a loop, not a call per level, so that no path is too deep for the stack.
  std::vector<std::size_t> missing;
  for (std::string_view folder = path; !DirectoryExistsUTF8(std::string(folder));) {
    missing.push_back(folder.size());
    while (!folder.empty() && folder.back() == kPathDelim) folder.remove_suffix(1);
    folder = FolderPart(folder);
    if (folder.empty()) break;
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length) {
    const std::string folder = path.substr(0, *length);
    // Someone else may create it at the same moment: what counts is that it exists afterwards.
    mkdir(folder.c_str(), 0777);
    if (!DirectoryExistsUTF8(folder)) return false;
  }
  return true;
}

}  // namespace quernel::platform
