#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/paths_common.h"
#include "platform/paths.h"

namespace quernel::platform {

namespace {

// The home folder of the real user in the user database; empty when there is none.
std::string PasswdHome() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  for (;;) {
    struct passwd entry;
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found);
    if (error == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return "";
    return found->pw_dir;
  }
}

std::string CurrentFolder() {
  std::string buf(4096, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

}  // namespace

namespace internal {

std::string FullPath(const std::string& path) {
  if (path.front() == kPathDelim) return path;
  const std::string current = CurrentFolder();
  return current.empty() ? "" : current + kPathDelim + path;
}

}  // namespace internal

std::string ContainingFolder(std::string_view path) {
  if (path.find(kPathDelim) == std::string_view::npos) return ".";
  const std::string_view folder = FolderPart(path);
  return folder.empty() ? std::string(1, kPathDelim) : std::string(folder);
}

std::string ExecutableDir() {
  // The running process itself, not argv[0]: the program may be started through PATH or a link.
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      break;
    }
    buf.resize(buf.size() * 2);
  }
  if (buf.find(kPathDelim) == std::string::npos) return "";
  return AppendPathDelim(std::string(FolderPart(buf)));
}

std::string UserDataDir() {
  // XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
  const std::string xdg = GetEnv("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') {
    return xdg.size() > 1 && xdg.back() == kPathDelim ? xdg.substr(0, xdg.size() - 1) : xdg;
  }
  std::string home = HomeDir();
  if (home.empty()) return "";
  while (!home.empty() && home.back() == kPathDelim) home.pop_back();  // "/" becomes ""
  return home + "/.local/share";
}

std::string HomeDir() {
  const std::string home = GetEnv("HOME");
  // Some service managers start programs without HOME: the user database still knows it.
  return home.empty() ? PasswdHome() : home;
}

std::string GetEnv(const std::string& name) {
  const char* valeur = std::getenv(name.c_str());
  return valeur ? std::string(valeur) : std::string();
}

}  // namespace quernel::platform
