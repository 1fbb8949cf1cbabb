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
  Next Entry(const Folder& dir, std::string_view, const DirEntry& e) override {
    return dir.DeleteFile(e.name) ? Next::kGoOn : Next::kStop;
  }
  Next Unreadable(std::string_view, bool opened) override {
    // A subfolder that cannot be opened has no entries: its removal then decides. A listing
    // that broke off leaves the folder not known to be empty.
    return opened ? Next::kStop : Next::kGoOn;
  }
  Next Leave(const Folder& dir, std::string_view, const DirEntry& e) override {
    return dir.RemoveChild(e.name) ? Next::kGoOn : Next::kStop;
  }
};

}  // namespace

std::string DeletionPath(const std::string& directoryName) {
  // An empty path would name the current folder, and a root the whole file system: refused.
  std::string path = TidyPath(directoryName, Tidy::kFull);
  if (path.empty() || IsRootPath(path)) return "";
  return path;
}

bool DeleteFolderIn(const Folder& parent, const std::string& name, bool onlyChilds,
                    const std::atomic<bool>* stop) {
  if (name.empty() || parent.Stat(name, false).isLink) return false;
  {
    const Folder dir = parent.OpenChild(name);
    if (dir.ok()) {
      if (dir.IsFileSystemRoot()) return false;
      Emptier emptier;
      if (WalkTree(dir, emptier, stop) != WalkResult::kDone) return false;
    }
    // Closed here: on Windows a folder held open cannot be removed, not even by its holder.
  }
  if (onlyChilds) return true;
  return parent.RemoveChild(name);
}

}  // namespace quernel::platform::internal

namespace quernel::platform {

bool DeleteDirectory(const std::string& directoryName, bool onlyChilds,
                     const std::atomic<bool>* stop) {
  return RealFileSystem().DeleteDirectory(directoryName, onlyChilds, stop);
}

}  // namespace quernel::platform
