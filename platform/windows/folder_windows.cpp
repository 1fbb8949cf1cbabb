#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// A folder is held with every sharing mode: others may list it, work inside it, rename it or
// remove it meanwhile. Its children are reached relative to its handle, never by a path built
// from its own: a folder renamed, or swapped for another or for a link after it was listed, keeps
// being the one acted in, and no depth is out of reach.
constexpr DWORD kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Takes `h` for a folder when it is open on a real folder, never a link.
Folder Adopt(UniqueHandle h) {
  Folder f;
  if (!h.valid()) return f;
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  if (!s.exists || !s.isDir) return f;
  NativeAccess::Handle(f) = std::move(h);
  return f;
}

// The name itself, a link included, opened to be deleted; invalid when the system refuses.
UniqueHandle OpenToDelete(const Folder& dir, const std::string& name) {
  return OpenInFolder(dir, name,
                      ChildOpen{DELETE, kAllSharing, FILE_OPEN,
                                FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT});
}

EntryType TypeOf(const FILE_ID_BOTH_DIR_INFO& d) {
  // EaSize holds the kind of a reparse point.
  if (IsLinkTag(d.FileAttributes, d.EaSize)) return EntryType::Link;
  if ((d.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::Folder;
  return EntryType::File;
}

}  // namespace

Folder Folder::Open(const std::string& path) {
  const std::optional<std::wstring> p = NativePath(path);
  if (!p) return Folder();
  // A link named as the folder itself is followed: it is the folder the user named. The folder
  // held is then the one it led to.
  return Adopt(
      NativeAccess::Adopt(CreateFileW(p->c_str(), kFolderAccess, kAllSharing, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

Folder Folder::NativeOpenChild(const std::string& name) const {
  // Opened itself, never followed: a link (or anything but a folder) is refused by Adopt.
  return Adopt(OpenInFolder(
      *this, name,
      ChildOpen{kFolderAccess, kAllSharing, FILE_OPEN,
                FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT}));
}

bool Folder::NativeRead(std::vector<DirEntry>& entries) const {
  if (!ok()) return false;
  // The place a listing has reached lives in the open handle, and a folder is shared by the
  // threads of a copy or a listing, which may read it at the same time: each read reopens the
  // folder held (the same object, whatever its path leads to now) for a handle of its own, which
  // gives each entry's file ID with it. The buffer is the call's own: a thread_local one with a
  // destructor is freed twice at thread exit by this compiler's thread runtime.
  const UniqueHandle own = NativeAccess::Adopt(
      ReOpenFile(NativeAccess::Get(handle_), FILE_LIST_DIRECTORY | SYNCHRONIZE, kAllSharing,
                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!own.valid()) return false;
  constexpr DWORD kBufferSize = 64 * 1024;
  const std::unique_ptr<unsigned char[]> buffer = std::make_unique<unsigned char[]>(kBufferSize);
  FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(NativeAccess::Get(own), request, buffer.get(), kBufferSize)) {
      // The end of the folder (an empty drive's root has not even "." and "..").
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND;
    }
    request = FileIdBothDirectoryInfo;
    for (std::size_t pos = 0;;) {
      const auto* d = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.get() + pos);
      const std::wstring_view n(d->FileName, d->FileNameLength / sizeof(wchar_t));
      if (!n.empty() && n != L"." && n != L"..") {
        entries.push_back(
            DirEntry{Narrow(n), TypeOf(*d), static_cast<std::uint64_t>(d->FileId.QuadPart)});
      }
      if (d->NextEntryOffset == 0) break;
      pos += d->NextEntryOffset;
    }
  }
}

FileStat StatPath(const std::string& path, bool followLink) {
  const std::optional<std::wstring> p = NativePath(path);
  if (!p) return FileStat{};
  return StatOfPath(*p, followLink);
}

FileStat Folder::NativeStat(const std::string& name, bool followLink) const {
  return StatOfChild(*this, name, followLink);
}

FileStat Folder::NativeStatSelf() const {
  if (!ok()) return FileStat{};
  return StatOfHandle(NativeAccess::Get(handle_));
}

bool Folder::NativeIsFileSystemRoot() const {
  if (!ok()) return false;
  // The path the system gives the folder now: "\\?\C:\" for a drive, "\\?\UNC\server\share\"
  // for a share.
  const std::string path = FinalPathOf(NativeAccess::Get(handle_));
  std::string_view p = path;
  if (p.starts_with("\\\\?\\UNC\\")) {
    p.remove_prefix(8);
    while (!p.empty() && p.back() == '\\') p.remove_suffix(1);
    const std::size_t server = p.find('\\');
    return server != std::string_view::npos && p.find('\\', server + 1) == std::string_view::npos;
  }
  if (p.starts_with("\\\\?\\")) p.remove_prefix(4);
  return (p.size() == 2 || (p.size() == 3 && p[2] == '\\')) && p[1] == ':';
}

bool Folder::NativeCreateChild(const std::string& name) const {
  return OpenInFolder(*this, name,
                      ChildOpen{FILE_LIST_DIRECTORY, kAllSharing, FILE_CREATE, FILE_DIRECTORY_FILE})
      .valid();
}

Status Folder::NativeRemoveChild(const std::string& name) const {
  const auto failed = [&] { return SystemError(Operation::kRemoveFolder, name, GetLastError()); };
  if (!ok()) return Status::Refused(Operation::kRemoveFolder, name, ErrorKind::kNotFound);
  // Opened itself, and removed through that very handle once known to be a real folder: a link
  // swapped in meanwhile is neither removed nor followed.
  const UniqueHandle h = OpenToDelete(*this, name);
  if (!h.valid()) return failed();
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  if (!s.exists) return failed();
  if (!s.isDir) return Status::Refused(Operation::kRemoveFolder, name, ErrorKind::kIsLink);
  // A folder that is not empty is refused here already.
  if (DeleteThroughHandle(NativeAccess::Get(h))) return Status::Ok();
  return failed();
}

Status Folder::NativeDeleteFile(const std::string& name) const {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFile, name, kind);
  };
  const auto failed = [&] { return SystemError(Operation::kDeleteFile, name, GetLastError()); };
  if (!ok()) return refused(ErrorKind::kNotFound);
  const UniqueHandle h = OpenToDelete(*this, name);
  if (!h.valid()) return failed();
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  if (!s.exists) return failed();
  // A link to a folder is removed itself, as any other link; a real folder is not a file.
  if (s.isDir) return refused(ErrorKind::kIsFolder);
  // The attribute is checked here rather than left to the system, the same on every system.
  if (s.readOnly) return refused(ErrorKind::kReadOnlyFile);
  if (DeleteThroughHandle(NativeAccess::Get(h), true)) return Status::Ok();
  return failed();
}

std::int32_t Folder::NativeGetAttr(const std::string& name) const {
  // The name's own attributes: those of a link, not of what it leads to.
  DWORD attr = INVALID_FILE_ATTRIBUTES;
  (void)StatOfChild(*this, name, false, &attr);
  return attr == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<std::int32_t>(attr);
}

std::int32_t Folder::NativeSetAttr(const std::string& name, std::int32_t attr) const {
  if (!ok() || !IsOneName(name)) return ERROR_INVALID_NAME;
  // Never through a link: the handle is open on the name itself.
  const UniqueHandle h =
      OpenInFolder(*this, name,
                   ChildOpen{FILE_WRITE_ATTRIBUTES, kAllSharing, FILE_OPEN,
                             FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT});
  if (!h.valid()) return LastErrorCode();
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(NativeAccess::Get(h), FileBasicInfo, &basic, sizeof basic)) {
    return LastErrorCode();
  }
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  const bool readOnly = (attr & faReadOnly) != 0;
  // A link is never read-only, as elsewhere: what it leads to keeps its own attribute.
  if (s.isLink) return readOnly ? ERROR_NOT_SUPPORTED : 0;
  // "Normal" stands alone: it is no bit to keep beside another.
  DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY)
                        : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (readOnly == s.readOnly) return 0;
  // Zero times leave the times as they are.
  FILE_BASIC_INFO change{};
  change.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  if (!SetFileInformationByHandle(NativeAccess::Get(h), FileBasicInfo, &change, sizeof change)) {
    return LastErrorCode();
  }
  return 0;
}

}  // namespace quernel::platform
