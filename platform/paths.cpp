#include "platform/paths.h"

#include <vector>

namespace quernel::platform {

namespace {

// A byte between two parts of a path: '/' here, '\\' and '/' on Windows (where the drive's ':'
// belongs to the root, not to a part).
constexpr bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// How many bytes at the start of `path` make its root; 0 for a relative path.
std::size_t RootLength(std::string_view path) {
#ifdef _WIN32
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share: the server and the share together are the root.
    std::size_t i = 2;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (i < path.size()) ++i;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    return i;
  }
  return 0;
#else
  return !path.empty() && path[0] == '/' ? 1 : 0;
#endif
}

}  // namespace

bool IsAbsolutePath(std::string_view path) { return RootLength(path) > 0; }

std::string TidyPath(std::string_view path) {
  const std::size_t root = RootLength(path);
  std::string result(path.substr(0, root));
  for (char& c : result) {
    if (IsSeparator(c)) c = kPathDelim;
  }
  std::vector<std::string_view> parts;
  for (std::size_t i = root; i < path.size();) {
    std::size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) ++j;
    const std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root == 0) {
        parts.push_back(part);  // above where a relative path starts: kept
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  for (const std::string_view part : parts) {
    if (!result.empty() && result.back() != kPathDelim) result += kPathDelim;
    result += part;
  }
  return result.empty() ? std::string(".") : result;
}

bool IsRootPath(std::string_view path) {
  if (!IsAbsolutePath(path)) return false;
  const std::string tidy = TidyPath(path);
  return tidy.size() == RootLength(tidy);
}

std::string AppendPathDelim(const std::string& path) {
  if (path.empty() || path.back() == kPathDelim) return path;
  return path + kPathDelim;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string r;
  r.reserve(folder.size() + 1 + name.size());
  r += folder;
  if (!r.empty() && r.back() != kPathDelim) r += kPathDelim;
  r += name;
  return r;
}

std::string ExtractFileNameOnly(const std::string& path) {
  // The folder part ends at the last delimiter, the drive's ':' included where there are drives.
  const std::string_view nom = NamePart(path);
  const std::size_t point = nom.rfind('.');
  return std::string(point == std::string_view::npos ? nom : nom.substr(0, point));
}

}  // namespace quernel::platform
