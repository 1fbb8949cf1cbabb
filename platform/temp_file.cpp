// What the temporary files of every system share: their ownership, their names, and the sweep
// of a folder.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/temp_file.h"

namespace quernel::platform {

namespace {

constexpr std::string_view kPrefix = ".quernel-tmp-";
// Earlier versions named the copies' temporary files so, and never locked them.
constexpr std::string_view kOldCopyPrefix = ".quernel-copie-";

}  // namespace

TemporaryFile::~TemporaryFile() { Discard(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : handle_(std::move(other.handle_)),
      dir_(std::exchange(other.dir_, nullptr)),
      name_(std::move(other.name_)) {
  other.name_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    handle_ = std::move(other.handle_);
    dir_ = std::exchange(other.dir_, nullptr);
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

bool IsTemporaryName(std::string_view name) {
  const auto tail = [&](std::string_view prefix, std::string_view allowed) {
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > 64) {
      return false;
    }
    return name.find_first_not_of(allowed, prefix.size()) == std::string_view::npos;
  };
  return tail(kPrefix, "0123456789abcdef-") || tail(kOldCopyPrefix, "0123456789-");
}

int RemoveStaleTemporaries(const Folder& dir) {
  std::vector<DirEntry> entries;
  if (!dir.Read(entries)) return 0;
  int removed = 0;
  for (const DirEntry& e : entries) {
    if (e.type == EntryType::File && IsTemporaryName(e.name) && RemoveStaleTemporary(dir, e.name)) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace quernel::platform
