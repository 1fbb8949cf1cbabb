#include "platform/paths.h"

namespace quernel::platform {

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
