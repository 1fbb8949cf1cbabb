/*
 * Sorts POSIX errno values into the program's ErrorKind groups and builds a Status for a failed
 * system call, keeping the raw code beside its group.
 */
#include <errno.h>

#include <string>
#include <utility>

#include "platform/status.h"

namespace quernel::platform {

ErrorKind KindOfSystemCode(std::int64_t code) {
  switch (code) {
    case 0:
      return ErrorKind::kNone;
    case ENOSPC:
    case EDQUOT:
      return ErrorKind::kDiskFull;
    case EROFS:
      return ErrorKind::kReadOnlyMedia;
    case EACCES:
    case EPERM:
      return ErrorKind::kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::kNotFound;
    case EEXIST:
      return ErrorKind::kExists;
    case EISDIR:
      return ErrorKind::kIsFolder;
    case ENOTEMPTY:
      return ErrorKind::kNotEmpty;
    case EBUSY:
    case ETXTBSY:
      return ErrorKind::kInUse;
    case ENAMETOOLONG:
      return ErrorKind::kNameTooLong;
    case EMFILE:
    case ENFILE:
      return ErrorKind::kTooManyOpen;
    case EIO:
      return ErrorKind::kInputOutput;
    // Any code not listed here, negative ones included, becomes kOther.
    default:
      return ErrorKind::kOther;
  }
}

Status SystemError(Operation op, std::string path, std::int64_t code, CopyStatus refusal) {
  // The kind comes from the code itself: ENOSPC, for example, gives kDiskFull.
  return Status(op, std::move(path), KindOfSystemCode(code), code, refusal);
}

}  // namespace quernel::platform
