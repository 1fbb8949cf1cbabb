#include "platform/windows/native_windows.h"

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
  const std::string& base = NativeAccess::Path(dir);
  if (!NativeAccess::OnDisk(dir) || base.empty() || !IsOneName(name)) return std::nullopt;
  std::optional<std::wstring> wide = Widen(base);
  std::optional<std::wstring> leaf = Widen(name);
  if (!wide || !leaf) return std::nullopt;
  if (wide->back() != L'\\') *wide += L'\\';
  return *wide + *leaf;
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

FileStat StatOfHandle(HANDLE h) {
  FileStat s;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return s;
  s.exists = true;
  const DWORD attributes = info.dwFileAttributes;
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
  FileTimeToSeconds(info.ftLastWriteTime, s.mtimeSec, s.mtimeNsec);
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
    FILETIME change;
    change.dwLowDateTime = static_cast<DWORD>(basic.ChangeTime.QuadPart & 0xFFFFFFFF);
    change.dwHighDateTime = static_cast<DWORD>(basic.ChangeTime.QuadPart >> 32);
    FileTimeToSeconds(change, s.ctimeSec, s.ctimeNsec);
  } else {
    s.ctimeSec = s.mtimeSec;
    s.ctimeNsec = s.mtimeNsec;
  }
  s.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                     info.nFileSizeLow);
  // Permission bits as a POSIX reader expects them: the read-only attribute takes the write bits.
  s.mode = s.readOnly ? 0444 : 0666;
  if (s.isDir) s.mode |= 0111;
  s.device = info.dwVolumeSerialNumber;
  s.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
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
