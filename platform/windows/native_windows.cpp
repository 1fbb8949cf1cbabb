#include "platform/windows/native_windows.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/common/wtf8.h"

namespace quernel::platform {

namespace {

// FileDispositionInfoEx, which this compiler's headers hide behind a version test that no
// _WIN32_WINNT value can pass; its value is the system's.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

constexpr std::int64_t kTicksPerSecond = 10000000;
// 1970-01-01 in ticks since 1601-01-01.
constexpr std::int64_t kEpochTicks = 116444736000000000;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

FILETIME AsFileTime(const LARGE_INTEGER& ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks.QuadPart & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks.QuadPart) >> 32);
  return ft;
}

}  // namespace

std::optional<std::wstring> Widen(std::string_view text) {
  return internal::Utf16FromWtf8<wchar_t>(text);
}

std::string Narrow(std::wstring_view text) { return internal::Wtf8FromUtf16(text); }

std::optional<std::wstring> NativePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::optional<std::wstring> wide = Widen(path);
  if (!wide) return std::nullopt;
  // Already in the long form or a device path: the system takes it as it stands.
  if (StartsWith(*wide, L"\\\\?\\") || StartsWith(*wide, L"\\\\.\\")) return wide;
  // The system makes it absolute against the current folder (of its drive), turns "/" into "\",
  // resolves "." and ".."; the long form then passes it on without any further change.
  DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
    if (n == 0) return std::nullopt;
    if (n < size) {
      full.resize(n);
      break;
    }
    size = n;
    full.assign(size, L'\0');
  }
  if (StartsWith(full, L"\\\\.\\")) return full;  // a device such as NUL or CON
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string FromLongForm(std::string_view path) {
  constexpr std::string_view kUnc = "\\\\?\\UNC\\";
  constexpr std::string_view kLong = "\\\\?\\";
  if (path.starts_with(kUnc)) return "\\\\" + std::string(path.substr(kUnc.size()));
  if (!path.starts_with(kLong)) return "";
  const std::string_view drive = path.substr(kLong.size());
  const bool letter = drive.size() >= 2 && ((drive[0] | 0x20) >= 'a' && (drive[0] | 0x20) <= 'z');
  if (!letter || drive[1] != ':') return "";
  // The long form is always from the drive's root: "\\?\C:" and "\\?\C:x" never mean drive C's
  // current folder, as "C:" and "C:x" would.
  std::string rest(drive.substr(2));
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) rest.insert(0, 1, '\\');
  return std::string(drive.substr(0, 2)) + rest;
}

std::string FinalPathOf(HANDLE h) {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return "";
    // Too small a buffer: n is the size needed, its terminating null included.
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    buf.assign(n + 1, L'\0');
  }
}

bool IsOneName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos;
}

std::optional<std::wstring> ChildPath(const Folder& dir, const std::string& name) {
  if (!NativeAccess::OnDisk(dir) || !IsOneName(name)) return std::nullopt;
  std::optional<std::wstring> wide = Widen(FinalPathOf(NativeAccess::Get(dir)));
  std::optional<std::wstring> leaf = Widen(name);
  if (!wide || wide->empty() || !leaf) return std::nullopt;
  if (wide->back() != L'\\') *wide += L'\\';
  return *wide + *leaf;
}

namespace {

// The system's counted text of `name`, which must outlive it; false when it is too long to count.
bool Counted(std::wstring& name, UNICODE_STRING& counted) {
  if (name.size() * sizeof(wchar_t) > 0xFFFE) return false;
  counted.Buffer = name.data();
  counted.Length = counted.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  return true;
}

// Opens `name` relative to the open folder `dir`; an empty name opens the folder itself again.
UniqueHandle OpenRelative(HANDLE dir, std::wstring name, const ChildOpen& how) {
  UNICODE_STRING counted;
  if (!Counted(name, counted)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return UniqueHandle();
  }
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &counted, OBJ_CASE_INSENSITIVE, dir, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE h = nullptr;
  const NTSTATUS status =
      NtCreateFile(&h, how.access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &object, &io, nullptr,
                   how.attributes == 0 ? FILE_ATTRIBUTE_NORMAL : how.attributes, how.sharing,
                   how.disposition, how.options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) {
    SetLastError(RtlNtStatusToDosError(status));
    return UniqueHandle();
  }
  return NativeAccess::Adopt(h);
}

std::optional<std::wstring> WideName(const Folder& dir, const std::string& name) {
  if (!NativeAccess::OnDisk(dir) || !IsOneName(name)) return std::nullopt;
  return Widen(name);
}

// NtQueryDirectoryFile, which this compiler's winternl.h does not declare; ntdll has it.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apcRoutine,
                                               PVOID apcContext, PIO_STATUS_BLOCK ioStatus,
                                               PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS informationClass,
                                               BOOLEAN returnSingleEntry, PUNICODE_STRING fileName,
                                               BOOLEAN restartScan);

