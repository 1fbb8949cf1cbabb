#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

bool FileExistsUTF8(const std::string& name) {
  const std::optional<std::wstring> p = NativePath(name);
  if (!p) return false;
  // A link counts by what it leads to: a link to a file exists, a dangling one does not.
  const FileStat s = StatOfPath(*p, true);
  return s.exists && !s.isDir;
}

Status DeleteFileUTF8(const std::string& name) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFile, name, kind);
  };
  const auto failed = [&] { return SystemError(Operation::kDeleteFile, name, GetLastError()); };
  const std::optional<std::wstring> p = NativePath(name);
  if (!p) return refused(ErrorKind::kInvalidName);
  // The name itself, a link included, opened and checked, then removed through that handle.
  const UniqueHandle h = OpenForLookUp(*p, false, DELETE);
  if (!h.valid()) return failed();
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  if (!s.exists) return failed();
  if (s.isDir) return refused(ErrorKind::kIsFolder);
  if (s.readOnly) return refused(ErrorKind::kReadOnlyFile);
  if (DeleteThroughHandle(NativeAccess::Get(h), true)) return Status::Ok();
  return failed();
}

std::int32_t FileGetAttrUTF8(const std::string& name) {
  const std::optional<std::wstring> p = NativePath(name);
  if (!p) return -1;
  // The name's own attributes, a link's included.
  const DWORD attr = GetFileAttributesW(p->c_str());
  return attr == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<std::int32_t>(attr);
}

std::int32_t FileSetAttrUTF8(const std::string& name, std::int32_t attr) {
  if (!NativePath(name)) return ERROR_INVALID_NAME;
  // Through the folder, so that the name itself is never followed as a link.
  const Folder dir = Folder::Open(ContainingFolder(name));
  if (!dir.ok()) return LastErrorCode();
  return dir.SetAttr(std::string(NamePart(name)), attr);
}

FileTime FileAgeUTF8(const std::string& name) {
  const std::optional<std::wstring> p = NativePath(name);
  if (!p) return kNoFileTime;
  // Followed through a link: a link to a file has the time of that file.
  const FileStat s = StatOfPath(*p, true);
  return s.Time();
}

}  // namespace quernel::platform
