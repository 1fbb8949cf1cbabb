// Path text helpers and the places the program lives in. Paths are UTF-8 bytes, passed through.
#ifndef QUERNEL_PLATFORM_PATHS_H_
#define QUERNEL_PLATFORM_PATHS_H_

#include <string>

namespace quernel::platform {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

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

// Value of an environment variable; empty when unset.
std::string GetEnv(const std::string& name);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_PATHS_H_
