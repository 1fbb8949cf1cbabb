#include "platform/folder.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"
#include "platform/temp_file.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quernel::platform {

namespace {

// The system's own limit: a loop of links ends there.
constexpr int kMaxLinks = 40;

// Folders on the way are held only to look up the next name: search rights are enough.
#ifdef O_PATH
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Where a write lands: the open folder that holds `name`, or, when a link of the system's own led
// there (a pipe behind /dev/stdout), the `object` itself.
struct Landing {
  WriteStatus status = WriteStatus::kFailed;
  std::string link;  // kLinkRefused: the link refused
  UniqueHandle folder;
  std::string name;
  UniqueHandle object;
};

// The system's rule for links in shared folders (its fs.protected_symlinks), whatever the
// system's own setting: in a sticky folder that everyone may write to, a link is followed only
// when it belongs to the user who follows it or to the folder's owner. Anyone may plant a link
// there, and the sticky bit keeps everyone else from replacing the ones that pass.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  if (link.st_uid == geteuid()) return true;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & kShared) != kShared) return true;
  return folder.st_uid == link.st_uid;
}

// Puts the names of `path` on `pending`, the first one last. A final delimiter becomes a final
// "." (the path names a folder); empty names and "." inside the path are dropped.
void PushNames(std::string_view path, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.emplace_back(name);
    start = end + 1;
  }
  if (!path.empty() && (path.back() == '/' || path.ends_with("/.") || path == ".")) {
    names.emplace_back(".");
  }
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The text of the link `name`, seen as `seen`; nullopt when it cannot be read or was swapped
// meanwhile for another object than the one checked.
std::optional<std::string> ReadLink(int dirFd, const std::string& name, const struct stat& seen) {
  std::string text(std::max<std::size_t>(static_cast<std::size_t>(seen.st_size) + 1, 256), '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(dirFd, name.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      break;
    }
    text.resize(text.size() * 2);
  }
  struct stat now;
  if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != seen.st_dev ||
      now.st_ino != seen.st_ino || text.empty()) {
    return std::nullopt;
  }
  return text;
}

// A link of the process file system whose text is no path ("pipe:[…]", or "12" for
// /proc/self): only the system can follow it, and it leads to what this process holds.
bool IsSystemLink([[maybe_unused]] int dirFd, [[maybe_unused]] const std::string& text) {
#ifdef __linux__
  constexpr long kProcFs = 0x9fa0;
  struct statfs fs;
  return text.front() != '/' && ::fstatfs(dirFd, &fs) == 0 && fs.f_type == kProcFs;
#else
  return false;
#endif
}

