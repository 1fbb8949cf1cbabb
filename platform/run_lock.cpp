#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/run_lock.h"

namespace quernel::platform {

namespace {

constexpr std::size_t kShownMax = 40;

// FNV-1a, 64 bits: no secret to keep, only lists to tell apart; two keys of one user's lists
// meeting by chance is out of reach.
std::uint64_t Digest(std::string_view text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

std::string LockFileName(const std::string& key) {
  // The key's last name: its path's, or the favourite's after its prefix.
  std::string_view last = NamePart(key);
  if (const std::size_t colon = last.rfind(':'); colon != std::string_view::npos) {
    last.remove_prefix(colon + 1);
  }
  std::string shown;
  for (const char c : last) {
    if (shown.size() == kShownMax) break;
    // One '_' for a character beyond ASCII, not one for each of its bytes.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    shown += safe ? c : '_';
  }
  char digest[24];
  (void)std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(Digest(key)));
  return shown + "-" + digest + ".lock";
}

}  // namespace quernel::platform
