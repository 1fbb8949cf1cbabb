// What the folder sources of every system share; private to the platform layer.
#pragma once

#include <atomic>
#include <string>

#include "platform/folder.h"
#include "platform/status.h"

namespace quernel::platform {
class FileSystem;
}

namespace quernel::platform::internal {

// The folder DeleteDirectory works on: its name tidied by TidyPath's kFull (blanks at the ends
// trimmed, made absolute, "." and ".." resolved in the text). Empty when the name is refused
// outright: empty once trimmed, holding a NUL byte, a root of the file system.
std::string DeletionPath(const std::string& directoryName);

// Deletes the folder `name` of `parent`, or only what it holds: opened from its parent without
// following a link, so that a link given as the folder (even one swapped in at this moment) is
// neither emptied through nor taken for the folder; a file-system root is refused. Its files and
// links are removed (a link to a folder included, never what it leads to), its subfolders emptied
// then removed; the first entry that cannot go stops everything, and the failure names it by its
// path below the folder (empty: the folder itself).
// Each file goes through `fs` (FileSystem::RemoveFile, so to the trash when it is on), named by
// its whole path below `path`, the folder's own; without `fs`, it is deleted.
Status DeleteFolderIn(const Folder& parent, const std::string& name, bool onlyChilds,
                      const std::atomic<bool>* stop, FileSystem* fs = nullptr,
                      const std::string& path = "");

}  // namespace quernel::platform::internal
