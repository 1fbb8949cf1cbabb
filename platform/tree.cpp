/*
 * Finds the folders of one tree by relative path and walks the tree depth first. The cursor keeps
 * a stack of levels, one per name; it reuses the prefix it shares with the previous path and
 * reopens closed ancestors from the nearest open one. The walk keeps a stack of frames, one per
 * folder, each with that folder's entries read in one go. After each descent it asks the cursor to
 * reach the parent again by its path, and it caches the folder reached in `here` until the cursor
 * moves.
 */
#include "platform/tree.h"

#include <algorithm>
#include <utility>

#include "platform/paths.h"

namespace quernel::platform {

namespace {

// The next name of `relative` from `pos`; `pos` moves past its delimiter.
std::string_view NextName(std::string_view relative, std::size_t& pos) {
  // min turns npos into the end. For "a/b" from 0 the name is "a" and pos becomes 2; from 2 the
  // name is "b" and pos becomes 4, past the size, which ends the callers' loops.
  const std::size_t end = std::min(relative.find(kPathDelim, pos), relative.size());
  const std::string_view name = relative.substr(pos, end - pos);
  pos = end + 1;
  return name;
}

}  // namespace

// A window of 0 is taken as 1, so the folder reached last stays open.
FolderCursor::FolderCursor(const Folder& root, std::size_t maxOpen)
    : root_(root), maxOpen_(std::max<std::size_t>(maxOpen, 1)) {}

std::size_t FolderCursor::OpenCount() const {
  return static_cast<std::size_t>(
      std::count_if(levels_.begin(), levels_.end(), [](const Level& l) { return l.folder.ok(); }));
}

void FolderCursor::CloseBeyondWindow() {
  if (levels_.size() <= maxOpen_) return;
  // Closes downwards from the deepest level outside the window and stops at the first one already
  // closed, since levels are closed from the start on. With 20 levels and a window of 16, levels 3
  // to 0 are closed.
  for (std::size_t i = levels_.size() - maxOpen_; i-- > 0 && levels_[i].folder.ok();) {
    levels_[i].folder = Folder();
  }
}

bool FolderCursor::OpenLevel(std::size_t k) {
  std::size_t from = k;  // the first level to open: the one after the nearest open ancestor
  while (from > 0 && !levels_[from - 1].folder.ok()) --from;
  for (std::size_t i = from; i <= k; ++i) {
    const Folder& parent = i == 0 ? root_ : levels_[i - 1].folder;
    levels_[i].folder = parent.OpenChild(levels_[i].name);
    if (!levels_[i].folder.ok()) {
      // A failed name drops its own level and every level below it, so every level held was
      // opened.
      levels_.resize(i);
      return false;
    }
    // Closed on the way down, so that a long way back never holds more than the window.
    if (i > 0 && i - 1 + maxOpen_ < levels_.size()) levels_[i - 1].folder = Folder();
  }
  return true;
}

const Folder* FolderCursor::Reach(std::string_view relative) {
  if (!root_.ok()) return nullptr;
  std::size_t pos = 0;
  std::size_t k = 0;
  // The levels already held that lead towards `relative`.
  while (pos < relative.size() && k < levels_.size()) {
    std::size_t next = pos;
    // Compared on a copy of pos, so a name that differs is read again below as the first new
    // level.
    if (levels_[k].name != NextName(relative, next)) break;
    pos = next;
    ++k;
  }
  // Levels past the shared prefix belong to another branch and are dropped.
  levels_.resize(k);
  // The deepest shared level may have been closed by the window; it is reopened before any child
  // is opened from it.
  if (k > 0 && !levels_[k - 1].folder.ok() && !OpenLevel(k - 1)) return nullptr;
  while (pos < relative.size()) {
    const std::string_view name = NextName(relative, pos);
    levels_.push_back(Level{std::string(name), Folder()});
    if (!OpenLevel(levels_.size() - 1)) return nullptr;
  }
  CloseBeyondWindow();
  // The pointer is into levels_, which the next call resizes; hence it is valid only until then.
  return levels_.empty() ? &root_ : &levels_.back().folder;
}

namespace {

struct Frame {
  std::string relative;
  std::vector<DirEntry> entries;
  std::size_t next = 0;
  FileStat self;     // the folder itself, to recognise it below itself
  DirEntry asEntry;  // how its parent listed it
};

std::string Join(std::string_view relative, const std::string& name) {
  std::string r;
  r.reserve(relative.size() + 1 + name.size());
  r += relative;
  if (!r.empty()) r += kPathDelim;
  r += name;
  return r;
}

}  // namespace

WalkResult WalkTree(const Folder& root, TreeVisitor& visitor, const std::atomic<bool>* stop,
                    std::size_t maxOpen) {
  using Next = TreeVisitor::Next;
  FolderCursor cursor(root, maxOpen);
  std::vector<Frame> frames(1);
  frames[0].self = root.StatSelf();
  // The root is looked up and listed in full before any visit; if either fails, the walk ends
  // before the visitor is called.
  if (!frames[0].self.exists || !root.Read(frames[0].entries)) return WalkResult::kRootUnreadable;
  visitor.Opened(frames[0].self);
  visitor.Arrange(frames[0].entries);

  // The folder of the frame on top, while the cursor has not moved elsewhere.
  const Folder* here = &root;
  while (true) {
    // Checked at every step, pops included.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return WalkResult::kInterrupted;
    Frame& f = frames.back();
    if (f.next == f.entries.size()) {
      if (frames.size() == 1) return WalkResult::kDone;
      // Taken out before pop_back, which destroys the frame that f refers to.
      const DirEntry done = std::move(f.asEntry);
      frames.pop_back();
      // The cursor last moved to the child, so the parent is reached again by its path.
      here = cursor.Reach(frames.back().relative);
      if (here == nullptr) {
        // The parent is no longer reachable as it was: what is left of it is not touched.
        if (visitor.Unreadable(frames.back().relative, false) == Next::kStop) {
          return WalkResult::kStopped;
        }
        // Its remaining entries are skipped; the next step pops it in turn.
        frames.back().next = frames.back().entries.size();
        continue;
      }
      if (visitor.Leave(*here, frames.back().relative, done) == Next::kStop) {
        return WalkResult::kStopped;
      }
      continue;
    }
    const DirEntry& e = f.entries[f.next++];
    // After a pop that failed or after an unreadable child, the cursor may stand elsewhere.
    if (here == nullptr) here = cursor.Reach(f.relative);
    if (here == nullptr) {
      if (visitor.Unreadable(f.relative, false) == Next::kStop) return WalkResult::kStopped;
      f.next = f.entries.size();
      continue;
    }
    if (e.type != EntryType::Folder) {
      if (visitor.Entry(*here, f.relative, e) == Next::kStop) return WalkResult::kStopped;
      continue;
    }
    const Next entering = visitor.Enter(*here, f.relative, e);
    if (entering == Next::kStop) return WalkResult::kStopped;
    if (entering == Next::kSkip) continue;

    Frame child;
    child.relative = Join(f.relative, e.name);
    child.asEntry = e;
    // Reaching the child moves the cursor away from the parent, so here is dropped and is set
    // again only when the child can be listed.
    const Folder* dir = cursor.Reach(child.relative);
    here = nullptr;
    bool readable = dir != nullptr;
    bool opened = readable;
    if (readable) {
      child.self = dir->StatSelf();
      // Only the frames on the stack are compared: the child's ancestors and the root. A folder
      // met again elsewhere in the tree is walked again.
      const bool loop = std::any_of(frames.begin(), frames.end(),
                                    [&](const Frame& a) { return a.self.SameObject(child.self); });
      if (loop) {
        readable = false;
      } else if (!dir->Read(child.entries)) {
        readable = false;
        child.entries.clear();
      } else {
        here = dir;
      }
    }
    // opened tells the visitor whether the folder was reached; a loop or a broken listing counts
    // as opened.
    if (!readable) {
      if (visitor.Unreadable(child.relative, opened) == Next::kStop) return WalkResult::kStopped;
      child.entries.clear();
    } else {
      visitor.Opened(child.self);
      visitor.Arrange(child.entries);
    }
    // Pushed even when unreadable, with no entries, so the next step pops it and Leave is still
    // called for it.
    frames.push_back(std::move(child));
  }
}

}  // namespace quernel::platform
