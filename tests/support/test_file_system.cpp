/*
 * Wraps the folders that TestFileSystem opens so that the test's faults reach the reads and
 * deletions made through them, and passes every other call on to the base form. OpenFolder wraps
 * the base form's folder in a FaultyFolder only when some fault is set, and children opened from a
 * wrapped folder are wrapped the same way. Before a folder goes back to the base form (copy, sync,
 * removal, finishing a copy), Unwrapped strips the wrapper, so the base form receives the folder
 * it opened itself. Each wrapper keeps a reference to the TestFileSystem, which must therefore
 * outlive every folder opened through it.
 */
#include "tests/support/test_file_system.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quernel::test {

namespace {

// A folder of the base form through the test's faults: a callback before each read and before
// each deletion of a file, every number listed shifted.
class FaultyFolder final : public platform::FolderView {
 public:
  FaultyFolder(platform::Folder inner, const TestFileSystem& fs)
      : inner_(std::move(inner)), fs_(fs) {}

  const platform::Folder& Inner() const { return inner_; }

  platform::Folder OpenChild(const std::string& name) const override {
    // Children are wrapped too, so a fault set on the file system reaches every folder below the
    // one first opened.
    return Wrap(inner_.OpenChild(name), fs_);
  }
  bool Read(std::vector<platform::DirEntry>& entries) const override {
    if (fs_.beforeFolderRead) fs_.beforeFolderRead();
    // Only the entries this read appends are shifted; entries already in the vector from earlier
    // reads keep their numbers. With a shift of 5, an entry numbered 100 is listed as 105, while
    // Stat passes through unshifted.
    const std::size_t first = entries.size();
    const bool ok = inner_.Read(entries);
    for (std::size_t i = first; i < entries.size(); ++i) entries[i].inode += fs_.listedNumberShift;
    return ok;
  }
  platform::FileStat Stat(const std::string& name, bool followLink) const override {
    return inner_.Stat(name, followLink);
  }
  platform::FileStat StatSelf() const override { return inner_.StatSelf(); }
  bool IsFileSystemRoot() const override { return inner_.IsFileSystemRoot(); }
  bool CreateChild(const std::string& name) const override { return inner_.CreateChild(name); }
  platform::Status RemoveChild(const std::string& name) const override {
    return inner_.RemoveChild(name);
  }
  platform::Status DeleteFile(const std::string& name) const override {
    // The callback runs before the deletion, so the file is still in place when a test acts there.
    if (fs_.beforeFileDeletion) fs_.beforeFileDeletion(name);
    return inner_.DeleteFile(name);
  }
  std::int32_t GetAttr(const std::string& name) const override { return inner_.GetAttr(name); }
  std::int32_t SetAttr(const std::string& name, std::int32_t attr) const override {
    return inner_.SetAttr(name, attr);
  }

  // `f` itself when no fault touches it.
  static platform::Folder Wrap(platform::Folder f, const TestFileSystem& fs) {
    // A failed open is returned as it is, and with no fault set no wrapper is added at all.
    if (!f.ok() || (fs.listedNumberShift == 0 && !fs.beforeFolderRead && !fs.beforeFileDeletion)) {
      return f;
    }
    return platform::Folder(std::make_unique<FaultyFolder>(std::move(f), fs));
  }

 private:
  platform::Folder inner_;
  const TestFileSystem& fs_;
};

// The base form's folder behind one of ours.
const platform::Folder& Unwrapped(const platform::Folder& f) {
  // dynamic_cast gives null for any view that is not a FaultyFolder, and the folder itself is then
  // returned.
  const auto* faulty = dynamic_cast<const FaultyFolder*>(f.View());
  return faulty != nullptr ? faulty->Inner() : f;
}

}  // namespace

platform::Status TestFileSystem::RemoveFile(const platform::Folder& dir, const std::string& name,
                                            const std::string& path) {
  {
    // Deleting threads share `removed`, so each append happens under the lock; the lock is
    // released before the callback and the deletion, so a callback that blocks holds no other
    // thread back.
    const std::lock_guard<std::mutex> lock(removedLock_);
    removed.push_back(path);
  }
  // The callback runs here as well as in FaultyFolder::DeleteFile, because this removal hands the
  // unwrapped folder to the base form and never passes through the wrapper.
  if (beforeFileDeletion) beforeFileDeletion(name);
  return base_.RemoveFile(Unwrapped(dir), name, path);
}

platform::Folder TestFileSystem::OpenFolder(const std::string& path) {
  return FaultyFolder::Wrap(base_.OpenFolder(path), *this);
}

platform::Status TestFileSystem::CopyFile(
    const platform::Folder& srcDir, const std::string& srcName, const platform::FileStat* srcStat,
    const platform::Folder& dstDir, const std::string& dstName, const platform::FileStat* dstStat,
    const platform::CopyOptions& options) {
  // The caller's options stay untouched. The test's hook replaces afterContent only when one is
  // set, and namedTemporary can only be turned on here, never off.
  platform::CopyOptions ours = options;
  if (afterCopyContent) ours.afterContent = afterCopyContent;
  ours.namedTemporary = ours.namedTemporary || namedTemporaries;
  return base_.CopyFile(Unwrapped(srcDir), srcName, srcStat, Unwrapped(dstDir), dstName, dstStat,
                        ours);
}

bool TestFileSystem::RemoveStaleTemporary(const platform::Folder& dir, const std::string& name) {
  return base_.RemoveStaleTemporary(Unwrapped(dir), name);
}

bool TestFileSystem::Sync(const platform::Folder& dir) {
  if (beforeSync) beforeSync();
  // beforeSync runs even when the sync is made to fail, so a test can act at that point in both
  // cases; a failing sync never reaches the base form.
  if (syncFails) return false;
  return base_.Sync(Unwrapped(dir));
}

// Syncs ahead skip both beforeSync and syncFails.
void TestFileSystem::SyncAhead(const platform::Folder& dir) { base_.SyncAhead(Unwrapped(dir)); }

bool TestFileSystem::FinishCopy(const platform::Folder& dir, const std::string& name,
                                const platform::PendingTime& pending) {
  return base_.FinishCopy(Unwrapped(dir), name, pending);
}

}  // namespace quernel::test
