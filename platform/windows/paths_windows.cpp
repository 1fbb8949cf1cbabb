#include "platform/paths.h"

#include "platform/common/paths_common.h"
#include "platform/windows/native_windows.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace quernel::platform {

namespace internal {

std::string FullPath(const std::string& path) {
  const std::optional<std::wstring> full = NativePath(path);
  if (!full) return "";
  // Only a drive's or a share's path names a folder; a device ("\\.\", "\\?\Volume{...}") is
  // none to act on.
  return FromLongForm(Narrow(*full));
}

}  // namespace internal

std::string ContainingFolder(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsPathDelimiter(path[i - 1])) --i;
  if (i == 0) return ".";
  // "C:x" names x in the current folder of drive C: that folder is "C:".
  if (path[i - 1] == ':') return std::string(path.substr(0, i));
  const std::string_view folder = path.substr(0, i - 1);
  // Right below a root: "\x" in the root of the current drive, "C:\x" in the root of C.
  if (folder.empty()) return std::string(1, kPathDelim);
  if (folder.back() == ':') return std::string(folder) + kPathDelim;
  return std::string(folder);
}

std::string ExecutableDir() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    if (buf.size() >= 32768) return "";
    buf.resize(buf.size() * 2);
  }
  std::string path = Narrow(buf);
  if (path.rfind("\\\\?\\", 0) == 0 && path.rfind("\\\\?\\UNC\\", 0) != 0) path.erase(0, 4);
  const std::string_view folder = FolderPart(path);
  if (folder.empty()) return "";
  return AppendPathDelim(std::string(folder));
}

namespace {

// Frees once what the shell allocated for the caller with CoTaskMemAlloc.
struct CoTaskFreer {
  void operator()(void* memory) const { CoTaskMemFree(memory); }
};

// A folder the system knows by its id, without trailing delimiter but a drive root's; empty when
// the system has none.
std::string KnownFolder(const KNOWNFOLDERID& id, DWORD flags) {
  PWSTR given = nullptr;
  const HRESULT found = SHGetKnownFolderPath(id, flags, nullptr, &given);
  // Freed whether the call succeeded or not, as the system asks.
  const std::unique_ptr<wchar_t, CoTaskFreer> folder(given);
  std::string result;
  if (found == S_OK && folder) result = Narrow(folder.get());
  while (result.size() > 3 && result.back() == kPathDelim) result.pop_back();
  return result;
}

}  // namespace

std::string UserDataDir() {
  // The local application data (not the roaming one): the report of a run belongs to this machine.
  return KnownFolder(FOLDERID_LocalAppData, KF_FLAG_CREATE);
}

std::string HomeDir() {
  // What the environment says first, as HOME on POSIX: a user may point it elsewhere.
  const std::string profile = GetEnv("USERPROFILE");
  return profile.empty() ? KnownFolder(FOLDERID_Profile, 0) : profile;
}

std::string GetEnv(const std::string& name) {
  const std::optional<std::wstring> wide = Widen(name);
  if (!wide || wide->empty() || wide->find(L'\0') != std::wstring::npos) return "";
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(0);
    const DWORD n =
        GetEnvironmentVariableW(wide->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return "";  // unset, or set to the empty text
    if (n < value.size()) {
      value.resize(n);
      return Narrow(value);
    }
    value.assign(n, L'\0');
  }
}

}  // namespace quernel::platform
