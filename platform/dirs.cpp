// What the folder operations of every system share.
#include <string>
#include <string_view>

#include "platform/common/dirs_common.h"
#include "platform/dirs.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/tree.h"

namespace quernel::platform::internal {

namespace {

class Emptier : public TreeVisitor {
 public:
  Emptier(FileSystem* fs, const std::string& path) : fs_(fs), path_(path) {}

  Next Entry(const Folder& dir, std::string_view relative, const DirEntry& e) override {
    if (fs_ == nullptr) return Keep(dir.DeleteFile(e.name), relative, e.name);
    std::string whole = path_;
    if (!relative.empty()) whole = JoinPath(whole, relative);
    return Keep(fs_->RemoveFile(dir, e.name, JoinPath(whole, e.name)), relative, e.name);
  }
  Next Unreadable(std::string_view relative, bool opened) override {
    // A subfolder that cannot be opened has no entries: its removal then decides. A listing
    // that broke off leaves the folder not known to be empty.
    if (!opened) return Next::kGoOn;
    failure =
        Status::Refused(Operation::kDeleteFolder, std::string(relative), ErrorKind::kAccessDenied);
    return Next::kStop;
  }
  Next Leave(const Folder& dir, std::string_view relative, const DirEntry& e) override {
    return Keep(dir.RemoveChild(e.name), relative, e.name);
  }

  // The first entry that could not go, named below the walked folder.
  Status failure;

 private:
  FileSystem* fs_;
  const std::string& path_;

  Next Keep(const Status& s, std::string_view relative, const std::string& name) {
    if (s.ok()) return Next::kGoOn;
    failure = s.WithPath(relative.empty() ? name : std::string(relative) + kPathDelim + name);
    return Next::kStop;
  }
};

}  // namespace

std::string DeletionPath(const std::string& directoryName) {
  // An empty path would name the current folder, and a root the whole file system: refused.
  std::string path = TidyPath(directoryName, Tidy::kFull);
  if (path.empty() || IsRootPath(path)) return "";
  return path;
}

Status DeleteFolderIn(const Folder& parent, const std::string& name, bool onlyChilds,
                      const std::atomic<bool>* stop, FileSystem* fs, const std::string& path) {
  const auto refused = [](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFolder, "", kind);
  };
  if (name.empty()) return refused(ErrorKind::kInvalidName);
  if (parent.Stat(name, false).isLink) return refused(ErrorKind::kIsLink);
  {
    const Folder dir = parent.OpenChild(name);
    if (dir.ok()) {
      if (dir.IsFileSystemRoot()) return refused(ErrorKind::kIsRoot);
      Emptier emptier(fs, path);
      switch (WalkTree(dir, emptier, stop)) {
        case WalkResult::kDone:
          break;
        case WalkResult::kStopped:
          return emptier.failure;
        case WalkResult::kInterrupted:
          return refused(ErrorKind::kInterrupted);
        case WalkResult::kRootUnreadable:
          return refused(ErrorKind::kAccessDenied);
      }
    }
    // Closed here: on Windows a folder held open cannot be removed, not even by its holder.
  }
  if (onlyChilds) return Status::Ok();
  return parent.RemoveChild(name).WithPath("");
}

}  // namespace quernel::platform::internal

namespace quernel::platform {

Status DeleteDirectory(const std::string& directoryName, bool onlyChilds,
                       const std::atomic<bool>* stop) {
  return RealFileSystem().DeleteDirectory(directoryName, onlyChilds, stop);
}

}  // namespace quernel::platform
