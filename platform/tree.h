// Folder trees reached from their root: a cursor that opens a folder below the root one name at
// a time, never through a link, and the depth-first walk that lists, empties and deletes trees.
// Neither holds more than a bounded number of folders open, however deep the tree, and neither
// builds a path longer than its relative part, so that no depth or path length is out of reach.
#ifndef QUERNEL_PLATFORM_TREE_H_
#define QUERNEL_PLATFORM_TREE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace quernel::platform {

// Reaches the folders of one tree by their path relative to its root. Each folder is opened from
// its parent, refusing a link, so that no link swapped in at any moment leads out of the tree.
// Moving to a sibling or a child opens one folder; the ancestors of the folder reached last stay
// open up to `maxOpen` of them, the deeper ones first.
class FolderCursor {
 public:
  static constexpr std::size_t kDefaultMaxOpen = 16;

  // `root` must stay open as long as the cursor is used: a folder that ends with the
  // constructor's call cannot be given.
  explicit FolderCursor(const Folder& root, std::size_t maxOpen = kDefaultMaxOpen);
  explicit FolderCursor(const Folder&& root, std::size_t maxOpen = kDefaultMaxOpen) = delete;

  // The folder `relative`: names joined by kPathDelim, no delimiter at either end; empty for the
  // root. Null when a name on the way is missing, not a folder, a link, or not one name. The
  // folder stays valid until the next call.
  [[nodiscard]] const Folder* Reach(std::string_view relative);

  // How many folders the cursor holds open now (the root not counted).
  std::size_t OpenCount() const;

 private:
  struct Level {
    std::string name;
    Folder folder;  // closed when it fell out of the open window
  };
  // Opens levels_[k] from the nearest open ancestor. False when a name on the way fails.
  bool OpenLevel(std::size_t k);
  void CloseBeyondWindow();

  const Folder& root_;
  std::size_t maxOpen_;
  std::vector<Level> levels_;
};

// What a walk meets. `dir` is the open folder that holds the entry, `relative` its path below the
// root (empty for the root).
class TreeVisitor {
 public:
  enum class Next { kGoOn, kSkip, kStop };

  virtual ~TreeVisitor() = default;
  // A folder about to be walked, the root included: `self` is its own look-up, made by the walk
  // anyway.
  virtual void Opened(const FileStat& self) { (void)self; }
  // Orders or filters the entries of a folder before they are visited; by default they come in
  // the system's order, each subfolder walked where it stands.
  virtual void Arrange(std::vector<DirEntry>& entries) { (void)entries; }
  // Anything but a real folder. kStop ends the walk.
  virtual Next Entry(const Folder& dir, std::string_view relative, const DirEntry& entry) = 0;
  // A subfolder about to be walked: kSkip leaves it (Leave is not called), kStop ends the walk.
  virtual Next Enter(const Folder& dir, std::string_view relative, const DirEntry& entry) {
    (void)dir, (void)relative, (void)entry;
    return Next::kGoOn;
  }
  // A subfolder that cannot be opened (`opened` false), or whose listing broke off.
  virtual Next Unreadable(std::string_view relative, bool opened) {
    (void)relative, (void)opened;
    return Next::kGoOn;
  }
  // After the subfolder `entry` of `dir` was walked, or could not be opened.
  virtual Next Leave(const Folder& dir, std::string_view relative, const DirEntry& entry) {
    (void)dir, (void)relative, (void)entry;
    return Next::kGoOn;
  }
};

enum class WalkResult {
  kDone,         // every entry was visited
  kStopped,      // the visitor stopped it
  kInterrupted,  // `stop` was set
  kRootUnreadable,
};

// Walks the tree below `root` depth-first. A folder met again below itself (a loop through a
// mount) is not walked a second time: it is Unreadable. `stop`, when given, is read before every
// entry.
[[nodiscard]] WalkResult WalkTree(const Folder& root, TreeVisitor& visitor,
                                  const std::atomic<bool>* stop = nullptr,
                                  std::size_t maxOpen = FolderCursor::kDefaultMaxOpen);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TREE_H_
