#include <string>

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
  if (DirectoryExistsUTF8(path)) return true;
  std::string_view rest = path;
  while (!rest.empty() && IsPathDelimiter(rest.back()) && rest.back() != ':') rest.remove_suffix(1);
  const std::string parent(FolderPart(rest));
  // A drive ("C:") or a root is there or not: nothing to create above it.
  if (!parent.empty() && parent.back() != ':' && !ForceDirectories(parent)) return false;
  // Someone else may create it at the same moment: what counts is that it exists afterwards.
  (void)CreateDirUTF8(path);
  return DirectoryExistsUTF8(path);
}

}  // namespace quernel::platform
