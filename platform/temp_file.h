// New files that get their name only once they are whole. Where the system allows it a file has
// no name at all until then; elsewhere it has a hidden temporary name, held under a lock for as
// long as its writer lives, so that a later run can tell a leftover from a file being written.
#ifndef QUERNEL_PLATFORM_TEMP_FILE_H_
#define QUERNEL_PLATFORM_TEMP_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder.h"
#include "platform/handle.h"

namespace quernel::platform {

// Why a temporary file could not take its name.
enum class CommitStatus {
  kOk,
  kTargetIsFolder,  // a folder stands under that name
  kTargetReadOnly,  // a read-only file stands under that name
  kTargetExists,    // something stands there and replacing was not asked for
  kFailed,          // the system refused
};

class TemporaryFile {
 public:
  TemporaryFile() = default;
  // Discards the file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // A new file in `dir`, open for writing, with the permission bits `mode` (the umask applies).
  // `named` gives it a hidden name even where the system could do without. `dir` must be open on
  // the disk: a folder of another form of the file system gives no file.
  [[nodiscard]] static TemporaryFile Create(const Folder& dir, std::uint32_t mode = 0666,
                                            bool named = false);
  // The file keeps `dir` until it takes its name: a folder that ends with the call would leave
  // it pointing at nothing.
  static TemporaryFile Create(const Folder&& dir, std::uint32_t mode = 0666,
                              bool named = false) = delete;

  bool ok() const { return handle_.valid(); }
  // Writes every byte of `data` at the end of what was written.
  [[nodiscard]] bool Write(std::string_view data);
  // Gives the file the modification time of `seconds` and `nanoseconds`.
  [[nodiscard]] bool SetModificationTime(std::int64_t seconds, std::int64_t nanoseconds);
  // Sets the permission bits exactly, whatever the umask.
  [[nodiscard]] bool SetPermissions(std::uint32_t mode);
  // Makes the content durable before the file takes its name.
  [[nodiscard]] bool Sync();
  // Gives the file the name `name` in its folder. With `replace`, a file of that name is
  // replaced in one step (never a folder, never a read-only file); without, it is left alone.
  // Closes the file either way; a failure discards it.
  [[nodiscard]] CommitStatus Commit(const std::string& name, bool replace);
  // Closes and removes the file now.
  void Discard();

 private:
  friend struct NativeAccess;
  UniqueHandle handle_;
  const Folder* dir_ = nullptr;
  std::string name_;  // its hidden name; empty while it has none
};

// True for the names our temporary files take, of this version and of earlier ones.
bool IsTemporaryName(std::string_view name);

// Removes the temporary file `name` of `dir` when no living writer holds it. True when removed.
bool RemoveStaleTemporary(const Folder& dir, const std::string& name);

// True when RemoveStaleTemporary would remove `name` of `dir` now; nothing is removed.
bool IsStaleTemporary(const Folder& dir, const std::string& name);

// Removes every stale temporary file of `dir`; the count removed.
int RemoveStaleTemporaries(const Folder& dir);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_TEMP_FILE_H_
