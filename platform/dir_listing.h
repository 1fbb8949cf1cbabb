// Folder enumeration for the file listings: one read per folder, entry types without a stat
// wherever the system gives them.
#ifndef QUERNEL_PLATFORM_DIR_LISTING_H_
#define QUERNEL_PLATFORM_DIR_LISTING_H_

#include <string>
#include <vector>

namespace quernel::platform {

enum class EntryType : unsigned char {
  File,    // a regular file, a link to one, or a link that leads nowhere
  Folder,  // a real folder, never a link to one
};

struct DirEntry {
  std::string name;
  EntryType type;
};

// One folder opened for reading. A subfolder can be opened relative to its open parent, which
// spares a path lookup from the root and cannot be diverted through a link.
class OpenDir {
 public:
  OpenDir() = default;
  // Opens the folder `path`; ok() is false when it is missing, not a folder or unreadable, or,
  // unless `followLink`, a link.
  explicit OpenDir(const std::string& path, bool followLink = true);
  // Opens the subfolder `name` of `parent`; a link in its place is refused.
  OpenDir(const OpenDir& parent, const std::string& name);
  ~OpenDir();
  OpenDir(OpenDir&& other) noexcept;
  OpenDir& operator=(OpenDir&& other) noexcept;
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;

  bool ok() const;
  void Close();

  // Appends the entries of the folder in the system's order: files and real folders only ("."
  // and "..", links to folders, devices, pipes and sockets are left out). False when the read
  // failed; what was read until then stays in `entries`.
  bool Read(std::vector<DirEntry>& entries) const;

 private:
#ifdef _WIN32
  std::string path_;
  bool ok_ = false;
#else
  int fd_ = -1;
  mutable bool lu_ = false;  // read once already: the next read starts again from the top
#endif
};

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_DIR_LISTING_H_
