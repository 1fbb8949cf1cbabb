// File primitives: existence, deletion, attributes, modification time.
#ifndef QUERNEL_PLATFORM_FILES_H_
#define QUERNEL_PLATFORM_FILES_H_

#include <cstdint>
#include <limits>
#include <string>

#include "platform/status.h"

namespace quernel::platform {

// Attribute word bits. On POSIX the read-only bit is the owner-write bit cleared.
inline constexpr std::int32_t faReadOnly = 0x01;
inline constexpr std::int32_t faHidden = 0x02;
inline constexpr std::int32_t faSysFile = 0x04;
inline constexpr std::int32_t faDirectory = 0x10;
inline constexpr std::int32_t faArchive = 0x20;
inline constexpr std::int32_t faSymLink = 0x400;

// A file time at two-second resolution: floor(seconds since the epoch, UTC, / 2). Compared as
// numbers, in the order of time.
using FileTime = std::int64_t;
// The time of a file that cannot be read: earlier than every time.
inline constexpr FileTime kNoFileTime = std::numeric_limits<FileTime>::min();

// The FileTime of an instant given in seconds since the epoch.
constexpr FileTime FileTimeFromSeconds(std::int64_t seconds) {
  return seconds >= 0 ? seconds / 2 : -((-seconds + 1) / 2);
}

// True when `name` exists and is not a folder.
[[nodiscard]] bool FileExistsUTF8(const std::string& name);

// Every primitive here fails for a name holding a NUL byte, which the system would take as the
// end of the name.

// Removes one file (a link itself, never its target). Refuses a read-only file by checking its
// attribute, since permission bits do not stop root. Ok when the file was removed; a failure
// names `name`.
Status DeleteFileUTF8(const std::string& name);

// The attribute word of `name`, or -1 when it cannot be read.
[[nodiscard]] std::int32_t FileGetAttrUTF8(const std::string& name);

// Writes the read-only bit of `attr` to `name`; other bits are not changed on POSIX.
// 0 on success, else the system's error code.
[[nodiscard]] std::int32_t FileSetAttrUTF8(const std::string& name, std::int32_t attr);

// The last-write time of `name`, or kNoFileTime when it is missing, a folder or unreadable.
[[nodiscard]] FileTime FileAgeUTF8(const std::string& name);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_FILES_H_
