#include <string>
#include <vector>

#include "platform/common/dirs_common.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Trims blanks (control bytes included) at both ends, makes the path absolute against the current
// folder of its drive, and resolves "." and ".." by text alone, so that ".." never goes through a
// link; "/" counts as "\" and doubled delimiters collapse. The result has no delimiter at its end
// but for a root ("C:\", "\\server\share\"); empty when it cannot be made.
std::string Tidy(const std::string& path) {
  std::size_t begin = 0;
  std::size_t end = path.size();
  while (begin < end && IsBlank(path[begin])) ++begin;
  while (end > begin && IsBlank(path[end - 1])) --end;
  if (begin == end) return "";
  const std::optional<std::wstring> full = NativePath(path.substr(begin, end - begin));
  if (!full) return "";
  std::string text = Narrow(*full);
  // The system's full path has resolved the parts already; the long prefix is put back by the
  // calls that take the result.
  std::string root;
  if (text.rfind("\\\\?\\UNC\\", 0) == 0) {
    const std::size_t server = text.find('\\', 8);
    const std::size_t share = server == std::string::npos ? server : text.find('\\', server + 1);
    root = "\\\\" + text.substr(8, share == std::string::npos ? share : share - 8) + "\\";
    text = share == std::string::npos ? "" : text.substr(share + 1);
  } else if (text.rfind("\\\\?\\", 0) == 0 && text.size() >= 6 && text[5] == ':') {
    root = text.substr(4, 2) + "\\";
    text = text.substr(6);
  } else {
    return "";  // a device, which is no folder to empty
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find_first_of("\\/", i);
    if (j == std::string::npos) j = text.size();
    const std::string part = text.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string result = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) result += '\\';
    result += parts[k];
  }
  return result;
}

}  // namespace

bool CreateDirUTF8(const std::string& path) {
  const std::optional<std::wstring> p = NativePath(path);
  return p && CreateDirectoryW(p->c_str(), nullptr) != 0;
}

bool DirectoryExistsUTF8(const std::string& path) {
  const std::optional<std::wstring> p = NativePath(path);
  if (!p) return false;
  return StatOfPath(*p, true).isDir;
}

bool ForceDirectories(const std::string& path) {
  if (!NativePath(path)) return false;
  if (DirectoryExistsUTF8(path)) return true;
  std::string_view rest = path;
  while (!rest.empty() && IsPathDelimiter(rest.back()) && rest.back() != ':') rest.remove_suffix(1);
  const std::string parent(FolderPart(rest));
  // A drive ("C:") or a root is there or not: nothing to create above it.
  if (!parent.empty() && parent.back() != ':' && !ForceDirectories(parent)) return false;
  // Someone else may create it at the same moment: what counts is that it exists afterwards.
  (void)CreateDirUTF8(path);
  return DirectoryExistsUTF8(path);
}

namespace internal {

std::string DeletionPath(const std::string& directoryName) {
  // A NUL byte would cut the name short and name another folder.
  if (!NativePath(directoryName)) return "";
  // A root has no name part, so no parent: refused by the deletion.
  return Tidy(directoryName);
}

}  // namespace internal

}  // namespace quernel::platform
