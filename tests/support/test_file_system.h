// A form of the file system for tests: the disk (or another form) with faults injected where a
// test asks for them, per run, never for the whole process. The folders opened through it refer
// to it: it outlives them, and its faults are set before a run, not during it.
#ifndef QUERNEL_TESTS_SUPPORT_TEST_FILE_SYSTEM_H_
#define QUERNEL_TESTS_SUPPORT_TEST_FILE_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quernel::test {

class TestFileSystem : public platform::FileSystem {
 public:
  explicit TestFileSystem(platform::FileSystem& base = platform::RealFileSystem()) : base_(base) {}

  // Called on the copying thread with the source's name once a copy's content went over and
  // before the source is checked again: a test changes the source there, or holds the copy.
  std::function<void(const std::string&)> afterCopyContent;
  // Copies write their new file under a hidden name even where the system could do without.
  bool namedTemporaries = false;
  // Folder listings give every entry another number than a look-up of it does, as some file
  // systems do (FUSE without its own numbers, older overlays): added to each number listed.
  std::uint64_t listedNumberShift = 0;
  // Called on the reading thread before each read of a folder opened through this form (the
  // folder opened and every one below it): a test holds a thread there until another one reads.
  std::function<void()> beforeFolderRead;
  // Called on the deleting thread with the name of each file about to be deleted from a folder
  // opened through this form: a test stops the run there.
  std::function<void(const std::string&)> beforeFileDeletion;
  // Called on the task's thread before each sync of a file system that copies were written to,
  // when every copy of the task has its name: a test kills the run there, or changes a target.
  std::function<void()> beforeSync;
  // Each such sync fails, as it does after a write to the disk failed. (The syncs ahead, made
  // while the copy goes on, reach the base form untouched.)
  bool syncFails = false;

  platform::Folder OpenFolder(const std::string& path) override;
  platform::FileStat Stat(const std::string& path, bool followLink) override {
    return base_.Stat(path, followLink);
  }
  platform::Status CreateDir(const std::string& path) override { return base_.CreateDir(path); }
  platform::Status CopyFile(const platform::Folder& srcDir, const std::string& srcName,
                            const platform::FileStat* srcStat, const platform::Folder& dstDir,
                            const std::string& dstName, const platform::FileStat* dstStat,
                            const platform::CopyOptions& options) override;
  bool RemoveStaleTemporary(const platform::Folder& dir, const std::string& name) override;
  bool Sync(const platform::Folder& dir) override;
  void SyncAhead(const platform::Folder& dir) override;
  bool FinishCopy(const platform::Folder& dir, const std::string& name,
                  const platform::PendingTime& pending) override;
  // Through the base form (its trash included), after beforeFileDeletion; each name noted in
  // `removed`.
  platform::Status RemoveFile(const platform::Folder& dir, const std::string& name,
                              const std::string& path) override;
  void SetTrash(bool on) override { base_.SetTrash(on); }
  bool TrashOn() const override { return base_.TrashOn(); }
  std::vector<platform::TrashedFile> TakeTrashed() override { return base_.TakeTrashed(); }

  // The whole paths given to RemoveFile, in the order they came (threads may interleave).
  std::vector<std::string> removed;

 private:
  platform::FileSystem& base_;
  std::mutex removedLock_;
};

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_TEST_FILE_SYSTEM_H_
