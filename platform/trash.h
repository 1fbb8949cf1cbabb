// The system's trash: files sent there instead of being deleted for good, and put back from it.
// On Linux the freedesktop.org trash (the home trash under $XDG_DATA_HOME/Trash, and on other
// mounts $topdir/.Trash/$uid or $topdir/.Trash-$uid, each with files/ and info/*.trashinfo); on
// Windows the Recycle Bin of the file's volume.
#ifndef QUERNEL_PLATFORM_TRASH_H_
#define QUERNEL_PLATFORM_TRASH_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "platform/status.h"

namespace quernel::platform {

// One file the trash took: what it was, and where it went.
struct TrashedFile {
  std::string original;   // the file's whole path before
  std::string trashPath;  // its whole path in the trash (empty for a dry run: it did not move)
  std::string trash;      // the trash it went to ("/home/u/.local/share/Trash", "C:\$Recycle.Bin")
  bool operator==(const TrashedFile&) const = default;
};

// One file to send: `name` in `dir`, whose whole path is `path`.
struct TrashRequest {
  const Folder* dir = nullptr;
  std::string name;
  std::string path;
};

// The trashes met by one run, each found and opened once. Threads may send at the same time.
class Trash {
 public:
  Trash();
  ~Trash();
  Trash(const Trash&) = delete;
  Trash& operator=(const Trash&) = delete;

  // Sends `name` of `dir` to the trash of its file system: moved, never copied, and never
  // through a link (a link goes itself; a folder, a read-only file or a name that is not one name
  // is refused, as a deletion refuses them). A file that cannot reach a trash stays where it is
  // and the failure says why (kNoTrash when its file system has none that may be used). On
  // success `out` says where it went.
  Status Send(const Folder& dir, const std::string& name, const std::string& path,
              TrashedFile* out);

  // The same for several files at once (on Windows one operation of the shell for all of them):
  // one status per request, in order, and `out` filled for those that went.
  std::vector<Status> SendAll(const std::vector<TrashRequest>& requests,
                              std::vector<TrashedFile>& out);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The trash a file at `path` would go to, found without creating or changing anything; empty
// when none may be used. For what a dry run says.
std::string TrashFolderFor(const std::string& path);

// Puts `file` back at its original path, with its content and times (the trash moved it, and
// moves it back), creating the folders on the way that are missing. Refused, the file left in the
// trash, when something exists at the original path (kExists) or the file is no longer in the
// trash (kNotFound). What the trash kept about the file (its .trashinfo) goes with it.
Status RestoreFromTrash(const TrashedFile& file);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TRASH_H_
