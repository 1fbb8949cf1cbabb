#include "platform/paths.h"

#include <vector>

#include "platform/blanks.h"
#include "platform/common/paths_common.h"

namespace quernel::platform {

namespace {

// The start of a path that names where it begins: its length, and whether it names a place of
// its own or one that depends on where the program runs.
struct Root {
  std::size_t length = 0;
  bool absolute = false;
};

Root RootOf(std::string_view path) {
#ifdef _WIN32
  const std::size_t n = path.size();
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The end of the part that starts at `i`, and the start of the next one.
  const auto partEnd = [&](std::size_t i) {
    while (i < n && !IsPathSeparator(path[i])) ++i;
    return i;
  };
  const auto next = [&](std::size_t i) { return i < n ? i + 1 : i; };
  if (n >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    if (n >= 4 && (path[2] == '?' || path[2] == '.') && IsPathSeparator(path[3])) {
      // The long and device forms: \\?\C:\ (the drive's root), \\?\UNC\server\share.
      const std::size_t end = partEnd(4);
      const std::string_view first = path.substr(4, end - 4);
      if (first.size() == 3 && (first[0] | 0x20) == 'u' && (first[1] | 0x20) == 'n' &&
          (first[2] | 0x20) == 'c') {
        return {partEnd(next(partEnd(next(end)))), true};
      }
      const bool drive = first.size() == 2 && letter(first[0]) && first[1] == ':';
      return {drive && end < n ? end + 1 : end, true};
    }
    // \\server\share: the server and the share together are the root.
    return {partEnd(next(partEnd(2))), true};
  }
  if (n >= 2 && letter(path[0]) && path[1] == ':') {
    // "C:" alone is drive C's current folder, which depends on the run.
    return n >= 3 && IsPathSeparator(path[2]) ? Root{3, true} : Root{2, false};
  }
  // The root of the current drive: a root, but of the drive the run is on.
  if (n >= 1 && IsPathSeparator(path[0])) return {1, false};
  return {};
#else
  return !path.empty() && path[0] == '/' ? Root{1, true} : Root{};
#endif
}

// TidyPath's kText.
std::string TidyText(std::string_view path) {
  const Root root = RootOf(path);
  std::string result(path.substr(0, root.length));
  for (char& c : result) {
    if (IsPathSeparator(c)) c = kPathDelim;
  }
  // A ".." above a root goes nowhere; above where a relative path starts (on Windows, also a
  // drive's current folder, "C:..") it is kept.
  const bool climbsAbove = root.length == 0 || (!root.absolute && !IsPathSeparator(result.back()));
  std::vector<std::string_view> parts;
  for (std::size_t i = root.length; i < path.size();) {
    std::size_t j = i;
    while (j < path.size() && !IsPathSeparator(path[j])) ++j;
    const std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (climbsAbove) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  // A share's root ("\\server\share") takes a delimiter before its first part; "C:" takes none.
  bool delimiter = root.absolute && result.back() != kPathDelim;
  for (const std::string_view part : parts) {
    if (delimiter) result += kPathDelim;
    result += part;
    delimiter = true;
  }
  return result.empty() ? std::string(".") : result;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) { return RootOf(path).absolute; }

std::size_t RootLength(std::string_view path) { return RootOf(path).length; }

std::string TidyPath(std::string_view path, Tidy mode) {
  if (mode == Tidy::kText) return TidyText(path);
  // A NUL byte would end the name for the system, which would then act on another folder; one at
  // an end would be trimmed away as white space, and so is looked for first.
  if (path.find('\0') != std::string_view::npos) return "";
  std::size_t begin = 0;
  std::size_t end = path.size();
  while (begin < end && IsWhiteSpace(path[begin])) ++begin;
  while (end > begin && IsWhiteSpace(path[end - 1])) --end;
  const std::string_view trimmed = path.substr(begin, end - begin);
  if (trimmed.empty()) return "";
  const std::string full = internal::FullPath(std::string(trimmed));
  return full.empty() ? "" : TidyText(full);
}

bool IsRootPath(std::string_view path) {
  if (!IsAbsolutePath(path)) return false;
  const std::string tidy = TidyPath(path);
  return tidy.size() == RootOf(tidy).length;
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
  // On Windows a '/' stays in the name here: only the backslash and the ':' end the folder part.
#ifdef _WIN32
  const std::size_t fin = path.find_last_of("\\:");
  const std::string_view nom =
      fin == std::string::npos ? std::string_view(path) : std::string_view(path).substr(fin + 1);
#else
  const std::string_view nom = NamePart(path);
#endif
  const std::size_t point = nom.rfind('.');
  return std::string(point == std::string_view::npos ? nom : nom.substr(0, point));
}

}  // namespace quernel::platform
