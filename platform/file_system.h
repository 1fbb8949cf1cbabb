// The file system as the tasks reach it: one object, passed to them, through which every folder is
// opened, every folder primitive called and every file copied. Its real form acts on the disk; its
// dry-run form answers from the disk plus what the run would have changed so far, and changes
// nothing; the tests make forms of their own that inject faults. The task steps run unchanged
// whatever the form.
#ifndef QUERNEL_PLATFORM_FILE_SYSTEM_H_
#define QUERNEL_PLATFORM_FILE_SYSTEM_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/copy.h"
#include "platform/folder.h"
#include "platform/trash.h"

namespace quernel::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The folder `path` (Folder::Open): a link given as the path itself is followed. Not ok() when
  // it is missing, not a folder or cannot be opened.
  [[nodiscard]] virtual Folder OpenFolder(const std::string& path) = 0;
  // One look-up of `path` (StatPath).
  [[nodiscard]] virtual FileStat Stat(const std::string& path, bool followLink) = 0;
  // CreateDirUTF8: the one folder `path`, its parent existing.
  virtual Status CreateDir(const std::string& path) = 0;
  // CopyFileAt between two folders of this form.
  virtual Status CopyFile(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                          const Folder& dstDir, const std::string& dstName, const FileStat* dstStat,
                          const CopyOptions& options) = 0;
  // RemoveStaleTemporary in a folder of this form. True when the file is (or would be) gone.
  virtual bool RemoveStaleTemporary(const Folder& dir, const std::string& name) = 0;
  // SyncFileSystem: what was written to the file system of `dir` reaches the disk.
  [[nodiscard]] virtual bool Sync(const Folder& dir) = 0;
  // The same while copies go on, from a thread of their own, so that the Sync after the last one
  // finds less to write: nothing relies on it.
  virtual void SyncAhead(const Folder& dir) = 0;
  // FinishCopyAt: `name` of `dir`, named by a durable copy of this form, gets its true time.
  [[nodiscard]] virtual bool FinishCopy(const Folder& dir, const std::string& name,
                                        const PendingTime& pending) = 0;

  // Deletes the file `name` of `dir`, whose whole path is `path`: as Folder::DeleteFile, or, once
  // SetTrash(true), by sending it to the trash (trash.h), noted for TakeTrashed.
  virtual Status RemoveFile(const Folder& dir, const std::string& name, const std::string& path);
  // Turns the trash on or off for the deletions of this form (files and folders emptied): a new
  // run finds its trashes afresh.
  virtual void SetTrash(bool on);
  [[nodiscard]] virtual bool TrashOn() const { return trashOn_; }
  // The files sent to the trash since the last call, in no set order.
  [[nodiscard]] virtual std::vector<TrashedFile> TakeTrashed();

  // DirectoryExistsUTF8: `path` names a folder, a link to one included.
  [[nodiscard]] bool DirectoryExists(const std::string& path) { return Stat(path, true).isDir; }
  // DeleteDirectory (dirs.h), the same walk in every form over this form's folders, so that it
  // stops where the real one stops. A failure names the entry that stopped it by its whole path,
  // or the folder given.
  Status DeleteDirectory(const std::string& directoryName, bool onlyChilds,
                         const std::atomic<bool>* stop = nullptr);

 protected:
  void NoteTrashed(TrashedFile file);

 private:
  bool trashOn_ = false;
  std::unique_ptr<Trash> trash_;
  std::mutex trashedLock_;
  std::vector<TrashedFile> trashed_;
};

// The disk itself, the system calls of its copies made through `steps` (a test records them).
class DiskFileSystem : public FileSystem {
 public:
  explicit DiskFileSystem(CopySteps& steps = SystemCopySteps()) : steps_(steps) {}

  Folder OpenFolder(const std::string& path) override;
  FileStat Stat(const std::string& path, bool followLink) override;
  Status CreateDir(const std::string& path) override;
  Status CopyFile(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                  const Folder& dstDir, const std::string& dstName, const FileStat* dstStat,
                  const CopyOptions& options) override;
  bool RemoveStaleTemporary(const Folder& dir, const std::string& name) override;
  bool Sync(const Folder& dir) override;
  void SyncAhead(const Folder& dir) override;
  bool FinishCopy(const Folder& dir, const std::string& name, const PendingTime& pending) override;

 private:
  CopySteps& steps_;
};

// The disk, its system calls made as they come. Lives as long as the program.
FileSystem& RealFileSystem();

// A dry run: reads `base` (the disk, or a test's form over it) and keeps in memory what the run
// would have changed — folders created and removed, files copied with their times and sizes,
// files deleted, read-only attributes cleared — so that every later task of the run sees the tree
// as the run would have left it. Nothing reaches the disk: a folder it opens has no handle, and
// it never creates a link or follows one the run would not. Folders are told apart by their
// identity (device and number) where they exist on the disk, by a number of its own otherwise.
class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& base = RealFileSystem());
  ~DryRunFileSystem() override;
  DryRunFileSystem(const DryRunFileSystem&) = delete;
  DryRunFileSystem& operator=(const DryRunFileSystem&) = delete;

  Folder OpenFolder(const std::string& path) override;
  FileStat Stat(const std::string& path, bool followLink) override;
  Status CreateDir(const std::string& path) override;
  Status CopyFile(const Folder& srcDir, const std::string& srcName, const FileStat* srcStat,
                  const Folder& dstDir, const std::string& dstName, const FileStat* dstStat,
                  const CopyOptions& options) override;
  bool RemoveStaleTemporary(const Folder& dir, const std::string& name) override;
  // Nothing to do: nothing was written, and no copy is left pending.
  bool Sync(const Folder& dir) override;
  void SyncAhead(const Folder& dir) override;
  bool FinishCopy(const Folder& dir, const std::string& name, const PendingTime& pending) override;
  // With the trash on, the file is taken as gone and noted with the trash it would go to; nothing
  // moves.
  Status RemoveFile(const Folder& dir, const std::string& name, const std::string& path) override;

  struct Overlay;

 private:
  std::unique_ptr<Overlay> overlay_;
};

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_FILE_SYSTEM_H_
