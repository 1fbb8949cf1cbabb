// The dry run's file system: the disk as it is, seen through what the run would have changed.
// Every folder it opens is a view over the folder of the disk (when there is one) and over the
// changes the run made there, so that the task steps, the listing, the walk and the deletion of
// folders run unchanged and meet the tree as the run would have left it.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/temp_file.h"

namespace quernel::platform {

namespace {

// What only the run makes lives on a device no disk has, and numbers its files from a range no
// disk reaches, so that no identity of the run is taken for one of the disk.
constexpr std::uint64_t kRunDevice = ~std::uint64_t{0};
constexpr std::uint64_t kRunNumbers = std::uint64_t{1} << 63;

// Any non-zero code: the callers only tell 0 from the rest.
constexpr std::int32_t kNoSuchFile = 2;
constexpr std::int32_t kRefused = 1;

bool IsOneName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '\0' || IsPathDelimiter(c)) return false;
  }
  return true;
}

// `name` inside the folder `folder` names, as the system reads paths.
std::string Inside(const std::string& folder, std::string_view name) {
#ifdef _WIN32
  // "C:" is drive C's current folder: its names follow without a delimiter.
  if (!folder.empty() && folder.back() == ':') return folder + std::string(name);
#endif
  return JoinPath(folder, name);
}

