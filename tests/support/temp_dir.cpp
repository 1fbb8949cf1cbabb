#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/temp_file.h"

namespace fs = std::filesystem;

namespace quernel::test {

namespace {

// Removes everything inside the open folder `dir` (which it closes), one level at a time.
void EmptyAt(int dir) {
  DIR* d = fdopendir(dir);
  if (d == nullptr) {
    close(dir);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub >= 0) {
        fchmod(sub, 0700);
        EmptyAt(sub);
      }
      unlinkat(dirfd(d), name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(dirfd(d), name.c_str(), 0);
    }
  }
  closedir(d);
}

void RemoveDeep(const std::string& root) {
  const int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (dir >= 0) EmptyAt(dir);
  rmdir(root.c_str());
}

}  // namespace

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
  // A tree too deep for full paths goes one level at a time.
  if (ec) RemoveDeep(path_);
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

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  RemoveDeep(path);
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

void MakeDeepChain(const std::string& root, int depth, const std::string& folder,
                   const std::string& file) {
  int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw std::runtime_error("cannot open " + root);
  for (int n = 1; n <= depth; ++n) {
    if (mkdirat(dir, folder.c_str(), 0755) != 0 && errno != EEXIST) {
      throw std::runtime_error("mkdirat failed at level " + std::to_string(n));
    }
    const int next = openat(dir, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    if (next < 0) throw std::runtime_error("openat failed at level " + std::to_string(n));
    dir = next;
    const int f = openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string content = std::to_string(n);
    const bool ok =
        f >= 0 && write(f, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    if (f >= 0) close(f);
    if (!ok) throw std::runtime_error("cannot write at level " + std::to_string(n));
  }
  close(dir);
}

namespace {

void DeepFilesOf(int dir, int level, std::vector<std::string>& out) {
  DIR* d = fdopendir(dir);
  if (d == nullptr) {
    close(dir);
    return;
  }
  std::vector<std::string> folders;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(name);
    } else {
      std::string content;
      const int f = openat(dirfd(d), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (f >= 0) {
        char buf[256];
        const ssize_t n = read(f, buf, sizeof buf);
        if (n > 0) content.assign(buf, static_cast<std::size_t>(n));
        close(f);
      }
      out.push_back(std::to_string(level) + "/" + name + "=" + content);
    }
  }
  for (const std::string& name : folders) {
    const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (sub >= 0) DeepFilesOf(sub, level + 1, out);
  }
  closedir(d);
}

}  // namespace

std::vector<std::string> DeepFiles(const std::string& root) {
  std::vector<std::string> out;
  const int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) DeepFilesOf(dir, 0, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quernel::test
