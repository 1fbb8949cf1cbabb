#include "tests/support/test_file_system.h"

#include <memory>
#include <utility>
#include <vector>

namespace quernel::test {

namespace {

// A folder of the base form whose listing shifts every number it gives.
class ShiftedNumbers final : public platform::FolderView {
 public:
  ShiftedNumbers(platform::Folder inner, std::uint64_t shift)
      : inner_(std::move(inner)), shift_(shift) {}

  const platform::Folder& Inner() const { return inner_; }

  platform::Folder OpenChild(const std::string& name) const override {
    return Wrap(inner_.OpenChild(name), shift_);
  }
  bool Read(std::vector<platform::DirEntry>& entries) const override {
    const std::size_t first = entries.size();
    const bool ok = inner_.Read(entries);
    for (std::size_t i = first; i < entries.size(); ++i) entries[i].inode += shift_;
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
    return inner_.DeleteFile(name);
  }
  std::int32_t GetAttr(const std::string& name) const override { return inner_.GetAttr(name); }
  std::int32_t SetAttr(const std::string& name, std::int32_t attr) const override {
    return inner_.SetAttr(name, attr);
  }

  static platform::Folder Wrap(platform::Folder f, std::uint64_t shift) {
    if (!f.ok() || shift == 0) return f;
    return platform::Folder(std::make_unique<ShiftedNumbers>(std::move(f), shift));
  }

 private:
  platform::Folder inner_;
  std::uint64_t shift_;
};

// The base form's folder behind one of ours.
const platform::Folder& Unwrapped(const platform::Folder& f) {
  const auto* shifted = dynamic_cast<const ShiftedNumbers*>(f.View());
  return shifted != nullptr ? shifted->Inner() : f;
}

}  // namespace

platform::Folder TestFileSystem::OpenFolder(const std::string& path) {
  return ShiftedNumbers::Wrap(base_.OpenFolder(path), listedNumberShift);
}

platform::Status TestFileSystem::CopyFile(
    const platform::Folder& srcDir, const std::string& srcName, const platform::FileStat* srcStat,
    const platform::Folder& dstDir, const std::string& dstName, const platform::FileStat* dstStat,
    const platform::CopyOptions& options) {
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
  if (syncFails) return false;
  return base_.Sync(Unwrapped(dir));
}

bool TestFileSystem::FinishCopy(const platform::Folder& dir, const std::string& name,
                                const platform::PendingTime& pending) {
  return base_.FinishCopy(Unwrapped(dir), name, pending);
}

}  // namespace quernel::test
