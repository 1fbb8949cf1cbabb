// One failure value for the file operations: what failed (the operation and the name it was
// given), the system's own error code, and for a copy the reason it refused. The text a user reads
// is built from it in one place (Reason), whatever the system, so that a full disk, a read-only
// target and a source that changed no longer look alike.
#ifndef QUERNEL_PLATFORM_STATUS_H_
#define QUERNEL_PLATFORM_STATUS_H_

#include <cstdint>
#include <string>
#include <utility>

namespace quernel::platform {

// The operation that failed.
enum class Operation : unsigned char {
  kNone,
  kCopy,          // CopyFileAt, CopyFileUTF8
  kDeleteFile,    // DeleteFileUTF8, Folder::DeleteFile
  kCreateFolder,  // CreateDirUTF8
  kRemoveFolder,  // Folder::RemoveChild, the end of DeleteDirectory
  kDeleteFolder,  // DeleteDirectory as a whole: its path refused, or its folder unreadable
  kRestore,       // a file put back from the trash (trash.h)
};

// Why a copy refused or failed, in the copy's own terms; kOk for every other operation.
enum class CopyStatus : unsigned char {
  kOk,
  kNoDestFolder,    // the destination folder is not open
  kDestIsFolder,    // the target name is a folder
  kDestReadOnly,    // the existing target is read-only
  kSourceMissing,   // the source cannot be opened or read up front
  kSourceNotFile,   // the source is not a regular file (or is a link where none was listed)
  kSourceChanged,   // the source changed while it was copied
  kSourceReplaced,  // what the source's name leads to is another object than the listing saw
  kTempFailed,      // the new file could not be created
  kWriteFailed,     // reading the source or writing the copy failed
  kTimeFailed,      // the time could not be set
  kRenameFailed,    // the new file could not take the target's name
  kInterrupted,     // the stop flag was set during the copy
};

// What the system's error code says, the same on every system; each platform source turns its
// own codes (errno, GetLastError) into it in one helper, SystemError.
enum class ErrorKind : unsigned char {
  kNone,           // no system error: a refusal of the program's own, or success
  kDiskFull,       // ENOSPC, EDQUOT; ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
  kReadOnlyFile,   // a read-only file refused by its attribute
  kReadOnlyMedia,  // EROFS; ERROR_WRITE_PROTECT
  kAccessDenied,   // EACCES, EPERM; ERROR_ACCESS_DENIED
  kNotFound,       // ENOENT, ENOTDIR; ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
  kExists,         // EEXIST; ERROR_ALREADY_EXISTS, ERROR_FILE_EXISTS
  kIsFolder,       // EISDIR, or a folder where a file was meant
  kNotEmpty,       // ENOTEMPTY; ERROR_DIR_NOT_EMPTY
  kInUse,          // EBUSY, ETXTBSY; ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
  kNameTooLong,    // ENAMETOOLONG; ERROR_FILENAME_EXCED_RANGE
  kTooManyOpen,    // EMFILE, ENFILE; ERROR_TOO_MANY_OPEN_FILES
  kInputOutput,    // EIO; ERROR_CRC, ERROR_GEN_FAILURE
  kInvalidName,    // an empty name, or one holding a NUL byte
  kIsLink,         // a link given where a real folder is meant
  kIsRoot,         // a root of the file system, refused as a folder to delete
  kInterrupted,    // stopped by the run's stop flag
  kNotOnDisk,      // a copy whose content the system did not confirm on the disk
  kNoTrash,        // no trash can be used on the file's file system: the file stays
  kOther,          // any other code: shown with its number
};

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  static Status Ok() { return {}; }

  // A failure the program decided itself (a read-only file, an invalid name...), no system code.
  static Status Refused(Operation op, std::string path, ErrorKind kind) {
    return Status(op, std::move(path), kind, 0, CopyStatus::kOk);
  }
  // A copy's refusal, no system code (the source changed, the target is a folder...).
  static Status CopyRefused(std::string path, CopyStatus refusal) {
    return Status(Operation::kCopy, std::move(path), ErrorKind::kNone, 0, refusal);
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  Operation operation() const { return operation_; }
  // The name the operation was given (a name inside a folder, or a full path).
  const std::string& path() const { return path_; }
  // The system's own code (errno, GetLastError); 0 when the program refused by itself.
  std::int64_t code() const { return code_; }
  ErrorKind kind() const { return kind_; }
  // For a copy, why it failed; kOk for a success and for other operations.
  CopyStatus refusal() const { return refusal_; }

  // The same failure, naming `path` instead (a caller that knows the whole name).
  Status WithPath(std::string path) const {
    Status s = *this;
    s.path_ = std::move(path);
    return s;
  }

  // The reason in French, for users: "disque plein", "la source a changé pendant la copie"...
  // What the system said comes first; a copy's own refusal otherwise.
  std::string Reason() const;

 private:
  friend Status SystemError(Operation op, std::string path, std::int64_t code, CopyStatus refusal);
  Status(Operation op, std::string path, ErrorKind kind, std::int64_t code, CopyStatus refusal)
      : failed_(true),
        operation_(op),
        path_(std::move(path)),
        code_(code),
        kind_(kind),
        refusal_(refusal) {}

  bool failed_ = false;
  Operation operation_ = Operation::kNone;
  std::string path_;
  std::int64_t code_ = 0;
  ErrorKind kind_ = ErrorKind::kNone;
  CopyStatus refusal_ = CopyStatus::kOk;
};

// The failure of `op` on `path` for the system's error code `code` (errno on POSIX, GetLastError
// on Windows), with the copy's refusal when `op` is a copy. Each platform source defines it: the
// one place where its codes are read.
Status SystemError(Operation op, std::string path, std::int64_t code,
                   CopyStatus refusal = CopyStatus::kOk);

// What the system's code `code` says (the classification SystemError makes).
ErrorKind KindOfSystemCode(std::int64_t code);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_STATUS_H_
