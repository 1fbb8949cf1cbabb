// The freedesktop.org trash. Each file is moved by one rename from its open folder into the
// open files/ folder of its file system's trash, after its .trashinfo has taken the name in
// info/ (created exclusively, so that two programs trashing at once never share a name).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"
#include "platform/trash.h"

namespace quernel::platform {

namespace {

// Percent-encoding of a path as the .trashinfo holds it: every byte but the unreserved ones and
// the delimiter, so that any name (blanks, accents, control bytes) reads back exactly.
std::string UrlEncoded(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string DeletionDate() {
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[32];
  // Only a year past 9999 could overflow the buffer; the date is then left empty, not garbled.
  if (strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0) return std::string();
  return text;
}

std::string Getenv(const char* name) {
  const char* v = getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// Where the home trash lives: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash. Empty when neither
// variable gives an absolute folder.
std::string HomeDataFolder() {
  std::string data = Getenv("XDG_DATA_HOME");
  if (!data.empty() && data.front() == '/') return data;
  const std::string home = Getenv("HOME");
  if (home.empty() || home.front() != '/') return "";
  return JoinPath(JoinPath(home, ".local"), "share");
}

// The highest folder of `path`'s ancestors on the device `dev`: the top of that mount.
std::string TopDirectory(const std::string& path, dev_t dev) {
  std::string top;
  std::string at = ContainingFolder(path);
  for (;;) {
    struct stat st;
    if (stat(at.c_str(), &st) != 0 || st.st_dev != dev) break;
    top = at;
    if (at == "/") break;
    const std::string up = ContainingFolder(at);
    if (up.empty() || up == at) break;
    at = up;
  }
  return top;
}

// The subfolder `name` of `parent`, made (mode 0700: a trash is its owner's alone) when missing,
// never a link in its place.
Folder OpenOrMake(const Folder& parent, const char* name) {
  if (!parent.ok()) return Folder();
  (void)mkdirat(NativeAccess::Fd(parent), name, 0700);
  return parent.OpenChild(name);
}

bool OwnedByUs(const Folder& f) {
  struct stat st;
  return f.ok() && fstat(NativeAccess::Fd(f), &st) == 0 && st.st_uid == geteuid();
}

bool IsStickyFolder(const Folder& top, const char* name) {
  struct stat st;
  return fstatat(NativeAccess::Fd(top), name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

// One trash, opened once for the run.
struct TrashPlace {
  Status failure;  // why this file system has no trash that may be used
  Folder files;
  Folder info;
  std::string path;    // the trash folder
  std::string topdir;  // empty for the home trash, whose info holds absolute paths
  std::mutex m;
  std::map<std::string, unsigned, std::less<>> next;  // the next number to try for a name
};

struct Trash::Impl {
  std::mutex m;
  std::map<dev_t, std::unique_ptr<TrashPlace>> places;

  TrashPlace& PlaceFor(dev_t dev, const std::string& path) {
    const std::lock_guard<std::mutex> lock(m);
    std::unique_ptr<TrashPlace>& p = places[dev];
    if (!p) p = Find(dev, path);
    return *p;
  }

  static bool Fill(TrashPlace& p, const Folder& trash, dev_t dev) {
    p.files = OpenOrMake(trash, "files");
    p.info = OpenOrMake(trash, "info");
    return p.files.ok() && p.info.ok() && p.files.StatSelf().device == dev &&
           p.info.StatSelf().device == dev;
  }

  static std::unique_ptr<TrashPlace> Find(dev_t dev, const std::string& path) {
    auto p = std::make_unique<TrashPlace>();
    // The home trash takes the files of its own file system.
    const std::string data = HomeDataFolder();
    if (!data.empty() && ForceDirectories(data)) {
      const Folder dataFolder = Folder::Open(data);
      if (dataFolder.ok() && dataFolder.StatSelf().device == dev) {
        const Folder trash = OpenOrMake(dataFolder, "Trash");
        if (Fill(*p, trash, dev)) {
          p->path = JoinPath(data, "Trash");
          return p;
        }
      }
    }
    // Another mount: its administrator's .Trash (sticky, not a link) with a folder per user,
    // else the user's own .Trash-$uid at its top.
    const std::string top = TopDirectory(path, dev);
    const Folder topFolder = top.empty() ? Folder() : Folder::Open(top);
    if (topFolder.ok() && topFolder.StatSelf().device == dev) {
      const std::string uid = std::to_string(geteuid());
      if (IsStickyFolder(topFolder, ".Trash")) {
        const Folder shared = topFolder.OpenChild(".Trash");
        const Folder mine = OpenOrMake(shared, uid.c_str());
        if (OwnedByUs(mine) && Fill(*p, mine, dev)) {
          p->path = JoinPath(JoinPath(top, ".Trash"), uid);
          p->topdir = top;
          return p;
        }
      }
      const std::string own = ".Trash-" + uid;
      const Folder mine = OpenOrMake(topFolder, own.c_str());
      if (OwnedByUs(mine) && Fill(*p, mine, dev)) {
        p->path = JoinPath(top, own);
        p->topdir = top;
        return p;
      }
    }
    p->files = Folder();
    p->info = Folder();
    p->failure = Status::Refused(Operation::kDeleteFile, "", ErrorKind::kNoTrash);
    return p;
  }
};

Trash::Trash() : impl_(std::make_unique<Impl>()) {}
Trash::~Trash() = default;

Status Trash::Send(const Folder& dir, const std::string& name, const std::string& given,
                   TrashedFile* out) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kDeleteFile, name, kind);
  };
  const char* n = NativeName(name);
  if (!NativeAccess::OnDisk(dir)) return refused(ErrorKind::kNotFound);
  if (n == nullptr) return refused(ErrorKind::kInvalidName);
  const int fd = NativeAccess::Fd(dir);
  struct stat st;
  if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return SystemError(Operation::kDeleteFile, name, errno);
  }
  if (S_ISDIR(st.st_mode)) return refused(ErrorKind::kIsFolder);
  // As a deletion: a read-only file stays, whoever runs.
  if (IsReadOnly(st)) return refused(ErrorKind::kReadOnlyFile);

  const std::string path = TidyPath(given, Tidy::kFull);
  TrashPlace& place = impl_->PlaceFor(st.st_dev, path);
  if (!place.failure.ok()) return place.failure.WithPath(name);

  std::string recorded = path;
  if (!place.topdir.empty() && place.topdir != "/" &&
      path.compare(0, place.topdir.size() + 1, place.topdir + "/") == 0) {
    recorded = path.substr(place.topdir.size() + 1);
  }
  const std::string info =
      "[Trash Info]\nPath=" + UrlEncoded(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
  const std::string_view whole(name);
  const std::size_t dot = whole.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = hasExtension ? whole.substr(0, dot) : whole;
  const std::string_view extension = hasExtension ? whole.substr(dot) : std::string_view();

  const int filesFd = NativeAccess::Fd(place.files);
  const int infoFd = NativeAccess::Fd(place.info);
  for (int attempt = 0; attempt < 100000; ++attempt) {
    // A name already used in this trash takes the next free number: "a.txt", "a.2.txt"... Each
    // name remembers where it got to, so that many files of one name do not try every number.
    unsigned number;
    {
      const std::lock_guard<std::mutex> lock(place.m);
      auto it = place.next.find(name);
      if (it == place.next.end()) it = place.next.emplace(name, 1).first;
      number = it->second++;
    }
    const std::string candidate =
        number == 1 ? name
                    : std::string(stem) + "." + std::to_string(number) + std::string(extension);
    const std::string infoName = candidate + ".trashinfo";
    const int ifd = RetryOnInterrupt([&] {
      return openat(infoFd, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0600);
    });
    if (ifd < 0) {
      if (errno == EEXIST) continue;
      if (errno == ENAMETOOLONG && candidate != name) continue;
      return SystemError(Operation::kDeleteFile, name, errno);
    }
    const ssize_t w = write(ifd, info.data(), info.size());
    const int writeError = errno;
    close(ifd);
    if (w != static_cast<ssize_t>(info.size())) {
      unlinkat(infoFd, infoName.c_str(), 0);
      return SystemError(Operation::kDeleteFile, name, w < 0 ? writeError : ENOSPC);
    }
    // The rename moves the name itself: a link goes as a link, and nothing is replaced.
    if (renameat2(fd, n, filesFd, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      if (out != nullptr) {
        *out = TrashedFile{path, JoinPath(JoinPath(place.path, "files"), candidate), place.path};
      }
      return Status::Ok();
    }
    const int e = errno;
    unlinkat(infoFd, infoName.c_str(), 0);
    if (e == EEXIST) continue;  // a file without its info in the trash: another name
    // Another file system after all (a bind mount of another folder): the file stays.
    if (e == EXDEV) return refused(ErrorKind::kNoTrash);
    return SystemError(Operation::kDeleteFile, name, e);
  }
  return refused(ErrorKind::kExists);
}

std::vector<Status> Trash::SendAll(const std::vector<TrashRequest>& requests,
                                   std::vector<TrashedFile>& out) {
  std::vector<Status> statuses;
  statuses.reserve(requests.size());
  for (const TrashRequest& r : requests) {
    TrashedFile f;
    statuses.push_back(Send(*r.dir, r.name, r.path, &f));
    if (statuses.back().ok()) out.push_back(std::move(f));
  }
  return statuses;
}

std::string TrashFolderFor(const std::string& given) {
  const std::string path = TidyPath(given, Tidy::kFull);
  // The nearest folder that exists tells the file system.
  std::string at = path;
  struct stat st;
  while (lstat(at.c_str(), &st) != 0) {
    const std::string up = ContainingFolder(at);
    if (up.empty() || up == at) return "";
    at = up;
  }
  const dev_t dev = st.st_dev;
  const std::string data = HomeDataFolder();
  if (!data.empty()) {
    std::string d = data;
    struct stat ds;
    while (stat(d.c_str(), &ds) != 0) {
      const std::string up = ContainingFolder(d);
      if (up.empty() || up == d) break;
      d = up;
    }
    if (stat(d.c_str(), &ds) == 0 && ds.st_dev == dev) return JoinPath(data, "Trash");
  }
  const std::string top = TopDirectory(JoinPath(at, "x"), dev);
  if (top.empty()) return "";
  const std::string uid = std::to_string(geteuid());
  const std::string shared = JoinPath(top, ".Trash");
  struct stat ts;
  if (lstat(shared.c_str(), &ts) == 0 && S_ISDIR(ts.st_mode) && (ts.st_mode & S_ISVTX) != 0) {
    return JoinPath(shared, uid);
  }
  return JoinPath(top, ".Trash-" + uid);
}

Status RestoreFromTrash(const TrashedFile& file) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kRestore, file.original, kind);
  };
  const std::string name(NamePart(file.trashPath));
  const std::string originalName(NamePart(file.original));
  if (NativeName(name) == nullptr || NativeName(originalName) == nullptr ||
      NativePath(file.trashPath) == nullptr || NativePath(file.original) == nullptr) {
    return refused(ErrorKind::kInvalidName);
  }
  const std::string filesPath = ContainingFolder(file.trashPath);
  const Folder files = Folder::Open(filesPath);
  struct stat st;
  if (!files.ok() ||
      fstatat(NativeAccess::Fd(files), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return refused(ErrorKind::kNotFound);
  }
  const std::string parentPath = ContainingFolder(file.original);
  // Checked before any folder is made, so that a refusal leaves nothing behind.
  struct stat there;
  if (lstat(file.original.c_str(), &there) == 0) return refused(ErrorKind::kExists);
  if (!ForceDirectories(parentPath)) return refused(ErrorKind::kNotFound);
  const Folder parent = Folder::Open(parentPath);
  if (!parent.ok()) return refused(ErrorKind::kNotFound);
  if (renameat2(NativeAccess::Fd(files), name.c_str(), NativeAccess::Fd(parent),
                originalName.c_str(), RENAME_NOREPLACE) != 0) {
    return SystemError(Operation::kRestore, file.original, errno);
  }
  // Its info goes with it; one left behind would only name a file the trash no longer holds.
  const Folder info = Folder::Open(JoinPath(ContainingFolder(filesPath), "info"));
  if (info.ok()) (void)unlinkat(NativeAccess::Fd(info), (name + ".trashinfo").c_str(), 0);
  return Status::Ok();
}

}  // namespace quernel::platform
