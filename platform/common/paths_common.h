// What the path sources of every system share; private to the platform layer.
#pragma once

#include <string>

namespace quernel::platform::internal {

// `path` (not empty, no blank at its ends, no NUL byte) made absolute, for TidyPath's kFull, which
// tidies the result by its text. POSIX: as it is when absolute, else after the current folder and
// a '/'. Windows: the system's full path of it (against the current folder of its drive, "." and
// ".." already resolved), without the "\\?\" or "\\?\UNC\" prefix; a long-form path is the
// system's already. Empty when the current folder is unknown or (on Windows) the path names a
// device or cannot be a path.
std::string FullPath(const std::string& path);

}  // namespace quernel::platform::internal
