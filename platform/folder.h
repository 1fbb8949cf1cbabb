// A folder held open: the names inside it are reached relative to it, never by walking a path
// again, so that a folder swapped for a link meanwhile cannot lead elsewhere.
#ifndef QUERNEL_PLATFORM_FOLDER_H_
#define QUERNEL_PLATFORM_FOLDER_H_

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/status.h"

namespace quernel::platform {

// Which object a name led to: the device (on Windows the volume's serial number) and the object's
// number there (inode, file ID). Two names of one object have the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The comparisons derived from this one test its result against 0, which the library's ordering
  // types take as a null pointer; clang-tidy 14 reports that 0 here (LLVM issue 53961, gone in 18).
  // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is the language's, not written here
  auto operator<=>(const FileIdentity&) const = default;

  // True when `found` is the object this identity names. A device of 0 stands for the device of
  // the folder it was listed in: only the numbers are compared (on some file systems the files of
  // one folder tell different devices).
  bool Admits(const FileIdentity& found) const {
    return inode == found.inode && (device == 0 || device == found.device);
  }
};

// What one look-up of a name tells. `exists` is false when the name is missing or cannot be read.
struct FileStat {
  bool exists = false;
  bool isDir = false;
  bool isRegular = false;
  bool isLink = false;    // only for a look-up that does not follow links
  bool readOnly = false;  // the read-only attribute (on POSIX: owner-write bit clear)
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  std::int64_t ctimeSec = 0;  // last change of the content or of the attributes
  std::int64_t ctimeNsec = 0;
  std::int64_t size = 0;
  std::uint32_t mode = 0;  // permission bits
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  // True when the name exists and is not a folder.
  bool IsFile() const { return exists && !isDir; }
  // The FileTime of a file; kNoFileTime when missing or a folder (as FileAgeUTF8).
  FileTime Time() const { return IsFile() ? FileTimeFromSeconds(mtimeSec) : kNoFileTime; }
  // The same object as `other` (same device and inode), both existing.
  bool SameObject(const FileStat& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
  FileIdentity Identity() const { return FileIdentity{device, inode}; }
};

enum class EntryType : unsigned char {
  File,    // a regular file
  Folder,  // a real folder, never a link to one
  Link,    // a link, whatever it leads to
  Other,   // a device, a pipe, a socket
};

struct DirEntry {
  std::string name;
  EntryType type;
  // The object's number as the listing gives it (d_ino, the file ID). Where the file system's
  // listing and its look-ups disagree, a look-up tells the truth.
  std::uint64_t inode = 0;
};

class Folder;

// What a folder does when it was not opened on the disk itself but by another form of the file
// system (file_system.h): a dry run's, or a test's. Each call answers as Folder's of that name.
class FolderView {
 public:
  virtual ~FolderView() = default;
  virtual Folder OpenChild(const std::string& name) const = 0;
  virtual bool Read(std::vector<DirEntry>& entries) const = 0;
  virtual FileStat Stat(const std::string& name, bool followLink) const = 0;
  virtual FileStat StatSelf() const = 0;
  virtual bool IsFileSystemRoot() const = 0;
  virtual bool CreateChild(const std::string& name) const = 0;
  virtual Status RemoveChild(const std::string& name) const = 0;
  virtual Status DeleteFile(const std::string& name) const = 0;
  virtual std::int32_t GetAttr(const std::string& name) const = 0;
  virtual std::int32_t SetAttr(const std::string& name, std::int32_t attr) const = 0;
};

// An open folder. Where it was opened decides what its operations reach: the disk, through the
// system's handle, or a form of the file system other than the real one, through its view. A
// folder of another form has no handle: the code that needs one (the copy, new files) refuses it.
class Folder {
 public:
  Folder() = default;
  // A folder of another form of the file system.
  explicit Folder(std::unique_ptr<FolderView> view) : view_(std::move(view)) {}

  // Opens the folder `path` on the disk. A link given as the path itself is followed: it is the
  // folder the user named. ok() is false when it is missing, not a folder or cannot be opened.
  [[nodiscard]] static Folder Open(const std::string& path);

  // The subfolder `name` (one name, not a path). A link in its place, or anything but a folder,
  // is refused.
  [[nodiscard]] Folder OpenChild(const std::string& name) const;

  bool ok() const { return handle_.valid() || view_ != nullptr; }
  // The view of a folder of another form; null for a folder open on the disk.
  const FolderView* View() const { return view_.get(); }

  // Appends every entry but "." and ".." in the system's order, typed without following links.
  // False when the folder is not open or the read failed; what was read until then stays.
  // Threads may read one folder at the same time: each read starts from the top on its own.
  [[nodiscard]] bool Read(std::vector<DirEntry>& entries) const;

  // One look-up of `name` inside the folder, following a link or not; `exists` false when the
  // folder is not open or the name is not one name.
  FileStat Stat(const std::string& name, bool followLink) const;
  // The folder itself.
  FileStat StatSelf() const;
  // True when this is the root of the whole file system (on Windows: a drive root).
  bool IsFileSystemRoot() const;

  // Creates the subfolder `name`. False when it exists already, or the system refuses.
  [[nodiscard]] bool CreateChild(const std::string& name) const;
  // Removes the empty subfolder `name` (never a link in its place). A failure names `name`.
  Status RemoveChild(const std::string& name) const;
  // Removes the file `name` (a link itself, never what it leads to), as DeleteFileUTF8 does:
  // a folder or a read-only file is refused. A failure names `name`.
  Status DeleteFile(const std::string& name) const;

  // The attribute word of `name` (a link's own), -1 when it cannot be read.
  std::int32_t GetAttr(const std::string& name) const;
  // Writes the read-only bit of `attr` to `name`, never through a link. 0 on success, else the
  // system's error code.
  [[nodiscard]] std::int32_t SetAttr(const std::string& name, std::int32_t attr) const;

 private:
  friend struct NativeAccess;
  // The same operations on the disk, through the handle.
  Folder NativeOpenChild(const std::string& name) const;
  bool NativeRead(std::vector<DirEntry>& entries) const;
  FileStat NativeStat(const std::string& name, bool followLink) const;
  FileStat NativeStatSelf() const;
  bool NativeIsFileSystemRoot() const;
  bool NativeCreateChild(const std::string& name) const;
  Status NativeRemoveChild(const std::string& name) const;
  Status NativeDeleteFile(const std::string& name) const;
  std::int32_t NativeGetAttr(const std::string& name) const;
  std::int32_t NativeSetAttr(const std::string& name, std::int32_t attr) const;

  UniqueHandle handle_;
  std::unique_ptr<FolderView> view_;
};

// One look-up of `path` on the disk, following a link at its end or not; `exists` false when it
// is missing, cannot be read, or the path is empty or holds a NUL byte.
[[nodiscard]] FileStat StatPath(const std::string& path, bool followLink);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_FOLDER_H_