// Walks `path` one name at a time, each folder held open, and follows the links on the way
// itself, each under the rule of MayFollow: nothing is resolved first and opened again by a
// path.
Landing Walk(const std::string& path) {
  Landing landing;
  std::vector<std::string> pending;
  PushNames(path, pending);
  const bool absolute = path.front() == '/';
  UniqueHandle dir = NativeAccess::Adopt(
      RetryOnInterrupt([&] { return ::open(absolute ? "/" : ".", kWalkFlags); }));
  std::string shown = absolute ? "/" : "";  // the path walked so far, as a message names it
  if (pending.empty()) landing.status = WriteStatus::kFolder;  // the root
  int links = 0;
  while (dir.valid() && !pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    const int dirFd = NativeAccess::Fd(dir);
    if (name == "." || name == "..") {
      if (last) {
        landing.status = WriteStatus::kFolder;
        return landing;
      }
      dir =
          NativeAccess::Adopt(RetryOnInterrupt([&] { return ::openat(dirFd, "..", kWalkFlags); }));
      shown = Join(shown, name);
      continue;
    }
    const std::string here = Join(shown, name);
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return landing;
      st.st_mode = 0;  // a new file
    }
    if (S_ISLNK(st.st_mode)) {
      struct stat folder;
      if (::fstat(dirFd, &folder) != 0) return landing;
      if (!MayFollow(st, folder)) {
        landing.status = WriteStatus::kLinkRefused;
        landing.link = here;
        return landing;
      }
      const std::optional<std::string> text = ReadLink(dirFd, name, st);
      if (!text || ++links > kMaxLinks) return landing;
      if (IsSystemLink(dirFd, *text)) {
        UniqueHandle object = NativeAccess::Adopt(RetryOnInterrupt(
            [&] { return ::openat(dirFd, name.c_str(), (kWalkFlags & ~O_DIRECTORY)); }));
        struct stat os;
        if (!object.valid() || ::fstat(NativeAccess::Fd(object), &os) != 0) return landing;
        if (S_ISDIR(os.st_mode)) {
          if (last) {
            landing.status = WriteStatus::kFolder;
            return landing;
          }
          dir = std::move(object);
          shown = here;
        } else if (last) {
          landing.status = WriteStatus::kOk;
          landing.object = std::move(object);
          return landing;
        } else {
          return landing;
        }
        continue;
      }
      if (text->front() == '/') {
        dir = NativeAccess::Adopt(RetryOnInterrupt([&] { return ::open("/", kWalkFlags); }));
        shown = "/";
      }
      // A relative link goes on from its own folder: `dir` and `shown` stay.
      PushNames(*text, pending);
      continue;
    }
    if (last) {
      landing.status = WriteStatus::kOk;
      landing.folder = std::move(dir);
      landing.name = name;
      return landing;
    }
    // Not a folder: the open fails, as the system's walk would.
    dir = NativeAccess::Adopt(
        RetryOnInterrupt([&] { return ::openat(dirFd, name.c_str(), kWalkFlags | O_NOFOLLOW); }));
    shown = here;
  }
  return landing;
}

