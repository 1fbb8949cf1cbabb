#include "platform/text_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/common/temp_file_common.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

bool WriteAll(HANDLE h, std::string_view content) {
  while (!content.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, content.data(), piece, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

bool WriteInPlace(const std::wstring& path, std::string_view content) {
  const UniqueHandle file = NativeAccess::Adopt(CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  return file.valid() && WriteAll(NativeAccess::Get(file), content);
}

// Where the bytes of `path` really go: a link to a file is written through, as a plain create
// would, so that the link stays a link.
std::string ResolveTarget(const std::string& path, const std::wstring& wide) {
  const FileStat own = StatOfPath(wide, false);
  if (!own.isLink) return path;
  const UniqueHandle h = OpenForLookUp(wide, true);
  if (!h.valid()) return path;
  std::string target = FinalPathOf(NativeAccess::Get(h));
  return target.empty() ? path : target;
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                ReplaceSteps& steps) {
  const auto status = [](WriteStatus s) {
    WriteResult r;
    r.status = s;
    return r;
  };
  const std::optional<std::wstring> wide = NativePath(path);
  if (!wide) return status(WriteStatus::kFailed);
  // A device ("NUL", "CON", "\\.\...") is written into: there is no file to replace.
  if (wide->rfind(L"\\\\.\\", 0) == 0) {
    return status(WriteInPlace(*wide, content) ? WriteStatus::kOk : WriteStatus::kFailed);
  }
  const std::string target = ResolveTarget(path, *wide);
  const std::optional<std::wstring> wideTarget = NativePath(target);
  if (!wideTarget) return status(WriteStatus::kFailed);
  const FileStat st = StatOfPath(*wideTarget, true);
  if (st.exists && st.isDir) return status(WriteStatus::kFolder);
  if (st.exists && !st.isRegular) {
    return status(WriteInPlace(*wideTarget, content) ? WriteStatus::kOk : WriteStatus::kFailed);
  }
  if (st.exists && st.readOnly) return status(WriteStatus::kReadOnly);

  const Folder folder = Folder::Open(ContainingFolder(target));
  const std::optional<std::wstring> named = ChildPath(folder, std::string(NamePart(target)));
  if (!named) return status(WriteStatus::kFailed);
  // The new file takes its name by MoveFileExW, whose write-through is what makes the new entry
  // durable here (there is no folder to sync): the file is closed first, under a name of the
  // temporary files, so that a later run sweeps it should this one die before the move.
  std::optional<std::wstring> hidden;
  UniqueHandle file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    hidden = ChildPath(folder, internal::HiddenTemporaryName());
    if (!hidden) return status(WriteStatus::kFailed);
    file = NativeAccess::Adopt(CreateFileW(hidden->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.valid()) return status(WriteStatus::kFailed);
  const HANDLE h = NativeAccess::Get(file);
  FILE_BASIC_INFO shown{};  // zero times leave the times as they are
  shown.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
  // The data reaches the disk before the file takes the target's name, so that a crash leaves
  // the old file or the new one, never an empty one.
  const bool whole =
      steps.Make(ReplaceStep::kWrite, [&] { return WriteAll(h, content); }) &&
      SetFileInformationByHandle(h, FileBasicInfo, &shown, sizeof shown) &&
      steps.Make(ReplaceStep::kSyncContent, [&] { return FlushFileBuffers(h) != 0; });
  if (!file.Reset() || !whole) {
    DeleteFileW(hidden->c_str());
    return status(WriteStatus::kFailed);
  }
  if (!steps.Make(ReplaceStep::kName, [&] {
        return MoveFileExW(hidden->c_str(), named->c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    DeleteFileW(hidden->c_str());
    const FileStat now = StatOfPath(*named, false);
    if (now.exists && now.isDir) return status(WriteStatus::kFolder);
    if (now.exists && now.readOnly) return status(WriteStatus::kReadOnly);
    return status(WriteStatus::kFailed);
  }
  // A run killed while it wrote here may have left its file under a hidden name: the folder of a
  // report is small, and each run looks once.
  (void)RemoveStaleTemporaries(folder);
  return status(WriteStatus::kOk);
}

OpenStatus OpenStatusFromError(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:  // a part of the path is missing: the file is not there either
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return OpenStatus::kNotFound;
    case ERROR_DIRECTORY:
      return OpenStatus::kFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // another program holds it without letting it be read
    case ERROR_LOCK_VIOLATION:
      return OpenStatus::kAccessDenied;
    case ERROR_PIPE_BUSY:
    case ERROR_NOT_SUPPORTED:
      return OpenStatus::kNotRegular;
    default:
      return OpenStatus::kFailed;
  }
}

ReadFile::~ReadFile() { Close(); }

OpenStatus ReadFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return OpenStatus::kNotFound;
  // A NUL byte would end the name early: some other file would be read.
  const std::optional<std::wstring> wide = NativePath(path);
  if (!wide) return OpenStatus::kFailed;
  // Backup semantics let a folder be opened, so that it is told apart from a refused file.
  UniqueHandle file =
      NativeAccess::Adopt(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return OpenStatusFromError(static_cast<int>(GetLastError()));
  // A console, a pipe or a device would block the reads or never end.
  if (GetFileType(NativeAccess::Get(file)) != FILE_TYPE_DISK) return OpenStatus::kNotRegular;
  const FileStat st = StatOfHandle(NativeAccess::Get(file));
  if (!st.exists) return OpenStatus::kFailed;
  if (st.isDir) return OpenStatus::kFolder;
  handle_ = std::move(file);
  return OpenStatus::kOk;
}

long ReadFile::Read(char* buffer, std::size_t size) {
  if (!handle_.valid()) return -1;
  // Fill the whole request unless the data ends: the reader takes a short count as the end of the
  // data, and a network file system may deliver less per call.
  std::size_t got = 0;
  while (got < size) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(NativeAccess::Get(handle_), buffer + got, want, &n, nullptr)) return -1;
    if (n == 0) break;
    got += n;
  }
  return static_cast<long>(got);
}

void ReadFile::Close() { (void)handle_.Reset(); }  // nothing written: a close error means nothing

}  // namespace quernel::platform