// `path` without the delimiters at its end, its root kept whole.
std::string WithoutTrailingDelimiters(const std::string& path) {
  const std::size_t root = RootLength(path);
  std::size_t end = path.size();
  while (end > root && IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

CopyStatus Refusal(const FileStat& target) {
  if (target.isDir) return CopyStatus::kDestIsFolder;
  if (target.exists && target.readOnly) return CopyStatus::kDestReadOnly;
  return CopyStatus::kOk;
}

}  // namespace

struct DryRunFileSystem::Overlay {
  // Where a folder stands: its identity and, for one of the disk, a path that the system
  // resolves to it (the links on the way followed as the system follows them).
  struct Place {
    FileIdentity id;
    bool made = false;  // made by the run: not on the disk
    std::string path;
  };
  // What the run did under one name of a folder.
  struct Entry {
    enum class Kind { kGone, kFile, kFolder } kind = Kind::kGone;
    FileStat stat;  // of the file as the run left it, of the folder it made
  };
  // A folder the run changed or made.
  struct Node {
    bool removed = false;
    std::optional<Place> parent;  // of a folder the run made, for ".."
    std::map<std::string, Entry> entries;
  };

  explicit Overlay(FileSystem& b) : base(b) {}

  bool Removed(const FileIdentity& id) {
    const std::lock_guard<std::mutex> lock(m);
    const auto n = nodes.find(id);
    return n != nodes.end() && n->second.removed;
  }

  // The name `name` of the folder at `at`, as the run would find it. `onDisk(follow)` looks it up
  // on the disk.
  template <typename OnDisk>
  FileStat LookUp(const Place& at, const std::string& name, bool followLink, OnDisk onDisk) {
    {
      const std::lock_guard<std::mutex> lock(m);
      const auto n = nodes.find(at.id);
      if (n != nodes.end()) {
        if (n->second.removed) return FileStat{};
        const auto e = n->second.entries.find(name);
        if (e != n->second.entries.end()) {
          return e->second.kind == Entry::Kind::kGone ? FileStat{} : e->second.stat;
        }
      }
    }
    if (at.made) return FileStat{};
    const FileStat s = onDisk(followLink);
    if (!s.exists) return s;
    if (s.isDir) return Removed(s.Identity()) ? FileStat{} : s;
    if (followLink && onDisk(false).isLink) {
      // Through a link: the file it leads to as the run left it.
      const std::lock_guard<std::mutex> lock(m);
      const auto o = objects.find(s.Identity());
      if (o != objects.end()) {
        return o->second.kind == Entry::Kind::kGone ? FileStat{} : o->second.stat;
      }
    }
    return s;
  }

  // The folder `path` names for the run, each name looked up in turn as the system does, the
  // links on the way followed by the system itself.
  std::optional<Place> Resolve(const std::string& given) {
#ifdef _WIN32
    // The system tidies a path by its text before it looks anything up.
    const std::string path = TidyPath(given);
#else
    const std::string& path = given;
#endif
    const std::size_t rootLength = RootLength(path);
    const std::string root = rootLength == 0 ? std::string(".") : path.substr(0, rootLength);
    const FileStat r = base.Stat(root, true);
    if (!r.isDir || Removed(r.Identity())) return std::nullopt;
    Place at{r.Identity(), false, root};
    for (std::size_t i = rootLength; i < path.size();) {
      std::size_t j = i;
      while (j < path.size() && !IsPathSeparator(path[j])) ++j;
      const std::string name = path.substr(i, j - i);
      i = j + 1;
      if (name.empty() || name == ".") continue;
      if (name == "..") {
        if (at.made) {
          const std::lock_guard<std::mutex> lock(m);
          at = *nodes[at.id].parent;
          continue;
        }
        // The system's own "..": the parent of the folder reached, not of the text.
        std::string up = Inside(at.path, name);
        const FileStat s = base.Stat(up, true);
        if (!s.isDir || Removed(s.Identity())) return std::nullopt;
        at = Place{s.Identity(), false, std::move(up)};
        continue;
      }
      const FileStat s = LookUp(
          at, name, true, [&](bool follow) { return base.Stat(Inside(at.path, name), follow); });
      if (!s.isDir) return std::nullopt;
      at = s.device == kRunDevice ? Place{s.Identity(), true, ""}
                                  : Place{s.Identity(), false, Inside(at.path, name)};
    }
    return at;
  }

  FileStat MadeFolderStat(const FileIdentity& id) const {
    FileStat s;
    s.exists = true;
    s.isDir = true;
    s.mode = 0777;
    s.device = id.device;
    s.inode = id.inode;
    return s;
  }

  FileSystem& base;
  std::mutex m;
  std::map<FileIdentity, Node> nodes;
  // Files of the disk that the run deleted, replaced or cleared, by identity: what a link to one
  // of them would find.
  std::map<FileIdentity, Entry> objects;
  std::uint64_t nextFolder = 1;
  std::uint64_t nextFile = kRunNumbers;
};

namespace {

using Overlay = DryRunFileSystem::Overlay;
using Place = Overlay::Place;
using Entry = Overlay::Entry;

// A folder of the dry run: the folder of the disk it stands for (none for one the run made) and
// the changes the run made in it.
class DryFolder final : public FolderView {
 public:
  DryFolder(Overlay& o, Place place, Folder disk)
      : o_(o), place_(std::move(place)), disk_(std::move(disk)) {}

  const Overlay& Owner() const { return o_; }
  const Place& Where() const { return place_; }
  const Folder& Disk() const { return disk_; }

  Folder OpenChild(const std::string& name) const override {
    if (!IsOneName(name)) return Folder();
    {
      const std::lock_guard<std::mutex> lock(o_.m);
      const auto n = o_.nodes.find(place_.id);
      if (n != o_.nodes.end()) {
        if (n->second.removed) return Folder();
        const auto e = n->second.entries.find(name);
        if (e != n->second.entries.end()) {
          if (e->second.kind != Entry::Kind::kFolder) return Folder();
          return Folder(std::make_unique<DryFolder>(o_, Place{e->second.stat.Identity(), true, ""},
                                                    Folder()));
        }
      }
    }
    if (place_.made) return Folder();
    // Opened on the disk as the run opens it: never through a link.
    Folder child = disk_.OpenChild(name);
    if (!child.ok()) return Folder();
    const FileIdentity id = child.StatSelf().Identity();
    if (o_.Removed(id)) return Folder();
    return Folder(std::make_unique<DryFolder>(o_, Place{id, false, Inside(place_.path, name)},
                                              std::move(child)));
  }

  bool Read(std::vector<DirEntry>& entries) const override {
    std::map<std::string, Entry> changed;
    {
      const std::lock_guard<std::mutex> lock(o_.m);
      const auto n = o_.nodes.find(place_.id);
      if (n != o_.nodes.end()) {
        // A folder removed while held open lists nothing, as on the disk.
        if (n->second.removed) return true;
        changed = n->second.entries;
      }
    }
    const std::size_t first = entries.size();
    if (!place_.made && !disk_.Read(entries)) return false;
    // The disk's entries in the disk's order, as the run changed them; then what the run added.
    std::size_t kept = first;
    for (std::size_t i = first; i < entries.size(); ++i) {
      const auto c = changed.find(entries[i].name);
      if (c != changed.end()) {
        const Entry e = c->second;
        changed.erase(c);
        if (e.kind == Entry::Kind::kGone) continue;
        entries[i].type = e.kind == Entry::Kind::kFolder ? EntryType::Folder : EntryType::File;
        entries[i].inode = e.stat.inode;
      }
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
    entries.resize(kept);
    for (const auto& [name, e] : changed) {
      if (e.kind == Entry::Kind::kGone) continue;
      entries.push_back(
          DirEntry{name, e.kind == Entry::Kind::kFolder ? EntryType::Folder : EntryType::File,
                   e.stat.inode});
    }
    return true;
  }

  FileStat Stat(const std::string& name, bool followLink) const override {
    if (!IsOneName(name)) return FileStat{};
    return o_.LookUp(place_, name, followLink,
                     [&](bool follow) { return disk_.Stat(name, follow); });
  }

  FileStat StatSelf() const override {
    return place_.made ? o_.MadeFolderStat(place_.id) : disk_.StatSelf();
  }

  bool IsFileSystemRoot() const override { return !place_.made && disk_.IsFileSystemRoot(); }

  bool CreateChild(const std::string& name) const override {
    if (!IsOneName(name)) return false;
    // Anything of that name on the disk stands in the way, a link leading nowhere included.
    const FileStat onDisk = place_.made ? FileStat{} : disk_.Stat(name, false);
    const std::lock_guard<std::mutex> lock(o_.m);
    Overlay::Node& n = o_.nodes[place_.id];
    if (n.removed) return false;
    const auto e = n.entries.find(name);
    if (e != n.entries.end() ? e->second.kind != Entry::Kind::kGone : onDisk.exists) return false;
    const FileIdentity id{kRunDevice, o_.nextFolder++};
    n.entries[name] = Entry{Entry::Kind::kFolder, o_.MadeFolderStat(id)};
    o_.nodes[id].parent = place_;
    return true;
  }

  Status RemoveChild(const std::string& name) const override {
    const auto refused = [&](ErrorKind kind) {
      return Status::Refused(Operation::kRemoveFolder, name, kind);
    };
    // A real folder, never a link in its place, and empty as the run left it.
    const FileStat s = Stat(name, false);
    if (!s.isDir) return refused(s.exists ? ErrorKind::kOther : ErrorKind::kNotFound);
    const Folder child = OpenChild(name);
    std::vector<DirEntry> inside;
    if (!child.ok() || !child.Read(inside)) return refused(ErrorKind::kAccessDenied);
    if (!inside.empty()) return refused(ErrorKind::kNotEmpty);
    // The folder another file system is mounted on cannot be removed.
    if (s.device != kRunDevice && s.device != StatSelf().device) {
      return refused(ErrorKind::kInUse);
    }
    const std::lock_guard<std::mutex> lock(o_.m);
    Overlay::Node& n = o_.nodes[place_.id];
    if (n.removed) return refused(ErrorKind::kNotFound);
    n.entries[name] = Entry{};
    o_.nodes[s.Identity()].removed = true;
    return Status::Ok();
  }

  Status DeleteFile(const std::string& name) const override {
    const auto refused = [&](ErrorKind kind) {
      return Status::Refused(Operation::kDeleteFile, name, kind);
    };
    // As the run's: no folder, no read-only file; a link goes itself.
    const FileStat s = Stat(name, false);
    if (!s.exists) return refused(ErrorKind::kNotFound);
    if (s.isDir) return refused(ErrorKind::kIsFolder);
    if (s.readOnly) return refused(ErrorKind::kReadOnlyFile);
    const std::lock_guard<std::mutex> lock(o_.m);
    Overlay::Node& n = o_.nodes[place_.id];
    if (n.removed) return refused(ErrorKind::kNotFound);
    const bool onDisk = !n.entries.contains(name);
    n.entries[name] = Entry{};
    if (onDisk) o_.objects[s.Identity()] = Entry{};
    return Status::Ok();
  }

  std::int32_t GetAttr(const std::string& name) const override {
    bool changed = false;
    {
      const std::lock_guard<std::mutex> lock(o_.m);
      const auto n = o_.nodes.find(place_.id);
      changed = n != o_.nodes.end() && (n->second.removed || n->second.entries.contains(name));
    }
    if (!changed && !place_.made) return disk_.GetAttr(name);
    const FileStat s = Stat(name, false);
    if (!s.exists) return -1;
    std::int32_t attr = s.isDir ? faDirectory : 0;
    if (s.readOnly) attr |= faReadOnly;
#ifdef _WIN32
    if (!s.isDir) attr |= faArchive;
#else
    if (name[0] == '.') attr |= faHidden;
#endif
    return attr;
  }

  std::int32_t SetAttr(const std::string& name, std::int32_t attr) const override {
    const bool readOnly = (attr & faReadOnly) != 0;
    FileStat s = Stat(name, false);
    if (!s.exists) return kNoSuchFile;
    // A link is never read-only; a folder's attribute is no task's business.
    if (s.isLink) return readOnly ? kRefused : 0;
    if (s.isDir || s.readOnly == readOnly) return 0;
    s.readOnly = readOnly;
    s.mode = readOnly ? (s.mode & ~std::uint32_t{0200}) : (s.mode | 0200);
    const std::lock_guard<std::mutex> lock(o_.m);
    Overlay::Node& n = o_.nodes[place_.id];
    if (n.removed) return kNoSuchFile;
    const bool onDisk = !n.entries.contains(name);
    n.entries[name] = Entry{Entry::Kind::kFile, s};
    if (onDisk) o_.objects[s.Identity()] = Entry{Entry::Kind::kFile, s};
    return 0;
  }

  // A copy named `name` here, replacing `replaced` (as Stat found it). False when the folder is
  // gone, where the new file could not be made.
  bool Record(const std::string& name, const FileStat& copy, const FileStat& replaced) const {
    const std::lock_guard<std::mutex> lock(o_.m);
    Overlay::Node& n = o_.nodes[place_.id];
    if (n.removed) return false;
    FileStat s = copy;
    s.device = place_.made ? kRunDevice : disk_.StatSelf().device;
    s.inode = o_.nextFile++;
    const bool onDisk = !n.entries.contains(name);
    n.entries[name] = Entry{Entry::Kind::kFile, s};
    if (onDisk && replaced.exists && !replaced.isLink) {
      o_.objects[replaced.Identity()] = Entry{Entry::Kind::kFile, s};
    }
    return true;
  }

 private:
  Overlay& o_;
  const Place place_;
  const Folder disk_;
};

}  // namespace

DryRunFileSystem::DryRunFileSystem(FileSystem& base) : overlay_(std::make_unique<Overlay>(base)) {}

DryRunFileSystem::~DryRunFileSystem() = default;

namespace {

// `folder` as a folder of this dry run; null for any other.
const DryFolder* Ours(const Folder& folder, const Overlay& overlay) {
  const auto* dry = dynamic_cast<const DryFolder*>(folder.View());
  return dry != nullptr && &dry->Owner() == &overlay ? dry : nullptr;
}

bool IsPath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

}  // namespace

Folder DryRunFileSystem::OpenFolder(const std::string& path) {
  if (!IsPath(path)) return Folder();
  const std::optional<Place> at = overlay_->Resolve(path);
  if (!at) return Folder();
  if (at->made) return Folder(std::make_unique<DryFolder>(*overlay_, *at, Folder()));
  Folder disk = overlay_->base.OpenFolder(at->path);
  // The folder opened is the one looked up, or nothing.
  if (!disk.ok() || disk.StatSelf().Identity() != at->id) return Folder();
  return Folder(std::make_unique<DryFolder>(*overlay_, *at, std::move(disk)));
}

FileStat DryRunFileSystem::Stat(const std::string& path, bool followLink) {
  if (!IsPath(path)) return FileStat{};
  const std::string whole = WithoutTrailingDelimiters(path);
  const std::string name(NamePart(whole));
  if (!IsOneName(name)) {
    // A root, "." or "..": a folder, or nothing.
    const std::optional<Place> at = overlay_->Resolve(whole);
    if (!at) return FileStat{};
    return at->made ? overlay_->MadeFolderStat(at->id) : overlay_->base.Stat(at->path, true);
  }
  const std::optional<Place> parent = overlay_->Resolve(ContainingFolder(whole));
  if (!parent) return FileStat{};
  return overlay_->LookUp(*parent, name, followLink, [&](bool follow) {
    return overlay_->base.Stat(Inside(parent->path, name), follow);
  });
}

Status DryRunFileSystem::CreateDir(const std::string& path) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kCreateFolder, path, kind);
  };
  if (!IsPath(path)) return refused(ErrorKind::kInvalidName);
  const std::string whole = WithoutTrailingDelimiters(path);
  const std::string name(NamePart(whole));
  // A root, "." or "..": there already.
  if (!IsOneName(name)) return refused(ErrorKind::kExists);
  const Folder parent = OpenFolder(ContainingFolder(whole));
  if (!parent.ok()) return refused(ErrorKind::kNotFound);
  if (parent.CreateChild(name)) return Status::Ok();
  return refused(parent.Stat(name, false).exists ? ErrorKind::kExists : ErrorKind::kNotFound);
}