// FileIdBothDirectoryInformation, whose records are those of FILE_ID_BOTH_DIR_INFO.
constexpr auto kFileIdBothDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(37);

// What the listing of `dir` records of `name`; `exists` false when it records none.
FileStat StatOfRecord(const Folder& dir, std::wstring name, bool followLink, DWORD* attributes) {
  // A wildcard of the system's would make the name a pattern that matches others; no name of a
  // Windows file system holds one.
  if (name.find_first_of(L"*?<>\"") != std::wstring::npos) return FileStat{};
  // A handle of its own: the first pattern a handle is asked for stays its pattern, and the
  // folder's own handle lists everything.
  const UniqueHandle again =
      OpenRelative(NativeAccess::Get(dir), L"",
                   ChildOpen{FILE_LIST_DIRECTORY, kAllSharing, FILE_OPEN, FILE_DIRECTORY_FILE});
  UNICODE_STRING pattern;
  if (!again.valid() || !Counted(name, pattern)) return FileStat{};
  // One record, its name at most 255 characters.
  alignas(8) unsigned char buffer[sizeof(FILE_ID_BOTH_DIR_INFO) + 256 * sizeof(wchar_t)];
  IO_STATUS_BLOCK io{};
  if (NtQueryDirectoryFile(NativeAccess::Get(again), nullptr, nullptr, nullptr, &io, buffer,
                           sizeof buffer, kFileIdBothDirectoryInformation, TRUE, &pattern,
                           TRUE) < 0) {
    return FileStat{};
  }
  const auto& d = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer);
  if (attributes != nullptr) *attributes = d.FileAttributes;
  FileStat s;
  s.exists = true;
  // EaSize holds the kind of a reparse point. A link followed leads to what the listing cannot
  // tell: it is taken for a file there.
  s.isLink = !followLink && IsLinkTag(d.FileAttributes, d.EaSize);
  s.isDir = (d.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !s.isLink;
  s.isRegular = !s.isDir && !s.isLink;
  s.readOnly = (d.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  FileTimeToSeconds(AsFileTime(d.LastWriteTime), s.mtimeSec, s.mtimeNsec);
  FileTimeToSeconds(AsFileTime(d.ChangeTime), s.ctimeSec, s.ctimeNsec);
  s.size = d.EndOfFile.QuadPart;
  s.mode = s.readOnly ? 0444 : 0666;
  if (s.isDir) s.mode |= 0111;
  s.device = dir.StatSelf().device;
  s.inode = static_cast<std::uint64_t>(d.FileId.QuadPart);
  return s;
}

}  // namespace

UniqueHandle OpenInFolder(const Folder& dir, const std::string& name, const ChildOpen& how) {
  std::optional<std::wstring> wide = WideName(dir, name);
  if (!wide) {
    SetLastError(ERROR_INVALID_NAME);
    return UniqueHandle();
  }
  return OpenRelative(NativeAccess::Get(dir), std::move(*wide), how);
}

FileStat StatOfChild(const Folder& dir, const std::string& name, bool followLink,
                     DWORD* attributes) {
  if (attributes != nullptr) *attributes = INVALID_FILE_ATTRIBUTES;
  std::optional<std::wstring> wide = WideName(dir, name);
  if (!wide) return FileStat{};
  // Attributes and times only: no content is read, so no sharing mode of another program stands
  // in the way.
  const UniqueHandle h = OpenRelative(
      NativeAccess::Get(dir), *wide,
      ChildOpen{FILE_READ_ATTRIBUTES, kAllSharing, FILE_OPEN,
                FILE_OPEN_FOR_BACKUP_INTENT | (followLink ? 0u : FILE_OPEN_REPARSE_POINT)});
  if (h.valid()) {
    if (attributes != nullptr) *attributes = AttributesOf(NativeAccess::Get(h));
    return StatOfHandle(NativeAccess::Get(h));
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
      error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY) {
    return FileStat{};
  }
  return StatOfRecord(dir, std::move(*wide), followLink, attributes);
}

DWORD RenameInto(HANDLE h, const Folder& dir, const std::string& name, bool replace) {
  const std::optional<std::wstring> wide = WideName(dir, name);
  if (!wide) return ERROR_INVALID_NAME;
  // The system's own call, which reads the name relative to the folder's handle.
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) +
                                    wide->size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = NativeAccess::Get(dir);
  info->FileNameLength = static_cast<ULONG>(wide->size() * sizeof(wchar_t));
  std::copy(wide->begin(), wide->end(), info->FileName);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtSetInformationFile(h, &io, info, static_cast<ULONG>(buffer.size()), FileRenameInformation);
  return status < 0 ? RtlNtStatusToDosError(status) : 0;
}

