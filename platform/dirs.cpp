// What the folder operations of every system share.
#include <string_view>

#include "platform/common/dirs_common.h"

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

WalkResult EmptyFolder(const Folder& dir, const std::atomic<bool>* stop) {
  Emptier emptier;
  return WalkTree(dir, emptier, stop);
}

}  // namespace quernel::platform::internal
