#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"
#include "platform/posix/read_only_posix.h"
#include "platform/temp_file.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace quernel::platform {

namespace {

bool WriteInPlace(const std::string& path, std::string_view content) {
  UniqueHandle file = NativeAccess::Adopt(
      RetryOnInterrupt([&] { return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); }));
  if (!file.valid()) return false;
  const bool written = WriteAll(NativeAccess::Fd(file), content);
  return file.Reset() && written;
}

// Where the bytes of `path` really go: a link to a file is written through, as a plain create
// would, so that the link stays a link.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (NativePath(path) == nullptr) return false;
  const std::string target = ResolveTarget(path);

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  // A device or a pipe is written into: renaming a file over it would replace it.
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, content);
  if (exists && IsReadOnly(st)) return false;

  const Folder folder = Folder::Open(ContainingFolder(target));
  const std::string name(NamePart(target));
  // 0666 lets the umask decide, as for any new file; a replaced file keeps its permissions.
  TemporaryFile temp = TemporaryFile::Create(folder, exists ? (st.st_mode & 07777) : 0666);
  if (!temp.ok()) return false;
  if (exists && !temp.SetPermissions(st.st_mode & 07777)) return false;
  // The data reaches the disk before the file takes the target's name, so that a crash leaves
  // the old file or the new one, never an empty one.
  if (!temp.Write(content) || !temp.Sync()) return false;
  if (temp.Commit(name, true) != CommitStatus::kOk) return false;
  // A run killed while it wrote here may have left its file under a hidden name: the folder of a
  // report is small, and each run looks once.
  (void)RemoveStaleTemporaries(folder);
  return true;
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
