// What the folder sources of every system share; private to the platform layer.
#pragma once

#include <atomic>

#include "platform/folder.h"
#include "platform/tree.h"

namespace quernel::platform::internal {

// Empties `dir`: files and links removed (a link to a folder included, never what it leads to),
// subfolders emptied then removed, in the order the system lists them; the first entry that
// cannot go stops everything.
[[nodiscard]] WalkResult EmptyFolder(const Folder& dir, const std::atomic<bool>* stop);

}  // namespace quernel::platform::internal
