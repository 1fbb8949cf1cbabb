// Folder primitives of the folder tasks.
#ifndef QUERNEL_PLATFORM_DIRS_H_
#define QUERNEL_PLATFORM_DIRS_H_

#include <atomic>
#include <string>

#include "platform/status.h"

namespace quernel::platform {

// Creates the one folder `path` (its parent must exist). Fails when it exists already (folder or
// file), the parent is missing, the path is empty or the system refuses; the failure names `path`.
Status CreateDirUTF8(const std::string& path);

// True when `path` names an existing folder (a link to a folder counts); false otherwise.
[[nodiscard]] bool DirectoryExistsUTF8(const std::string& path);

// Creates `path` with every missing parent. True when the folder exists afterwards.
[[nodiscard]] bool ForceDirectories(const std::string& path);

// Deletes the content of `directoryName` and, unless `onlyChilds`, the folder itself. Stops at the
// first entry that cannot be removed (a read-only file included) and answers false. Never follows
// a link to a folder: a link inside is removed itself, and a `directoryName` that is a link is
// refused. Refuses an empty path, a path holding a NUL byte and a file-system root. The name is
// tidied first (blanks at the ends, doubled delimiters, "." and ".." resolved in the text); the
// folder emptied and removed is the one the tidied name gives. Any depth is reached with a bounded
// number of open folders. `stop`, when set, ends the deletion between two entries. A failure
// names the entry that could not be removed (its name in its folder) or the folder refused.
Status DeleteDirectory(const std::string& directoryName, bool onlyChilds,
                       const std::atomic<bool>* stop = nullptr);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_DIRS_H_
