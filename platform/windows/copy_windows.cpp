#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/common/copy_common.h"
#include "platform/copy.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

using internal::FromCommit;
using internal::Refusal;

constexpr DWORD kBufferSize = 1 << 20;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

enum class Flow { kOk, kFailed, kStopped };

// Reads `in` to its end and writes everything to `out`. The buffer is the copy's own, sized to
// the file: a thread_local one with a destructor is freed twice at thread exit by this
// compiler's thread runtime.
Flow CopyContent(HANDLE in, std::int64_t size, TemporaryFile& out, const std::atomic<bool>* stop) {
  const DWORD bufferSize =
      static_cast<DWORD>(std::clamp<std::int64_t>(size + 1, 4096, kBufferSize));
  const std::unique_ptr<char[]> buffer = std::make_unique<char[]>(bufferSize);
  for (;;) {
    if (Stopped(stop)) return Flow::kStopped;
    DWORD n = 0;
    if (!ReadFile(in, buffer.get(), bufferSize, &n, nullptr)) return Flow::kFailed;
    if (n == 0) return Flow::kOk;
    if (!out.Write(std::string_view(buffer.get(), n))) return Flow::kFailed;
  }
}

// The same file, unchanged: a writer that went on meanwhile changes the size or one of the times.
bool Unchanged(const FileStat& a, const FileStat& b) {
  return a.size == b.size && a.mtimeSec == b.mtimeSec && a.mtimeNsec == b.mtimeNsec &&
         a.ctimeSec == b.ctimeSec && a.ctimeNsec == b.ctimeNsec && a.SameObject(b);
}

}  // namespace

Status CopyFileAt(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                  const Folder& dstDir, const std::string& dstName, const FileStat* dstStat,
                  const CopyOptions& options) {
  // A refusal of the copy's own, and one the system made: its last error read at once.
  const auto refused = [&](CopyStatus r) { return Status::CopyRefused(dstName, r); };
  const auto failed = [&](CopyStatus r) {
    return SystemError(Operation::kCopy, dstName, GetLastError(), r);
  };
  if (!NativeAccess::OnDisk(dstDir) || !IsOneName(dstName)) {
    return refused(CopyStatus::kNoDestFolder);
  }
  if (dstStat) {
    const CopyStatus refusal = Refusal(*dstStat);
    if (refusal != CopyStatus::kOk) return refused(refusal);
  }
  if (!NativeAccess::OnDisk(srcDir) || !IsOneName(srcName)) {
    return refused(CopyStatus::kSourceMissing);
  }
  if (srcStat) {
    if (!srcStat->exists) return refused(CopyStatus::kSourceMissing);
    if (!srcStat->isRegular) return refused(CopyStatus::kSourceNotFile);
  }

  // Others may read the source while it is copied, but not write it, rename it or delete it: the
  // copy is of one version. No link followed unless the listing saw one there.
  // Backup intent lets a folder in its place be opened too, and so be told apart. Reached from
  // the folder's handle: the source is in the folder listed, whatever became of its path.
  const UniqueHandle in =
      OpenInFolder(srcDir, srcName,
                   ChildOpen{FILE_GENERIC_READ, FILE_SHARE_READ, FILE_OPEN,
                             FILE_SEQUENTIAL_ONLY | FILE_OPEN_FOR_BACKUP_INTENT |
                                 (options.followSourceLink ? 0u : FILE_OPEN_REPARSE_POINT)});
  if (!in.valid()) return failed(CopyStatus::kSourceMissing);
  // What was opened is checked even after a look-up: a link or a device met there is no file.
  const FileStat before = StatOfHandle(NativeAccess::Get(in));
  if (!before.exists) return failed(CopyStatus::kSourceMissing);
  if (!before.isRegular) return refused(CopyStatus::kSourceNotFile);
  // A link listed as a file and pointed elsewhere since would take its content from anywhere.
  if (options.listed != nullptr && !options.listed->Admits(before.Identity())) {
    return refused(CopyStatus::kSourceReplaced);
  }

  TemporaryFile out = TemporaryFile::Create(dstDir, 0666, options.namedTemporary);
  if (!out.ok()) return failed(CopyStatus::kTempFailed);

  CopySteps& steps = options.steps != nullptr ? *options.steps : SystemCopySteps();
  Flow flow = Flow::kFailed;
  DWORD contentError = 0;
  (void)steps.Make({CopyStep::kContent, dstName}, [&] {
    flow = CopyContent(NativeAccess::Get(in), before.size, out, options.stop);
    if (flow == Flow::kFailed) contentError = GetLastError();
    return flow == Flow::kOk;
  });
  switch (flow) {
    case Flow::kOk:
      break;
    case Flow::kStopped:
      return refused(CopyStatus::kInterrupted);
    case Flow::kFailed:
      return SystemError(Operation::kCopy, dstName, contentError, CopyStatus::kWriteFailed);
  }
  if (options.afterContent) options.afterContent(srcName);
  // No one could write the source through the system meanwhile; a change all the same (through a
  // handle opened before ours) leaves a copy that matches neither version.
  const FileStat after = StatOfHandle(NativeAccess::Get(in));
  if (!after.exists || !Unchanged(before, after)) return refused(CopyStatus::kSourceChanged);
  // No user may flush a whole volume here: a durable copy flushes its own file before it takes
  // the source's time, and nothing is left for later.
  if (options.durable != nullptr &&
      !steps.Make({CopyStep::kFlush, dstName}, [&] { return out.Sync(); })) {
    return failed(CopyStatus::kWriteFailed);
  }
  if (!steps.Make({CopyStep::kTime, dstName, 0, before.mtimeSec},
                  [&] { return out.SetModificationTime(before.mtimeSec, before.mtimeNsec); })) {
    return failed(CopyStatus::kTimeFailed);
  }
  CommitStatus committed = CommitStatus::kFailed;
  DWORD commitError = 0;
  (void)steps.Make({CopyStep::kName, dstName}, [&] {
    committed = out.Commit(dstName, true);
    if (committed == CommitStatus::kFailed) commitError = GetLastError();
    return committed == CommitStatus::kOk;
  });
  if (committed == CommitStatus::kOk) return Status::Ok();
  return SystemError(Operation::kCopy, dstName, commitError, FromCommit(committed));
}

bool SyncFileSystem(const Folder& dir, CopySteps& steps) {
  (void)steps;
  // The durable copies flushed their files one by one: nothing is left in memory of theirs.
  return NativeAccess::OnDisk(dir);
}

bool FinishCopyAt(const Folder& dir, const std::string& name, const PendingTime& pending,
                  CopySteps& steps) {
  (void)dir, (void)name, (void)steps;
  // No copy is left pending here (CopyOptions::durable).
  return !pending.pending;
}

}  // namespace quernel::platform
