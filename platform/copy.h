// Fail-safe file copy: the content goes to a new file beside the target that has no name, or a
// hidden one, until it is whole; it gets the source's modification time and then takes the
// target's name in one step. A failure leaves the old target untouched and nothing behind. Only
// content and time are carried over (the permission bits of the source are kept too, except that
// the copy is never read-only).
//
// A durable copy never lets a file carry its source's time while its content may still be in
// memory only: an update trusts that time and would never copy a torn file again. Where the system
// syncs a whole file system at once (POSIX), the copy is named with the provisional time, and the
// caller gives it the source's time (FinishCopyAt) once SyncFileSystem has put its content on the
// disk: one sync for many copies. Elsewhere (Windows) each file is flushed before it gets its time
// and its name.
#ifndef QUERNEL_PLATFORM_COPY_H_
#define QUERNEL_PLATFORM_COPY_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/folder.h"
#include "platform/status.h"

namespace quernel::platform {

// The time a durable copy is named with until its content is on the disk: the earliest that a
// 32-bit time reaches and that the usual file systems keep (13 December 1901), so that an update
// takes a copy left with it (by a killed run, a power cut) as older than its source and copies it
// again. A file system that cannot go that far back keeps its own earliest time instead.
inline constexpr std::int64_t kProvisionalSeconds = std::numeric_limits<std::int32_t>::min();

// A file that a durable copy named with the provisional time: what its true time needs.
struct PendingTime {
  bool pending = false;  // the copy named the file with the provisional time
  FileIdentity named;    // the file it named
  std::int64_t size = 0;
  std::int64_t provisionalSec = 0;  // the provisional time as the file system keeps it
  std::int64_t provisionalNsec = 0;
  std::int64_t sourceSec = 0;  // the source's time, to be given
  std::int64_t sourceNsec = 0;
};

// The system calls by which a copy's content and time reach the disk, in the order they are made.
// The system's form makes each one as it comes; a test passes a form that records them.
enum class CopyStep {
  kContent,   // the source's bytes are written to the new file
  kFlush,     // the new file's content reaches the disk on its own (FlushFileBuffers)
  kTime,      // the new file gets a time, the source's or the provisional one (futimens)
  kName,      // the new file takes the target's name (a link of the unnamed file, a rename)
  kSync,      // everything written to one file system reaches the disk (syncfs, sync)
  kTrueTime,  // a file named with the provisional time gets its source's (utimensat)
};

struct CopyStepInfo {
  CopyStep step;
  std::string_view name;     // the target's name in its folder; empty for kSync
  std::uint64_t device = 0;  // kSync: the file system's device
  std::int64_t seconds = 0;  // kTime, kTrueTime: the time given
};

class CopySteps {
 public:
  virtual ~CopySteps() = default;
  // Makes `step` through `make`, the system's call; true when it succeeded. Called from every
  // thread that copies.
  virtual bool Make([[maybe_unused]] const CopyStepInfo& step, const std::function<bool()>& make) {
    return make();
  }
};

// The steps made as they come.
CopySteps& SystemCopySteps();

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
  // Asks for a durable copy. Where the system syncs whole file systems, the new file takes its
  // name with the provisional time, and what FinishCopyAt needs is written here (`pending` set);
  // elsewhere the file is flushed to the disk before it gets its time and its name, and nothing is
  // left pending. Without it, the copy gets its source's time at once and nothing is synced.
  PendingTime* durable = nullptr;
  // Where the copy's system calls go through; null for the system's own form.
  CopySteps* steps = nullptr;
};

// Copies `srcName` of `srcDir` to `dstName` of `dstDir`, both open on the disk (a folder of
// another form of the file system is refused). `srcStat` and `dstStat` are look-ups
// already made by the caller, null when not known: a known missing or non-file source is refused
// before anything is opened, and the opened source is checked all the same. Refuses a read-only
// or folder target, and a source whose size, modification or change time differs after the copy
// from what it was when opened. A failure names `dstName`, with its refusal (Status::refusal) and
// the system's code where the system refused.
Status CopyFileAt(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                  const Folder& dstDir, const std::string& dstName,
                  const FileStat* dstStat = nullptr, const CopyOptions& options = {});

// Makes everything written so far to the file system that holds `dir` reach the disk: syncfs,
// or sync where the system has no syncfs. On Windows, where only an administrator may flush a
// whole volume, there is nothing to do: its durable copies flushed their files. True when the
// system confirmed it.
[[nodiscard]] bool SyncFileSystem(const Folder& dir, CopySteps& steps = SystemCopySteps());

// Gives the file `name` of `dir`, named by a durable copy, the source's time that `pending`
// keeps, never through a link, and only when it is still the file the copy named: the same object,
// of the same size, still with the provisional time. False when it is not, or the system refused.
[[nodiscard]] bool FinishCopyAt(const Folder& dir, const std::string& name,
                                const PendingTime& pending, CopySteps& steps = SystemCopySteps());

// The same by full names, links in them followed. Ok only when the target holds the whole
// content and the time; a failure names `destFilename`.
Status CopyFileUTF8(const std::string& srcFilename, const std::string& destFilename);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_COPY_H_
