#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/run_lock.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// The byte locked, far past anything the file holds: the holder's line at the start stays
// readable by the runs it refuses (a locked range cannot be read by others).
OVERLAPPED LockedByte() {
  OVERLAPPED o{};
  o.Offset = 0;
  o.OffsetHigh = 0x40000000;
  return o;
}

// Names ignore case here: keys compare in one case, the invariant one (not the user's language).
std::wstring FoldCase(const std::wstring& text) {
  if (text.empty()) return text;
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                              static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr, 0);
  if (n <= 0) return text;
  std::wstring folded(static_cast<std::size_t>(n), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                folded.data(), n, nullptr, nullptr, 0);
  return folded;
}

// The file's final path as the system names it (links and short names resolved), without the
// long-form prefix; nullopt when it cannot be opened.
std::optional<std::wstring> FinalPath(const std::wstring& path) {
  const UniqueHandle h = NativeAccess::Adopt(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return std::nullopt;
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(NativeAccess::Get(h), final.data(),
                                              static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return std::nullopt;
    if (n < final.size()) {
      final.resize(n);
      break;
    }
    final.assign(n + 1, L'\0');
  }
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

LockHolder ReadHolder(HANDLE h) {
  LockHolder holder;
  char text[64] = {};
  OVERLAPPED start{};
  DWORD n = 0;
  if (!ReadFile(h, text, sizeof text - 1, &n, &start) || n == 0) return holder;
  long long pid = 0;
  long long since = 0;
  if (std::sscanf(text, "%lld %lld", &pid, &since) == 2 && pid > 0 && since >= 0) {
    holder.processId = static_cast<long>(pid);
    holder.since = since;
  }
  return holder;
}

}  // namespace

std::string TaskFileLockKey(const std::string& path) {
  const std::optional<std::wstring> native = NativePath(path);
  if (!native) return "file:" + TidyPath(path);
  std::optional<std::wstring> final = FinalPath(*native);
  if (!final) {
    // Missing: the absolute path the system makes of it, without the long-form prefix.
    final = native->rfind(L"\\\\?\\UNC\\", 0) == 0 ? L"\\\\" + native->substr(8)
            : native->rfind(L"\\\\?\\", 0) == 0    ? native->substr(4)
                                                   : *native;
  }
  return "file:" + Narrow(FoldCase(*final));
}

std::string FavoriteLockKey(const std::string& name) {
  const std::optional<std::wstring> wide = Widen(name);
  return "favorite:" + (wide ? Narrow(FoldCase(*wide)) : name);
}

void RunLock::Release() {
  if (!handle_.valid()) return;
  OVERLAPPED o = LockedByte();
  (void)UnlockFileEx(NativeAccess::Get(handle_), 0, 1, 0, &o);
  (void)handle_.Reset();  // nothing was written that a close could lose
}

LockResult TryLock(const std::string& folder, const std::string& key) {
  LockResult r;
  r.file = JoinPath(folder, LockFileName(key));
  if (!ForceDirectories(folder)) {
    r.error = LastErrorCode();
    return r;
  }
  const std::optional<std::wstring> native = NativePath(r.file);
  if (!native) {
    r.error = ERROR_INVALID_NAME;
    return r;
  }
  // A link in its place is opened itself, and refused below: the holder writes into the file.
  // The handle is not inheritable: a program the run starts, which could outlive it, never holds
  // its lock.
  UniqueHandle h = NativeAccess::Adopt(
      CreateFileW(native->c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.valid()) {
    r.error = LastErrorCode();
    return r;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(NativeAccess::Get(h), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      GetFileType(NativeAccess::Get(h)) != FILE_TYPE_DISK) {
    r.error = -1;
    return r;
  }
  OVERLAPPED o = LockedByte();
  if (!LockFileEx(NativeAccess::Get(h), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                  0, &o)) {
    const DWORD e = GetLastError();
    if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING) {
      r.status = LockStatus::kAlreadyRunning;
      r.holder = ReadHolder(NativeAccess::Get(h));
    } else {
      r.error = static_cast<std::int32_t>(e);
    }
    return r;
  }
  char holder[64];
  const int n = std::snprintf(holder, sizeof holder, "%lu %lld\n",
                              static_cast<unsigned long>(GetCurrentProcessId()),
                              static_cast<long long>(std::time(nullptr)));
  // Only a help for the refused run's message: the lock holds whether it is written or not.
  DWORD written = 0;
  OVERLAPPED start{};
  if (SetFilePointer(NativeAccess::Get(h), 0, nullptr, FILE_BEGIN) == 0 &&
      SetEndOfFile(NativeAccess::Get(h))) {
    (void)WriteFile(NativeAccess::Get(h), holder, static_cast<DWORD>(n), &written, &start);
  }
  r.status = LockStatus::kHeld;
  NativeAccess::Handle(r.lock) = std::move(h);
  return r;
}

}  // namespace quernel::platform