Status DryRunFileSystem::CopyFile(const Folder& srcDir, const std::string& srcName,
                                  const FileStat* srcStat, const Folder& dstDir,
                                  const std::string& dstName, const FileStat* dstStat,
                                  const CopyOptions& options) {
  const auto refused = [&](CopyStatus r) { return Status::CopyRefused(dstName, r); };
  // The checks of the real copy, in its order, against the tree as the run would have left it.
  const DryFolder* dst = Ours(dstDir, *overlay_);
  if (dst == nullptr || !IsOneName(dstName)) return refused(CopyStatus::kNoDestFolder);
  if (dstStat != nullptr && Refusal(*dstStat) != CopyStatus::kOk) {
    return refused(Refusal(*dstStat));
  }
  const DryFolder* src = Ours(srcDir, *overlay_);
  if (src == nullptr || !IsOneName(srcName)) return refused(CopyStatus::kSourceMissing);
  if (srcStat != nullptr) {
    if (!srcStat->exists) return refused(CopyStatus::kSourceMissing);
    if (!srcStat->isRegular) return refused(CopyStatus::kSourceNotFile);
  }
  // What the copy would open: a link only where the listing saw one.
  const FileStat source = src->Stat(srcName, options.followSourceLink);
  if (!source.exists) return refused(CopyStatus::kSourceMissing);
  if (!source.isRegular) return refused(CopyStatus::kSourceNotFile);
  if (options.listed != nullptr && !options.listed->Admits(source.Identity())) {
    return refused(CopyStatus::kSourceReplaced);
  }
  if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
    return refused(CopyStatus::kInterrupted);
  }
  const FileStat target = dst->Stat(dstName, false);
  if (Refusal(target) != CopyStatus::kOk) return refused(Refusal(target));
  // Content and time of the source; never read-only.
  FileStat copy = source;
  copy.isLink = false;
  copy.readOnly = false;
  copy.mode = (source.mode & 0777) | 0200;
  return dst->Record(dstName, copy, target) ? Status::Ok() : refused(CopyStatus::kTempFailed);
}

