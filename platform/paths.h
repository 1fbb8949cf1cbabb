// Path text helpers and the places the program lives in. Paths are UTF-8 bytes, passed through.
#ifndef QUERNEL_PLATFORM_PATHS_H_
#define QUERNEL_PLATFORM_PATHS_H_

#include <string>
#include <string_view>

namespace quernel::platform {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// True for a byte that ends the folder part of a path: '/' here; on Windows '\\', '/' and the
// drive's ':'. Elsewhere '\\' and ':' are ordinary bytes of a name.
constexpr bool IsPathDelimiter(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

// True for a byte between two parts of a path: '/' here; on Windows '\\' and '/' (the drive's ':'
// belongs to the root, not to a part).
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// The text before the last delimiter of `path`, that delimiter excluded; empty when there is none.
constexpr std::string_view FolderPart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) return path.substr(0, i - 1);
  }
  return {};
}

// The text after the last delimiter of `path`; all of it when there is none.
constexpr std::string_view NamePart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) return path.substr(i);
  }
  return path;
}

// True when `path` names its place from the root of the file system, not from the current folder:
// a leading '/' here; on Windows a drive letter, ':' and a delimiter ("C:\", "C:/"), or a UNC path
// ("\\server\share", "\\?\C:\"), but neither "C:x" (drive C's current folder) nor "\x" (the
// current drive). An empty path is not absolute.
bool IsAbsolutePath(std::string_view path);

// The length of the start of `path` that names where it begins (its root): "/" here; on Windows
// "C:\", "\\server\share", "\\?\C:\", and also "C:" and "\", which depend on the drive's
// current folder; 0 for a path from the current folder.
std::size_t RootLength(std::string_view path);

// What TidyPath does with what the text alone does not settle: blanks at the ends, a path relative
// to the current folder.
enum class Tidy {
  // The text as written, blanks part of the names and a relative path left relative: the check
  // compares the paths a task line names, and a dry run walks them, as the user wrote them.
  kText,
  // The folder a deletion acts on: white space (IsWhiteSpace) trimmed from both ends, then the
  // path made absolute against the current folder (on Windows that of its drive, by the system's
  // own rule, "\\?\" prefixes taken off), then tidied as kText. The folder emptied must be the
  // one removed however the current folder moves meanwhile, and a name typed with a blank at
  // its end means the folder without it. Empty when nothing is left after trimming, the path
  // holds a NUL byte, the current folder is unknown or (on Windows) the path names a device.
  kFull,
};

// `path` tidied by its text, links never looked at: doubled delimiters collapsed, "." parts
// dropped, a ".." part taking off the part before it (never the root of an absolute path), no
// delimiter at the end but a root's own. With kText a relative path stays relative (".." above
// its start kept), and one that tidies away entirely gives ".". On Windows both slashes are
// delimiters, written back as '\', and the root ("C:\", "\\server\share", "\\?\C:\", "C:",
// "\") is kept as it is; kFull gives only "C:\" and "\\server\share" roots.
std::string TidyPath(std::string_view path, Tidy mode = Tidy::kText);

// True when `path` is absolute and tidies to a root: "/" here; a drive root or a share's root on
// Windows.
bool IsRootPath(std::string_view path);

// The folder that holds `path`, as a path to open: its folder part, the root itself for a name
// right below the root, "." for a bare name.
std::string ContainingFolder(std::string_view path);

// `folder` and `name` with one delimiter between them (none after an empty folder).
std::string JoinPath(std::string_view folder, std::string_view name);

// `path` followed by kPathDelim, unless it is empty (stays empty) or already ends with it.
std::string AppendPathDelim(const std::string& path);

// The bare name: after the last delimiter (and, on Windows, ':'), before the last '.' of the name.
std::string ExtractFileNameOnly(const std::string& path);

// Folder of the running executable, with a trailing delimiter; empty when it cannot be read.
std::string ExecutableDir();

// The platform's per-user application-data folder, without trailing delimiter
// ($XDG_DATA_HOME, else ~/.local/share on POSIX, the home folder taken from $HOME or, when that is
// unset or empty, from the user database); empty when there is none.
std::string UserDataDir();

// The user's home folder as the environment gives it: $HOME, else the user database's entry (on
// Windows %USERPROFILE%, else the profile folder the system knows); empty when there is none.
std::string HomeDir();

// Value of an environment variable; empty when unset.
std::string GetEnv(const std::string& name);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_PATHS_H_
