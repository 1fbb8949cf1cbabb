#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/temp_file.h"

namespace fs = std::filesystem;

namespace quernel::test {

ScopedTempDir::ScopedTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "quernel-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // Tests leave read-only files behind; give owner-write back so the tree can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(path_, ec);
}

std::string ScopedTempDir::Path(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string ScopedTempDir::WriteFile(std::string_view relative, std::string_view content) {
  const std::string p = Path(relative);
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string ScopedTempDir::MakeDir(std::string_view relative) {
  const std::string p = Path(relative);
  fs::create_directories(p);
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void SetMTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
  struct timespec ts[2];
  ts[0].tv_sec = static_cast<time_t>(seconds);
  ts[0].tv_nsec = nanoseconds;
  ts[1] = ts[0];
  if (utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + path);
  }
}

std::int64_t MTime(const std::string& path, long* nanoseconds) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat failed on " + path);
  if (nanoseconds) *nanoseconds = st.st_mtim.tv_nsec;
  return st.st_mtim.tv_sec;
}

void SetReadOnly(const std::string& path, bool readOnly) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed on " + path);
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod failed on " + path);
}

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> CopyLeftovers(const std::string& root) {
  std::vector<std::string> restes;
  for (const std::string& e : ListTree(root)) {
    std::string_view nom = e;
    if (!nom.empty() && nom.back() == '/') continue;
    nom = nom.substr(nom.rfind('/') == std::string_view::npos ? 0 : nom.rfind('/') + 1);
    if (platform::IsTemporaryName(nom)) restes.push_back(e);
  }
  return restes;
}

}  // namespace quernel::test
