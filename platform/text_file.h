// Whole-file writes and block reads for the text channels.
#ifndef QUERNEL_PLATFORM_TEXT_FILE_H_
#define QUERNEL_PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace quernel::platform {

// Replaces `path` by `content`, all or nothing: the bytes go to a temporary file beside the target,
// which is renamed over it only when every byte was written. On failure the previous file is left
// as it was and the temporary file is removed. True on success.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view content);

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
