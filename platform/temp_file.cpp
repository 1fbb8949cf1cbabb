// What the temporary files of every system share: their ownership, their names, and the sweep
// of a folder.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/temp_file_common.h"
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

namespace internal {

std::string HiddenTemporaryName() {
  static std::atomic<unsigned> counter{0};
  // The clock only spreads the names of processes that got the same number one after the other.
  const auto ticks =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char name[64];
  (void)std::snprintf(name, sizeof name, "%.*s%llu-%x-%llx", static_cast<int>(kPrefix.size()),
                      kPrefix.data(), static_cast<unsigned long long>(ProcessNumber()),
                      counter.fetch_add(1, std::memory_order_relaxed), ticks & 0xfffffULL);
  return name;
}

}  // namespace internal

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
