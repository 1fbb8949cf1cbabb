#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/temp_file_common.h"
#include "platform/temp_file.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// Folders already rid of their leftovers by this process: once each is enough.
bool FirstVisit(const Folder& dir) {
  static std::mutex m;
  static std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  const FileStat s = dir.StatSelf();
  std::lock_guard<std::mutex> lock(m);
  return seen.insert({s.device, s.inode}).second;
}

// What stands under `name` and may not be replaced.
CommitStatus Refusal(const Folder& dir, const std::string& name) {
  const FileStat s = dir.Stat(name, false);
  if (!s.exists) return CommitStatus::kOk;
  if (s.isDir) return CommitStatus::kTargetIsFolder;
  if (s.readOnly) return CommitStatus::kTargetReadOnly;
  return CommitStatus::kOk;
}

bool SetAttributes(HANDLE h, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // zero times leave the times as they are
  basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace

std::uint64_t internal::ProcessNumber() { return GetCurrentProcessId(); }

TemporaryFile TemporaryFile::Create(const Folder& dir, std::uint32_t mode, bool /*named*/) {
  TemporaryFile t;
  if (!NativeAccess::OnDisk(dir)) return t;
  // A temporary file always has a name here: its leftovers in this folder go first.
  if (FirstVisit(dir)) RemoveStaleTemporaries(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = internal::HiddenTemporaryName();
    // Held without delete sharing for as long as it is open: a cleaner cannot remove the file of
    // a living writer, and a dead writer's handle is gone with it. DELETE access lets the file be
    // renamed and discarded through this handle.
    UniqueHandle h =
        OpenInFolder(dir, name,
                     ChildOpen{FILE_GENERIC_WRITE | DELETE, FILE_SHARE_READ, FILE_CREATE,
                               FILE_NON_DIRECTORY_FILE, FILE_ATTRIBUTE_HIDDEN});
    if (h.valid()) {
      t.handle_ = std::move(h);
      t.dir_ = &dir;
      t.name_ = std::move(name);
      // Owner-write clear: the new file is read-only once named, as the POSIX bits would say.
      if ((mode & 0200) == 0 && !t.SetPermissions(mode)) t.Discard();
      return t;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return t;
}

bool TemporaryFile::Write(std::string_view data) {
  if (!ok()) return false;
  while (!data.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(NativeAccess::Get(handle_), data.data(), piece, &written, nullptr) ||
        written == 0) {
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

bool TemporaryFile::SetModificationTime(std::int64_t seconds, std::int64_t nanoseconds) {
  if (!ok()) return false;
  const FILETIME ft = SecondsToFileTime(seconds, nanoseconds);
  return SetFileTime(NativeAccess::Get(handle_), nullptr, nullptr, &ft) != 0;
}

bool TemporaryFile::SetPermissions(std::uint32_t mode) {
  if (!ok()) return false;
  // Windows keeps one bit of them: the read-only attribute, which the owner-write bit stands for.
  // Writes through the open handle go on; the attribute only refuses later opens for writing.
  DWORD attributes = AttributesOf(NativeAccess::Get(handle_));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  attributes = (mode & 0200) == 0 ? (attributes | FILE_ATTRIBUTE_READONLY)
                                  : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return SetAttributes(NativeAccess::Get(handle_), attributes);
}

bool TemporaryFile::Sync() { return ok() && FlushFileBuffers(NativeAccess::Get(handle_)) != 0; }

CommitStatus TemporaryFile::Commit(const std::string& name, bool replace) {
  if (!ok() || dir_ == nullptr || !IsOneName(name)) {
    Discard();
    return CommitStatus::kFailed;
  }
  const auto fail = [&](CommitStatus status) {
    Discard();
    return status;
  };
  const HANDLE h = NativeAccess::Get(handle_);
  // The system replaces a read-only file all the same through a rename: refused here first.
  if (replace) {
    const CommitStatus refusal = Refusal(*dir_, name);
    if (refusal != CommitStatus::kOk) return fail(refusal);
  }
  // The file shows under its name as an ordinary file: no longer hidden, read-only if it was made
  // so.
  const DWORD attributes = AttributesOf(h);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !SetAttributes(
          h, (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NORMAL)) |
                 FILE_ATTRIBUTE_ARCHIVE)) {
    return fail(CommitStatus::kFailed);
  }
  // Through the handle itself, so that nothing can take the file away between its last write
  // and its naming; into the folder held, whatever became of its path.
  const DWORD error = RenameInto(h, *dir_, name, replace);
  if (error != 0) {
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      return fail(replace ? CommitStatus::kFailed : CommitStatus::kTargetExists);
    }
    // Refused by the system after all (a folder or a read-only file that came meanwhile).
    const CommitStatus refusal = Refusal(*dir_, name);
    return fail(refusal != CommitStatus::kOk ? refusal : CommitStatus::kFailed);
  }
  name_.clear();
  dir_ = nullptr;
  return handle_.Reset() ? CommitStatus::kOk : CommitStatus::kFailed;
}

void TemporaryFile::Discard() {
  // Removed through its own handle: no other file of that name can be hit.
  if (handle_.valid() && !name_.empty()) {
    SetAttributes(NativeAccess::Get(handle_), FILE_ATTRIBUTE_HIDDEN);
    DeleteThroughHandle(NativeAccess::Get(handle_));
  }
  name_.clear();
  dir_ = nullptr;
  (void)handle_.Reset();  // the content is dropped: a write error no longer matters
}

namespace {

// Whether `name` of `dir` is a temporary file that no living writer holds; removed when asked.
bool Stale(const Folder& dir, const std::string& name, bool remove) {
  if (!NativeAccess::OnDisk(dir) || !IsTemporaryName(name)) return false;
  // A living writer shares no delete access: the open fails while it holds the file.
  const UniqueHandle h =
      OpenInFolder(dir, name,
                   ChildOpen{DELETE | FILE_WRITE_ATTRIBUTES, kAllSharing, FILE_OPEN,
                             FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT});
  if (!h.valid()) return false;
  const FileStat s = StatOfHandle(NativeAccess::Get(h));
  if (!s.exists || !s.isRegular) return false;
  if (!remove) return true;
  // A leftover committed read-only by a killed run cannot be removed until that is cleared.
  if (s.readOnly && !SetAttributes(NativeAccess::Get(h), FILE_ATTRIBUTE_HIDDEN)) return false;
  return DeleteThroughHandle(NativeAccess::Get(h));
}

}  // namespace

bool RemoveStaleTemporary(const Folder& dir, const std::string& name) {
  return Stale(dir, name, true);
}

bool IsStaleTemporary(const Folder& dir, const std::string& name) {
  return Stale(dir, name, false);
}

}  // namespace quernel::platform
