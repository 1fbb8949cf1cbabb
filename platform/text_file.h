// Whole-file writes and block reads for the text channels.
#ifndef QUERNEL_PLATFORM_TEXT_FILE_H_
#define QUERNEL_PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace quernel::platform {

// Why a whole-file write did not happen.
enum class WriteStatus {
  kOk,
  // A link on the path belongs to another user and lies in a folder that everyone may write to
  // and whose sticky bit protects its entries (a system's temporary folder): the system itself
  // refuses to follow such a link, and so does the write. Nothing was written.
  kLinkRefused,
  kFolder,     // the path names a folder
  kReadOnly,   // a read-only file stands under the name
  kNotSynced,  // the file has its name, but the system did not confirm its folder is on the disk
  kFailed,     // a folder of the path is missing, the disk is full, the system refused
};

struct WriteResult {
  WriteStatus status = WriteStatus::kFailed;
  std::string link;  // kLinkRefused: the link refused, as the path leads to it
  explicit operator bool() const { return status == WriteStatus::kOk; }
};

// The steps by which a new file replaces another for good, in the order they are made. The
// system's form makes each one as it comes; a test passes a form that records them or refuses
// one. Each step is one call of the system.
enum class ReplaceStep {
  kWrite,        // the bytes go to the new file, which has no name of its own yet
  kSyncContent,  // they reach the disk (fsync; FlushFileBuffers)
  kName,         // the file takes its name: a rename (on Windows, written through to the disk)
  kSyncFolder,   // the folder's new entry reaches the disk (POSIX: fsync of the folder)
};

class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  // Makes `step` through `make`, the system's call; true when it succeeded.
  virtual bool Make([[maybe_unused]] ReplaceStep step, const std::function<bool()>& make) {
    return make();
  }
};

// The steps made as they come.
ReplaceSteps& SystemReplaceSteps();

// Replaces `path` by `content`, all or nothing: the bytes go to a temporary file beside the target,
// reach the disk, and only then take its name; the folder is synced after. On failure the previous
// file is left as it was and the temporary file is removed.
// A link on the way (the file's own name, a folder of the path, each link of a chain) is followed
// only where the system's protection of links in shared folders would follow it: the link is the
// user's own (effective user), or its folder is not both sticky and writable by everyone, or the
// folder's owner owns the link. A link followed keeps being a link: its target is replaced. A
// device or a pipe is written into, never replaced.
[[nodiscard]] WriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                              ReplaceSteps& steps = SystemReplaceSteps());

// Why a file could not be opened for reading.
enum class OpenStatus {
  kOk,
  kNotFound,      // no such file, or an empty name
  kFolder,        // a folder
  kNotRegular,    // a pipe, a device or a socket: anything but a regular file
  kAccessDenied,  // the system refused access
  kFailed,        // any other failure
};

// What the system's error code `error`, from an open for reading, means.
OpenStatus OpenStatusFromError(int error);

// A file opened for reading; closed by Close() or the destructor.
class ReadFile {
 public:
  ReadFile() = default;
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // Opens an existing regular file for reading. Anything else is refused at once, without
  // waiting for a pipe's writer or reading a device.
  [[nodiscard]] OpenStatus Open(const std::string& path);
  // Reads up to `size` bytes; the count read, 0 at the end, -1 on failure.
  long Read(char* buffer, std::size_t size);
  void Close();
  bool IsOpen() const { return handle_.valid(); }

 private:
  friend struct NativeAccess;
  UniqueHandle handle_;
};

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TEXT_FILE_H_