UniqueHandle OpenForLookUp(const std::wstring& path, bool followLink, DWORD extraAccess) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return NativeAccess::Adopt(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | extraAccess,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, flags, nullptr));
}

bool IsLinkTag(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparseTag);
}

void FileTimeToSeconds(const FILETIME& ft, std::int64_t& seconds, std::int64_t& nanoseconds) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime) -
      kEpochTicks;
  seconds = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  nanoseconds = rest * 100;
}

FILETIME SecondsToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(seconds * kTicksPerSecond + nanoseconds / 100 + kEpochTicks);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

DWORD AttributesOf(HANDLE h) {
  // Not GetFileInformationByHandle, which asks for the name too (see StatOfHandle).
  FILE_BASIC_INFO basic;
  return GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
             ? basic.FileAttributes
             : INVALID_FILE_ATTRIBUTES;
}

FileStat StatOfHandle(HANDLE h) {
  FileStat s;
  DWORD attributes = 0;
  FILETIME written{};
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  const bool hasBasic = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) != 0;
  if (GetFileInformationByHandle(h, &info)) {
    attributes = info.dwFileAttributes;
    written = info.ftLastWriteTime;
    s.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                       info.nFileSizeLow);
    s.device = info.dwVolumeSerialNumber;
    s.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  } else {
    // That call asks for the file's name too, which wine cannot give once the path is longer
    // than its Unix side names (4,096 bytes): the same from the classes that need no name.
    FILE_STANDARD_INFO standard;
    FILE_ID_INFO id;
    if (!hasBasic ||
        !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) ||
        !GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
      return s;
    }
    attributes = basic.FileAttributes;
    written = AsFileTime(basic.LastWriteTime);
    s.size = standard.EndOfFile.QuadPart;
    // The 32-bit serial number is the low half of the 64-bit one, and the 64-bit file number the
    // low half of the 128-bit one, as the call above gives them.
    s.device = id.VolumeSerialNumber & 0xFFFFFFFFu;
    std::memcpy(&s.inode, id.FileId.Identifier, sizeof s.inode);
  }
  s.exists = true;
  DWORD tag = 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tagInfo;
    // A reparse point whose kind cannot be read is taken for a link: never followed.
    tag = GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tagInfo, sizeof tagInfo)
              ? tagInfo.ReparseTag
              : IO_REPARSE_TAG_SYMLINK;
  }
  s.isLink = IsLinkTag(attributes, tag);
  s.isDir = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !s.isLink;
  s.isRegular = !s.isDir && !s.isLink && GetFileType(h) == FILE_TYPE_DISK;
  s.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  FileTimeToSeconds(written, s.mtimeSec, s.mtimeNsec);
  if (hasBasic) {
    FileTimeToSeconds(AsFileTime(basic.ChangeTime), s.ctimeSec, s.ctimeNsec);
  } else {
    s.ctimeSec = s.mtimeSec;
    s.ctimeNsec = s.mtimeNsec;
  }
  // Permission bits as a POSIX reader expects them: the read-only attribute takes the write bits.
  s.mode = s.readOnly ? 0444 : 0666;
  if (s.isDir) s.mode |= 0111;
  return s;
}

FileStat StatOfPath(const std::wstring& path, bool followLink) {
  const UniqueHandle h = OpenForLookUp(path, followLink);
  if (h.valid()) return StatOfHandle(NativeAccess::Get(h));
  // Some system files cannot be opened even for their attributes: the folder's record of them.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return FileStat{};
  FileStat s;
  s.exists = true;
  const bool reparse = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  s.isLink = reparse && !followLink;
  s.isDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !s.isLink;
  s.isRegular = !s.isDir && !s.isLink;
  s.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  FileTimeToSeconds(data.ftLastWriteTime, s.mtimeSec, s.mtimeNsec);
  s.ctimeSec = s.mtimeSec;
  s.ctimeNsec = s.mtimeNsec;
  s.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
  s.mode = s.readOnly ? 0444 : 0666;
  return s;
}

bool DeleteThroughHandle(HANDLE h, bool readOnlyChecked) {
  // POSIX semantics take the name away now rather than when the last handle closes: a file held
  // by another program no longer keeps its name, nor its folder from being removed.
  FILE_DISPOSITION_INFO_EX extended{FILE_DISPOSITION_FLAG_DELETE |
                                    FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (readOnlyChecked) extended.Flags |= FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
  if (SetFileInformationByHandle(h, kFileDispositionInfoEx, &extended, sizeof extended)) {
    return true;
  }
  // A file system without them (FAT, many network shares), or a Windows too old for them (1607
  // for the semantics, 1809 for the attribute), refuses the request itself: the name then goes
  // when the last handle closes, and the system checks the attribute again.
  const DWORD error = GetLastError();
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED) return false;
  // Set by position: the member's name went through the system's DeleteFile macro.
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace quernel::platform
