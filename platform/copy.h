// Fail-safe file copy: the content goes to a hidden temporary file beside the target, which gets
// the source's modification time and is then renamed over the target. A failure leaves the old
// target untouched and no temporary file behind. Only content and time are carried over (the
// permission bits of the source are kept too, except that the copy is never read-only).
#ifndef QUERNEL_PLATFORM_COPY_H_
#define QUERNEL_PLATFORM_COPY_H_

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace quernel::platform {

// What one look-up of a name tells (links followed). `exists` is false when the name is missing
// or cannot be read.
struct FileStat {
  bool exists = false;
  bool isDir = false;
  bool isRegular = false;
  bool readOnly = false;  // owner-write bit clear
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  std::int64_t size = 0;
  std::uint32_t mode = 0;  // permission bits

  // True when the name exists and is not a folder.
  bool IsFile() const { return exists && !isDir; }
  // The FileTime of a file; kNoFileTime when missing or a folder (as FileAgeUTF8).
  FileTime Time() const { return IsFile() ? FileTimeFromSeconds(mtimeSec) : kNoFileTime; }
};

// A folder held open so that the names inside it are reached without walking the path again.
// Move-only; closes the folder on destruction.
class DirHandle {
 public:
  DirHandle() = default;
  ~DirHandle();
  DirHandle(DirHandle&& other) noexcept;
  DirHandle& operator=(DirHandle&& other) noexcept;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;

  // Opens the folder `path`; valid() tells whether it worked. An empty path is never opened.
  static DirHandle Open(const std::string& path);

  bool valid() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // One look-up of `name` inside the folder; `exists` false when the folder is not valid.
  FileStat Stat(const std::string& name) const;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Why a copy failed.
enum class CopyStatus {
  kOk,
  kNoDestFolder,   // the destination folder could not be opened
  kDestIsFolder,   // the target name is a folder
  kDestReadOnly,   // the existing target is read-only
  kSourceMissing,  // the source cannot be opened or read up front
  kSourceNotFile,  // the source is not a regular file
  kTempFailed,     // the temporary file could not be created
  kWriteFailed,    // reading the source or writing the copy failed
  kTimeFailed,     // the time could not be set
  kRenameFailed,   // the temporary file could not be renamed over the target
};

// Copies `srcName` of `srcDir` to `dstName` of `dstDir`. `srcStat` and `dstStat` are look-ups
// already made by the caller (by DirHandle::Stat), null when not known: a known missing or
// non-file source is refused before anything is opened, and the opened source is checked all the
// same. Refuses a read-only or folder target.
CopyStatus CopyFileAt(const DirHandle& srcDir, const std::string& srcName, const FileStat* srcStat,
                      const DirHandle& dstDir, const std::string& dstName,
                      const FileStat* dstStat = nullptr);

// The same by full names. True only when the target holds the whole content and the time.
bool CopyFileUTF8(const std::string& srcFilename, const std::string& destFilename);

// Prefix of the temporary files that a copy creates in the destination folder.
inline constexpr const char* kCopyTempPrefix = ".quernel-copie-";

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_COPY_H_