// Writes `content` into `fd`, opened on a device or a pipe.
bool WriteInto(UniqueHandle file, std::string_view content) {
  if (!file.valid()) return false;
  struct stat st;
  // Anything swapped in for the device since it was looked up is left alone.
  if (::fstat(NativeAccess::Fd(file), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    return false;
  }
  const bool written = WriteAll(NativeAccess::Fd(file), content);
  return file.Reset() && written;
}

WriteResult Result(WriteStatus status) {
  WriteResult r;
  r.status = status;
  return r;
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                ReplaceSteps& steps) {
  if (NativePath(path) == nullptr) return Result(WriteStatus::kFailed);
  Landing landing = Walk(path);
  if (landing.status != WriteStatus::kOk) {
    WriteResult r = Result(landing.status);
    r.link = std::move(landing.link);
    return r;
  }
  constexpr int kWriteFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (landing.object.valid()) {
    // Opened again for writing through the process's own handle on it, never by a path.
    const std::string self = ProcSelfFd(NativeAccess::Fd(landing.object));
    UniqueHandle again =
        NativeAccess::Adopt(RetryOnInterrupt([&] { return ::open(self.c_str(), kWriteFlags); }));
    return Result(WriteInto(std::move(again), content) ? WriteStatus::kOk : WriteStatus::kFailed);
  }

  const int dirFd = NativeAccess::Fd(landing.folder);
  const std::string& name = landing.name;
  struct stat st;
  const bool exists = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Result(WriteStatus::kFolder);
  // A device or a pipe is written into: renaming a file over it would replace it. A link that
  // came since the walk is replaced itself, never written through.
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    return Result(WriteInto(NativeAccess::Adopt(RetryOnInterrupt([&] {
                              return ::openat(dirFd, name.c_str(), kWriteFlags | O_NOFOLLOW);
                            })),
                            content)
                      ? WriteStatus::kOk
                      : WriteStatus::kFailed);
  }
  const bool replacing = exists && S_ISREG(st.st_mode);
  if (replacing && IsReadOnly(st)) return Result(WriteStatus::kReadOnly);

  // The folder read as well, for its leftovers and its sync.
  Folder folder;
  NativeAccess::Handle(folder) = NativeAccess::Adopt(
      RetryOnInterrupt([&] { return ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  // 0666 lets the umask decide, as for any new file; a replaced file keeps its permissions.
  TemporaryFile temp = TemporaryFile::Create(folder, replacing ? (st.st_mode & 07777) : 0666);
  if (!temp.ok()) return Result(WriteStatus::kFailed);
  if (replacing && !temp.SetPermissions(st.st_mode & 07777)) return Result(WriteStatus::kFailed);
  // The data reaches the disk before the file takes the target's name, so that a crash leaves
  // the old file or the new one, never an empty one.
  if (!steps.Make(ReplaceStep::kWrite, [&] { return temp.Write(content); }) ||
      !steps.Make(ReplaceStep::kSyncContent, [&] { return temp.Sync(); })) {
    return Result(WriteStatus::kFailed);
  }
  CommitStatus commit = CommitStatus::kFailed;
  if (!steps.Make(ReplaceStep::kName, [&] {
        commit = temp.Commit(name, true);
        return commit == CommitStatus::kOk;
      })) {
    if (commit == CommitStatus::kTargetIsFolder) return Result(WriteStatus::kFolder);
    if (commit == CommitStatus::kTargetReadOnly) return Result(WriteStatus::kReadOnly);
    return Result(WriteStatus::kFailed);
  }
  // The new name is an entry of the folder: until the folder reaches the disk, a power cut may
  // bring back the old file, or none. A file system that cannot sync a folder (EINVAL) keeps its
  // entries by its own rules.
  const bool synced = steps.Make(ReplaceStep::kSyncFolder, [&] {
    return ::fsync(NativeAccess::Fd(folder)) == 0 || errno == EINVAL;
  });
  // A run killed while it wrote here may have left its file under a hidden name: the folder of a
  // report is small, and each run looks once.
  (void)RemoveStaleTemporaries(folder);
  return Result(synced ? WriteStatus::kOk : WriteStatus::kNotSynced);
}

OpenStatus OpenStatusFromError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:  // a part of the path is no folder: the file is not there either
      return OpenStatus::kNotFound;
    case EISDIR:
      return OpenStatus::kFolder;
    case EACCES:
    case EPERM:
      return OpenStatus::kAccessDenied;
    case ENXIO:  // a socket, or a device without its hardware
    case ENODEV:
      return OpenStatus::kNotRegular;
    default:
      return OpenStatus::kFailed;
  }
}

ReadFile::~ReadFile() { Close(); }

OpenStatus ReadFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return OpenStatus::kNotFound;
  // A NUL byte would end the name early: some other file would be read.
  if (NativePath(path) == nullptr) return OpenStatus::kFailed;
  // O_NONBLOCK: a pipe without a writer would hold the open for ever. O_NOCTTY: a terminal named
  // here must not become the process's controlling terminal.
  UniqueHandle file = NativeAccess::Adopt(RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
  if (!file.valid()) return OpenStatusFromError(errno);
  const int fd = NativeAccess::Fd(file);
  OpenStatus status = OpenStatus::kOk;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    status = OpenStatusFromError(errno);
  } else if (S_ISDIR(st.st_mode)) {
    status = OpenStatus::kFolder;
  } else if (!S_ISREG(st.st_mode)) {
    // A pipe would block the reads or end early, a device like /dev/zero never ends.
    status = OpenStatus::kNotRegular;
  } else {
    // The reads of a regular file are then plain blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      status = OpenStatusFromError(errno);
    }
  }
  if (status == OpenStatus::kOk) handle_ = std::move(file);
  return status;
}

long ReadFile::Read(char* buffer, std::size_t size) {
  if (!handle_.valid()) return -1;
  const int fd = NativeAccess::Fd(handle_);
  // Fill the whole request unless the data ends: the reader takes a short count as the end of the
  // data, and some file systems (procfs, network ones) may deliver less per call.
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, buffer + got, size - got); });
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

void ReadFile::Close() { (void)handle_.Reset(); }  // nothing written: a close error means nothing

}  // namespace quernel::platform
