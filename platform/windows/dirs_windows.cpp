#include <string>
#include <string_view>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

Status CreateDirUTF8(const std::string& path) {
  const std::optional<std::wstring> p = NativePath(path);
  if (!p) return Status::Refused(Operation::kCreateFolder, path, ErrorKind::kInvalidName);
  if (CreateDirectoryW(p->c_str(), nullptr) != 0) return Status::Ok();
  return SystemError(Operation::kCreateFolder, path, GetLastError());
}

bool DirectoryExistsUTF8(const std::string& path) {
  const std::optional<std::wstring> p = NativePath(path);
  if (!p) return false;
  return StatOfPath(*p, true).isDir;
}

bool ForceDirectories(const std::string& path) {
  if (!NativePath(path)) return false;
  // The missing folders, `path` and its parents up to the first that exists, each a start of
  // `path`; a loop, not a call per level, so that no path is too deep for the stack.
  std::vector<std::size_t> missing;
  for (std::string_view folder = path; !DirectoryExistsUTF8(std::string(folder));) {
    missing.push_back(folder.size());
    while (!folder.empty() && IsPathDelimiter(folder.back()) && folder.back() != ':') {
      folder.remove_suffix(1);
    }
    folder = FolderPart(folder);
    // A drive ("C:") or a root is there or not: nothing to create above it.
    if (folder.empty() || folder.back() == ':') break;
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length) {
    const std::string folder = path.substr(0, *length);
    // Someone else may create it at the same moment: what counts is that it exists afterwards.
    (void)CreateDirUTF8(folder);
    if (!DirectoryExistsUTF8(folder)) return false;
  }
  return true;
}

}  // namespace quernel::platform
