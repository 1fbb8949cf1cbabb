/*
 * Sorts the system's error codes into the program's kinds of error, and packs one, with the
 * operation and the path it arose on, into a Status that keeps the kind and the code side by side.
 */
#include <windows.h>

#include <string>
#include <utility>

#include "platform/status.h"

namespace quernel::platform {

// Several codes fold into one kind: ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL both give
// kDiskFull.
ErrorKind KindOfSystemCode(std::int64_t code) {
  switch (code) {
    case ERROR_SUCCESS:
      return ErrorKind::kNone;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::kDiskFull;
    case ERROR_WRITE_PROTECT:
      return ErrorKind::kReadOnlyMedia;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return ErrorKind::kAccessDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ErrorKind::kNotFound;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return ErrorKind::kExists;
    case ERROR_DIRECTORY:
      return ErrorKind::kIsFolder;
    case ERROR_DIR_NOT_EMPTY:
      return ErrorKind::kNotEmpty;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return ErrorKind::kInUse;
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorKind::kNameTooLong;
    case ERROR_INVALID_NAME:  // a name the handle-relative open refuses before the system sees it
      return ErrorKind::kInvalidName;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorKind::kTooManyOpen;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return ErrorKind::kInputOutput;
    // Any code not listed gives kOther, including a negative one or one beyond the DWORD range,
    // since the switch takes a 64-bit value.
    default:
      return ErrorKind::kOther;
  }
}

// The raw code is kept next to its kind, so a message can still give the system's own number;
// `refusal` goes to Status as given.
Status SystemError(Operation op, std::string path, std::int64_t code, CopyStatus refusal) {
  return Status(op, std::move(path), KindOfSystemCode(code), code, refusal);
}

}  // namespace quernel::platform
