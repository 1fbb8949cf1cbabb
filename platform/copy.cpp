// What the copy of every system shares: the reasons it answers and the copy by full names.
#include <string>

#include "platform/common/copy_common.h"
#include "platform/folder.h"
#include "platform/paths.h"

namespace quernel::platform {

namespace internal {

CopyStatus FromCommit(CommitStatus s) {
  switch (s) {
    case CommitStatus::kOk:
      return CopyStatus::kOk;
    case CommitStatus::kTargetIsFolder:
      return CopyStatus::kDestIsFolder;
    case CommitStatus::kTargetReadOnly:
      return CopyStatus::kDestReadOnly;
    case CommitStatus::kTargetExists:
    case CommitStatus::kFailed:
      break;
  }
  return CopyStatus::kRenameFailed;
}

CopyStatus Refusal(const FileStat& dst) {
  if (!dst.exists) return CopyStatus::kOk;
  if (dst.isDir) return CopyStatus::kDestIsFolder;
  if (dst.readOnly) return CopyStatus::kDestReadOnly;
  return CopyStatus::kOk;
}

}  // namespace internal

CopySteps& SystemCopySteps() {
  static CopySteps steps;
  return steps;
}

Status CopyFileUTF8(const std::string& srcFilename, const std::string& destFilename) {
  const Folder srcDir = Folder::Open(ContainingFolder(srcFilename));
  const Folder dstDir = Folder::Open(ContainingFolder(destFilename));
  const std::string srcName(NamePart(srcFilename));
  const std::string dstName(NamePart(destFilename));
  CopyOptions options;
  options.followSourceLink = true;  // a full name given by the caller: its links are meant
  Status s = CopyFileAt(srcDir, srcName, nullptr, dstDir, dstName, nullptr, options);
  if (s.ok()) return s;
  return SystemError(Operation::kCopy, destFilename, s.code(), s.refusal());
}

}  // namespace quernel::platform
