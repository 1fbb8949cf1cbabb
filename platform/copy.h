// Fail-safe file copy: the content goes to a new file beside the target that has no name, or a
// hidden one, until it is whole; it gets the source's modification time and then takes the
// target's name in one step. A failure leaves the old target untouched and nothing behind. Only
// content and time are carried over (the permission bits of the source are kept too, except that
// the copy is never read-only).
#ifndef QUERNEL_PLATFORM_COPY_H_
#define QUERNEL_PLATFORM_COPY_H_

#include <atomic>
#include <functional>
#include <string>

#include "platform/folder.h"

namespace quernel::platform {

// Why a copy failed.
enum class CopyStatus {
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

struct CopyOptions {
  // The source was listed as a link and is copied through it. Otherwise a link in its place (one
  // swapped in since the listing) is refused.
  bool followSourceLink = false;
  // The object the listing saw under the source's name (through a link listed as a file, what
  // the link led to); when given, another object opened there is refused, nothing written
  // (FileIdentity::Admits).
  const FileIdentity* listed = nullptr;
  // Read while the content goes over; set, the copy is abandoned.
  const std::atomic<bool>* stop = nullptr;
  // Called with the source's name once its content went over and before it is checked again.
  std::function<void(const std::string&)> afterContent;
  // The new file gets a hidden name while it is written even where the system could do without.
  bool namedTemporary = false;
};

// Copies `srcName` of `srcDir` to `dstName` of `dstDir`, both open on the disk (a folder of
// another form of the file system is refused). `srcStat` and `dstStat` are look-ups
// already made by the caller, null when not known: a known missing or non-file source is refused
// before anything is opened, and the opened source is checked all the same. Refuses a read-only
// or folder target, and a source whose size, modification or change time differs after the copy
// from what it was when opened.
[[nodiscard]] CopyStatus CopyFileAt(const Folder& srcDir, const std::string& srcName,
                                    const FileStat* srcStat, const Folder& dstDir,
                                    const std::string& dstName, const FileStat* dstStat = nullptr,
                                    const CopyOptions& options = {});

// The same by full names, links in them followed. kOk only when the target holds the whole
// content and the time.
[[nodiscard]] CopyStatus CopyFileUTF8(const std::string& srcFilename,
                                      const std::string& destFilename);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_COPY_H_
