// The file system's real form, and the deletion of folders that every form shares.
#include "platform/file_system.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/common/dirs_common.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/temp_file.h"

namespace quernel::platform {

Folder DiskFileSystem::OpenFolder(const std::string& path) { return Folder::Open(path); }

FileStat DiskFileSystem::Stat(const std::string& path, bool followLink) {
  return StatPath(path, followLink);
}

Status DiskFileSystem::CreateDir(const std::string& path) { return CreateDirUTF8(path); }

Status DiskFileSystem::CopyFile(const Folder& srcDir, const std::string& srcName,
                                const FileStat* srcStat, const Folder& dstDir,
                                const std::string& dstName, const FileStat* dstStat,
                                const CopyOptions& options) {
  CopyOptions ours = options;
  if (ours.steps == nullptr) ours.steps = &steps_;
  return CopyFileAt(srcDir, srcName, srcStat, dstDir, dstName, dstStat, ours);
}

bool DiskFileSystem::RemoveStaleTemporary(const Folder& dir, const std::string& name) {
  return platform::RemoveStaleTemporary(dir, name);
}

bool DiskFileSystem::Sync(const Folder& dir) { return SyncFileSystem(dir, steps_); }

void DiskFileSystem::SyncAhead(const Folder& dir) { (void)SyncFileSystem(dir, steps_); }

bool DiskFileSystem::FinishCopy(const Folder& dir, const std::string& name,
                                const PendingTime& pending) {
  return FinishCopyAt(dir, name, pending, steps_);
}

FileSystem& RealFileSystem() {
  static DiskFileSystem disk;
  return disk;
}

Status FileSystem::RemoveFile(const Folder& dir, const std::string& name, const std::string& path) {
  // A folder of another form (a test's) has no handle to move from: it deletes as it deletes.
  if (!trashOn_ || dir.View() != nullptr) return dir.DeleteFile(name);
  TrashedFile file;
  Status s = trash_->Send(dir, name, path, &file);
  if (s.ok()) NoteTrashed(std::move(file));
  return s;
}

void FileSystem::SetTrash(bool on) {
  trashOn_ = on;
  trash_ = on ? std::make_unique<Trash>() : nullptr;
}

std::vector<TrashedFile> FileSystem::TakeTrashed() {
  const std::lock_guard<std::mutex> lock(trashedLock_);
  return std::exchange(trashed_, {});
}

void FileSystem::NoteTrashed(TrashedFile file) {
  const std::lock_guard<std::mutex> lock(trashedLock_);
  trashed_.push_back(std::move(file));
}

Status FileSystem::DeleteDirectory(const std::string& directoryName, bool onlyChilds,
                                   const std::atomic<bool>* stop) {
  const std::string folder = internal::DeletionPath(directoryName);
  if (folder.empty()) {
    return Status::Refused(Operation::kDeleteFolder, directoryName,
                           IsRootPath(TidyPath(directoryName, Tidy::kFull))
                               ? ErrorKind::kIsRoot
                               : ErrorKind::kInvalidName);
  }
  // The folder emptied is the one removed: its parent opened once. Here blanks and ".." are plain
  // name parts, so the caller's untidied name could be another folder than the one emptied.
  const Folder parent = OpenFolder(ContainingFolder(folder));
  Status s = internal::DeleteFolderIn(parent, std::string(NamePart(folder)), onlyChilds, stop, this,
                                      folder);
  if (s.ok()) return s;
  return s.WithPath(s.path().empty() ? folder : AppendPathDelim(folder) + s.path());
}

}  // namespace quernel::platform