bool DryRunFileSystem::Sync(const Folder& dir) {
  (void)dir;
  return true;  // nothing was written
}

void DryRunFileSystem::SyncAhead(const Folder& dir) { (void)dir; }

bool DryRunFileSystem::FinishCopy(const Folder& dir, const std::string& name,
                                  const PendingTime& pending) {
  (void)dir, (void)name;
  // Its copies take their source's time at once, and leave nothing pending.
  return !pending.pending;
}

bool DryRunFileSystem::RemoveStaleTemporary(const Folder& dir, const std::string& name) {
  const DryFolder* d = Ours(dir, *overlay_);
  if (d == nullptr || d->Where().made || !IsStaleTemporary(d->Disk(), name)) return false;
  const std::lock_guard<std::mutex> lock(overlay_->m);
  Overlay::Node& n = overlay_->nodes[d->Where().id];
  if (n.removed || n.entries.contains(name)) return false;
  n.entries[name] = Entry{};
  return true;
}

}  // namespace quernel::platform

namespace quernel::platform {

Status DryRunFileSystem::RemoveFile(const Folder& dir, const std::string& name,
                                    const std::string& path) {
  Status s = dir.DeleteFile(name);
  if (s.ok() && TrashOn()) NoteTrashed(TrashedFile{path, "", TrashFolderFor(path)});
  return s;
}

}  // namespace quernel::platform
