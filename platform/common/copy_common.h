// What the copy sources of every system share; private to the platform layer.
#pragma once

#include <string>

#include "platform/copy.h"
#include "platform/files.h"
#include "platform/temp_file.h"

namespace quernel::platform::internal {

// The copy's reason for a commit that did not name the file.
CopyStatus FromCommit(CommitStatus s);

// A target that the copy must not replace: a folder, or a read-only file.
CopyStatus Refusal(const FileStat& dst);

}  // namespace quernel::platform::internal
