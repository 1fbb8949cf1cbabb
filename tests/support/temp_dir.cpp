/*
 * Gives the tests temporary folders and file helpers that reach any path, including on Windows.
 * ScopedTempDir makes a randomly named folder under the system's temporary folder, and its
 * destructor removes the whole tree, read-only entries and trees too deep for full paths included.
 * On Windows the removal and the deep-chain helpers open each entry relative to its parent
 * folder's handle through NtCreateFile; on POSIX they use openat, fstatat and unlinkat on
 * descriptors. UTF-8 strings reach std::filesystem through U8Path, and reach the wide Windows API
 * through LongPath. SetAsideFile and SetAsideFolder move an existing entry away for a test's life
 * and restore it in their destructors, while the other functions read, stamp, mark and list files
 * for assertions.
 */
#include "tests/support/temp_dir.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winternl.h>
#undef DeleteFile
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/paths.h"
#include "platform/temp_file.h"
#include "tests/support/programmes_construits.h"

namespace fs = std::filesystem;

namespace quernel::test {

namespace {

// The UTF-8 names of the tests as the library's paths, and back: on Windows the library would
// read a plain string in the 8-bit code page.
fs::path U8Path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string Utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}
std::string GenericUtf8(const fs::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

#ifdef _WIN32

// Two calls: the first, with no buffer, returns the count of wide characters, and the second fills
// a string of that size. An empty input returns at once, because the call takes no zero length.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// Same two-call sizing as Wide, in the other direction.
std::string Narrow(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

// The long form of an absolute path, so that trees deeper than 260 characters are reached too.
std::wstring LongPath(const std::string& path) {
  std::wstring w = Wide(path);
  std::replace(w.begin(), w.end(), L'/', L'\\');
  // Slashes become backslashes first, because the prefixed form is taken literally. For example,
  // "C:/a/b" becomes "\\?\C:\a\b", "\\srv\share\x" becomes "\\?\UNC\srv\share\x", and a path that
  // already has the prefix is returned unchanged.
  if (w.rfind(L"\\\\?\\", 0) == 0) return w;
  if (w.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + w.substr(2);
  return L"\\\\?\\" + w;
}

// The test support's own way down a tree: each folder and file opened relative to the folder that
// holds it (NtCreateFile with the folder's handle as root), so that no path is built and no depth
// is out of reach; apart from the program's code under test.

// Owns one HANDLE of the system.
class Owned {
 public:
  // Both null and INVALID_HANDLE_VALUE are stored as null, so the single operator bool test covers
  // the failure values of CreateFileW and of NtCreateFile alike.
  explicit Owned(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Owned() {
    if (h_ != nullptr) CloseHandle(h_);
  }
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  // Closes the handle held before taking over the other; a self-move leaves the handle untouched.
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      if (h_ != nullptr) CloseHandle(h_);
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_;
};

// Opens or creates `name` inside the open folder `dir`, never through a link.
Owned OpenIn(HANDLE dir, std::wstring name, ACCESS_MASK access, ULONG disposition, ULONG options) {
  // UNICODE_STRING lengths are counted in bytes and need no terminator, so the buffer of `name` is
  // used as it stands. An empty name opens `dir` itself, which EmptyIn relies on.
  UNICODE_STRING counted;
  counted.Buffer = name.data();
  counted.Length = counted.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &counted, OBJ_CASE_INSENSITIVE, dir, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE h = nullptr;
  // FILE_OPEN_REPARSE_POINT opens a link rather than its target. FILE_OPEN_FOR_BACKUP_INTENT
  // allows folders to be opened, and the synchronous flags make reads and writes on the handle
  // blocking. All sharing modes are granted so that handles held elsewhere do not make the open
  // fail. A negative NTSTATUS is a failure.
  const NTSTATUS status = NtCreateFile(
      &h, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &object, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
      options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT |
          FILE_OPEN_FOR_BACKUP_INTENT,
      nullptr, 0);
  return Owned(status >= 0 ? h : nullptr);
}

// CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and
// FILE_FLAG_OPEN_REPARSE_POINT opens a linked folder as the link itself. `extra` adds rights such
// as DELETE, which RemoveDeep needs.
Owned OpenFolder(const std::wstring& longPath, ACCESS_MASK extra = 0) {
  return Owned(CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | extra,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr));
}

struct Entry {
  std::wstring name;
  DWORD attributes;
  // A junction or a symbolic link to a folder carries both bits. It counts as a file here, so the
  // walkers never descend through it and remove only the link.
  bool Folder() const {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  }
};

// The entries of the open folder `dir`, but "." and "..".
std::vector<Entry> EntriesOf(HANDLE dir) {
  std::vector<Entry> entries;
  std::vector<unsigned char> buffer(64 * 1024);
  // The first call uses the restart class, so the listing begins at the first entry even on a
  // handle that was listed before; later calls continue from there. The loop ends when a call
  // fails, which is how the end of the listing is reported.
  FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(dir, request, buffer.data(),
                                      static_cast<DWORD>(buffer.size()))) {
    request = FileIdBothDirectoryInfo;
    for (std::size_t pos = 0;;) {
      // Each buffer holds records of varying size chained by NextEntryOffset, which is 0 on the
      // last one. FileNameLength counts bytes, not characters.
      const auto* d = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + pos);
      std::wstring name(d->FileName, d->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") entries.push_back({std::move(name), d->FileAttributes});
      if (d->NextEntryOffset == 0) break;
      pos += d->NextEntryOffset;
    }
  }
  return entries;
}

// Removes what `h` is open on (with DELETE access) once it closes, read-only or not.
bool Unlink(HANDLE h) {
  // Read-only is cleared first because a read-only entry refuses the delete disposition, and the
  // result of that step is ignored. The disposition removes the entry when its last handle closes,
  // so the caller's Owned does the removal. A folder accepts it only once it is empty.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Moves the entry `name` of the open folder `from` into the open folder `into`, under a name of
// its own there.
bool MoveInto(HANDLE from, const std::wstring& name, HANDLE into) {
  // `counter` is shared by every call in the process. A rename that fails, for example because the
  // name is already taken in `into` (ReplaceIfExists is FALSE), is tried again with the next
  // number, up to 100 times.
  static unsigned counter = 0;
  const Owned h = OpenIn(from, name, DELETE, FILE_OPEN, 0);
  if (!h) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring to = L"quernel-test-moved-" + std::to_wstring(++counter);
    // FILE_RENAME_INFORMATION ends in a one-character FileName array, so the buffer is sized for
    // the struct plus the whole name. RootDirectory makes the new name relative to `into`, which
    // moves the entry across folders without building a path.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) +
                                      to.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = into;
    info->FileNameLength = static_cast<ULONG>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), info->FileName);
    IO_STATUS_BLOCK io{};
    if (NtSetInformationFile(h.get(), &io, info, static_cast<ULONG>(buffer.size()),
                             FileRenameInformation) >= 0) {
      return true;
    }
  }
  return false;
}

// Removes everything inside the open folder `dir`, read-only entries included, never through a
// link. The folders of each subfolder are first moved up into `dir`, so that nothing is removed
// or renamed deeper than two levels below it: wine removes and renames by the whole path, which
// its Unix side names only up to 4,096 bytes, and so a tree of any depth goes there too.
void EmptyIn(HANDLE dir) {
  // Each round takes a level off every chain of folders; a name that keeps coming back (a file
  // someone holds) ends it all the same.
  for (int round = 0; round < 100000; ++round) {
    // Counts the entries unlinked or moved this round; a round with none ends the loop.
    int done = 0;
    // Listed through a handle of its own each round: wine lists a handle's folder once, and a
    // second listing from the top gives nothing more.
    const Owned again = OpenIn(dir, L"", FILE_LIST_DIRECTORY, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!again) return;
    for (const Entry& e : EntriesOf(again.get())) {
      const Owned child = OpenIn(
          dir, e.name, DELETE | FILE_WRITE_ATTRIBUTES | (e.Folder() ? FILE_LIST_DIRECTORY : 0),
          FILE_OPEN, 0);
      if (!child) continue;
      // Example, with dir/a/b/c/f: round 1 moves b up as moved-1 and unlinks the now empty a;
      // round 2 moves c up out of moved-1 and unlinks it; round 3 unlinks f, then its folder;
      // round 4 finds nothing and returns.
      if (e.Folder()) {
        for (const Entry& g : EntriesOf(child.get())) {
          if (g.Folder()) {
            done += MoveInto(child.get(), g.name, dir) ? 1 : 0;
            continue;
          }
          const Owned file =
              OpenIn(child.get(), g.name, DELETE | FILE_WRITE_ATTRIBUTES, FILE_OPEN, 0);
          done += file && Unlink(file.get()) ? 1 : 0;
        }
      }
      // A file of `dir` is unlinked directly. A folder is unlinked only if the step above emptied
      // it; otherwise the call fails, adds nothing, and the folder waits for a later round.
      done += Unlink(child.get()) ? 1 : 0;
    }
    // Empty, or nothing more can go.
    if (done == 0) return;
  }
}

// Removes everything inside the folder `dir` (a long-form path) and the folder itself.
void RemoveDeep(const std::wstring& dir) {
  // Opened with DELETE so the root itself can be marked once it is empty; it goes when `d` closes
  // on return. When the folder cannot be opened, nothing is removed.
  const Owned d = OpenFolder(dir, DELETE | FILE_WRITE_ATTRIBUTES);
  if (!d) return;
  EmptyIn(d.get());
  Unlink(d.get());
}

#else

// Removes everything inside the open folder `dir` (which it closes), one level at a time.
void EmptyAt(int dir) {
  // fdopendir takes ownership of `dir`, so closedir at the end closes it; when fdopendir fails,
  // the descriptor is closed here instead.
  DIR* d = fdopendir(dir);
  if (d == nullptr) {
    close(dir);
    return;
  }
  // Names are gathered first and removed afterwards, so unlinking does not disturb readdir's
  // position in the listing.
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  for (const std::string& name : names) {
    struct stat st;
    // With AT_SYMLINK_NOFOLLOW a link to a folder is seen as a link, and unlinkat with flag 0
    // removes the link without following it.
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub >= 0) {
        // Owner access is restored before recursing, because a folder without write or search
        // permission refuses the removal of its entries. The recursion holds one descriptor for
        // each level of depth.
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
  // With O_NOFOLLOW a root that is a symbolic link fails to open, and rmdir does not remove
  // through a link either.
  const int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (dir >= 0) EmptyAt(dir);
  rmdir(root.c_str());
}

#endif

}  // namespace

// Each '/' becomes platform::kPathDelim; every other character, backslashes included, is left
// unchanged.
std::string WithDelims(std::string_view text) {
  std::string r(text);
  std::replace(r.begin(), r.end(), '/', platform::kPathDelim);
  return r;
}

bool RunningUnderWine() {
#ifdef _WIN32
  // Looks the wine_get_version export up in the loaded ntdll without calling it; its presence
  // alone is the answer.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

std::string TestProgram() { return QUERNEL_TEST_PROGRAM; }

std::string CliProgram() { return QUERNEL_CLI_EXE; }

std::string WindowProgram() { return QUERNEL_WINDOW_PROGRAM; }

// Returns "" on success and a message otherwise. `skip` is set only when links cannot be made on
// this machine, so the caller can skip the case instead of failing it.
std::string MakeLink(const std::string& target, const std::string& link, bool& skip) {
  skip = false;
#ifdef _WIN32
  if (RunningUnderWine()) {
    skip = true;
    return "wine cannot make symbolic links or junctions: this case runs on a real Windows";
  }
  // A relative target is read from the link's folder, as the system will read it.
  const fs::path where = U8Path(link).parent_path() / U8Path(target);
  std::error_code ec;
  // The folder flag has to be chosen when the link is created. A missing target makes a file link.
  const DWORD folder = fs::is_directory(U8Path(target).is_absolute() ? U8Path(target) : where, ec)
                           ? SYMBOLIC_LINK_FLAG_DIRECTORY
                           : 0;
  if (CreateSymbolicLinkW(LongPath(link).c_str(), Wide(target).c_str(),
                          folder | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return "";
  }
  if (GetLastError() == ERROR_PRIVILEGE_NOT_HELD) {
    skip = true;
    return "symbolic links need the developer mode or an administrator here";
  }
  return "CreateSymbolicLink failed for " + link + ": " + std::to_string(GetLastError());
#else
  if (symlink(target.c_str(), link.c_str()) == 0) return "";
  return "symlink failed for " + link + ": " + std::to_string(errno);
#endif
}

std::string WhyNoLinks() {
  // Probed once per process and kept in a function static: it links to a target that does not
  // exist, inside a throwaway folder. The message is kept only for a skip, so any other failure
  // leaves the result "".
  static const std::string why = [] {
    ScopedTempDir t;
    bool skip = false;
    const std::string r = MakeLink(t.Path("cible"), t.Path("lien"), skip);
    return skip ? r : std::string();
  }();
  return why;
}

ScopedTempDir::ScopedTempDir() {
  const fs::path base = fs::temp_directory_path();
  std::random_device random;
  // create_directory returns false when the name exists, so a clash draws two new random numbers
  // for the hex name. If no attempt in 100 succeeds, the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "quernel-test-" << std::hex << random() << random();
    std::error_code ec;
    if (fs::create_directory(base / name.str(), ec)) {
      path_ = Utf8(base / name.str());
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

ScopedTempDir::~ScopedTempDir() {
#ifdef _WIN32
  RemoveDeep(LongPath(path_));
#else
  std::error_code ec;
  // Tests leave read-only files behind; give owner-write back so the tree can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // chmod would follow a link and change its target, so links are passed over.
    if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(path_, ec);
  // A tree too deep for full paths goes one level at a time.
  if (ec) RemoveDeep(path_);
#endif
}

// Joins without checks; an empty `relative` yields path_ followed by the delimiter.
std::string ScopedTempDir::Path(std::string_view relative) const {
  return path_ + platform::kPathDelim + WithDelims(relative);
}

std::string ScopedTempDir::WriteFile(std::string_view relative, std::string_view content) {
  const std::string p = Path(relative);
  // Missing parent folders are created, and the throwing overload of create_directories reports
  // failures. An existing file is truncated.
  fs::create_directories(U8Path(p).parent_path());
  std::ofstream f(U8Path(p), std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string ScopedTempDir::MakeDir(std::string_view relative) {
  const std::string p = Path(relative);
  fs::create_directories(U8Path(p));
  return p;
}

void RemoveTree(const std::string& path) {
  // A missing path does nothing. On Windows a file loses read-only before deletion, and a folder
  // goes through RemoveDeep, which silently leaves behind what it cannot remove.
  if (!Exists(path)) return;
#ifdef _WIN32
  const std::wstring p = LongPath(path);
  const DWORD attr = GetFileAttributesW(p.c_str());
  if ((attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // The link itself, never what it leads to.
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0 ? !RemoveDirectoryW(p.c_str())
                                               : !DeleteFileW(p.c_str())) {
      throw std::runtime_error("cannot remove the link " + path);
    }
    return;
  }
  if ((attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(p.c_str());
    return;
  }
  RemoveDeep(p);
#else
  struct stat st;
  // lstat, so a link to a folder is unlinked as a link instead of being descended through.
  if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    unlink(path.c_str());  // a file, or a link itself, never what it leads to
    return;
  }
  RemoveDeep(path);
#endif
}

// Keeps the file's bytes in memory and removes it. The destructor removes whatever the test left
// at the path and writes the bytes back only if the file existed, so a path that was missing ends
// up missing again.
SetAsideFile::SetAsideFile(std::string path) : path_(std::move(path)) {
  existed_ = Exists(path_);
  if (!existed_) return;
  content_ = ReadFileBytes(path_);
  std::error_code ec;
  fs::remove(U8Path(path_), ec);
  if (ec) throw std::runtime_error("cannot set aside " + path_ + ": " + ec.message());
}

SetAsideFile::~SetAsideFile() {
  std::error_code ec;
  fs::remove(U8Path(path_), ec);
  if (existed_) std::ofstream(U8Path(path_), std::ios::binary | std::ios::trunc) << content_;
}

// Keeps a read handle open for the object's lifetime. On Windows every sharing mode is granted, so
// the file can still be written, renamed or deleted while it is held.
HeldFile::HeldFile(const std::string& path) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(LongPath(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + path);
  handle_ = reinterpret_cast<std::intptr_t>(h);
#else
  // O_CLOEXEC keeps the descriptor out of the programs that tests start while it is held.
  handle_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle_ < 0) throw std::runtime_error("cannot hold " + path);
#endif
}

HeldFile::~HeldFile() {
#ifdef _WIN32
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
  close(static_cast<int>(handle_));
#endif
}

// Rewinds to the start first, so each call reads the whole current content, 256 bytes at a time,
// until the end or an error.
std::string HeldFile::Content() {
  std::string content;
  char buf[256];
#ifdef _WIN32
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) content.append(buf, n);
#else
  const int fd = static_cast<int>(handle_);
  lseek(fd, 0, SEEK_SET);
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) content.append(buf, static_cast<std::size_t>(n));
#endif
  return content;
}

#ifdef _WIN32

bool WriteFileUtf16Name(const std::string& folder, const std::wstring& name,
                        std::string_view content) {
  // The name reaches the system exactly as given, with no UTF-8 round trip. Sharing is 0 while
  // writing. Returns false on an open failure or a short write.
  const HANDLE f = CreateFileW((LongPath(folder) + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size();
  CloseHandle(f);
  return ok;
}

std::string ReadFileUtf16Name(const std::string& folder, const std::wstring& name) {
  // Returns "" both for a file that cannot be opened and for an empty file.
  const HANDLE f = CreateFileW((LongPath(folder) + L"\\" + name).c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "";
  std::string content;
  char buf[256];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) content.append(buf, n);
  CloseHandle(f);
  return content;
}

bool ExistsUtf16Name(const std::string& folder, const std::wstring& name) {
  return GetFileAttributesW((LongPath(folder) + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

#endif

// An existing folder is renamed to a sibling with a random suffix. The destructor removes whatever
// the test put at the path and renames the original back; when nothing existed, aside_ stays empty
// and only the removal happens. Errors in the destructor are ignored.
SetAsideFolder::SetAsideFolder(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!fs::exists(U8Path(path_), ec)) return;
  aside_ = path_ + ".quernel-test-" + std::to_string(std::random_device{}());
  fs::rename(U8Path(path_), U8Path(aside_), ec);
  if (ec) throw std::runtime_error("cannot set aside " + path_ + ": " + ec.message());
}

SetAsideFolder::~SetAsideFolder() {
  std::error_code ec;
  fs::remove_all(U8Path(path_), ec);
  if (!aside_.empty()) fs::rename(U8Path(aside_), U8Path(path_), ec);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(U8Path(path), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Neither call follows a link, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
#ifdef _WIN32
  return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
#endif
}

void SetMTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
#ifdef _WIN32
  const HANDLE h =
      CreateFileW(LongPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  // Ticks are 100 ns units, so nanoseconds are truncated to hundreds; 250 ns adds 2 ticks. The
  // access time and the write time both get this value, and the creation time is left as it is.
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(seconds * 10000000 + nanoseconds / 100 + 116444736000000000);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  const BOOL ok = SetFileTime(h, nullptr, &ft, &ft);
  CloseHandle(h);
  if (!ok) throw std::runtime_error("SetFileTime failed on " + path);
#else
  struct timespec ts[2];
  ts[0].tv_sec = static_cast<time_t>(seconds);
  ts[0].tv_nsec = nanoseconds;
  ts[1] = ts[0];
  // Both the access time and the modification time are set; AT_SYMLINK_NOFOLLOW stamps a link
  // rather than its target.
  if (utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + path);
  }
#endif
}

long StoredNanoseconds(long nanoseconds) {
#ifdef _WIN32
  // Matches the truncation in SetMTime: 123456789 becomes 123456700 on Windows.
  return nanoseconds / 100 * 100;
#else
  return nanoseconds;
#endif
}

std::int64_t MTime(const std::string& path, long* nanoseconds) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(LongPath(path).c_str(), GetFileExInfoStandard, &data)) {
    throw std::runtime_error("no attributes for " + path);
  }
  const std::int64_t ticks =
      static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
          data.ftLastWriteTime.dwLowDateTime) -
      116444736000000000;
  std::int64_t seconds = ticks / 10000000;
  std::int64_t rest = ticks % 10000000;
  // Floors instead of truncating toward zero: ticks -1 gives seconds 0 and rest -1, which becomes
  // rest 9999999 and seconds -1, that is 999999900 ns.
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  if (nanoseconds) *nanoseconds = static_cast<long>(rest * 100);
  return seconds;
#else
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat failed on " + path);
  if (nanoseconds) *nanoseconds = st.st_mtim.tv_nsec;
  return st.st_mtim.tv_sec;
#endif
}

void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
  const std::wstring p = LongPath(path);
  const DWORD attr = GetFileAttributesW(p.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  DWORD changed = readOnly ? (attr | FILE_ATTRIBUTE_READONLY) : (attr & ~FILE_ATTRIBUTE_READONLY);
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is stripped from the mix and used only
  // when no other bit remains. For example, READONLY alone, with readOnly false, gives 0 and so
  // NORMAL.
  changed &= ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  if (!SetFileAttributesW(p.c_str(), changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed)) {
    throw std::runtime_error("SetFileAttributes failed on " + path);
  }
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed on " + path);
  // Only the owner's write bit changes, and all other mode bits are kept. stat follows links, so a
  // link's target is the one changed.
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod failed on " + path);
#endif
}

bool IsReadOnly(const std::string& path) {
#ifdef _WIN32
  const DWORD attr = GetFileAttributesW(LongPath(path).c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  return (attr & FILE_ATTRIBUTE_READONLY) != 0;
#else
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat failed on " + path);
  // Read-only here means the owner's write bit is clear.
  return (st.st_mode & S_IWUSR) == 0;
#endif
}

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path base = U8Path(root);
  // Directory links are not followed. An iterator error ends the listing quietly with what was
  // gathered so far.
  for (auto it = fs::recursive_directory_iterator(base, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = GenericUtf8(fs::relative(it->path(), base));
    // A link to a folder tests as a directory but gets no trailing "/", so it reads like a file
    // entry. The sort makes comparisons independent of the order the system lists in.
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
    // Only the last component of a file entry is tested: "a/b/n" tests "n".
    nom = nom.substr(nom.rfind('/') == std::string_view::npos ? 0 : nom.rfind('/') + 1);
    if (platform::IsTemporaryName(nom)) restes.push_back(e);
  }
  return restes;
}

#ifdef _WIN32

void MakeDeepChain(const std::string& root, int depth, const std::string& folder,
                   const std::string& file) {
  Owned dir = OpenFolder(LongPath(root));
  if (!dir) throw std::runtime_error("cannot open " + root);
  // Example, depth 3: root/folder/file holds "1", root/folder/folder/file holds "2", and so on.
  // Each level is opened through its parent's handle, so depth is not limited by path length.
  // Existing folders are reused and existing files are overwritten.
  for (int n = 1; n <= depth; ++n) {
    Owned next = OpenIn(dir.get(), Wide(folder), FILE_LIST_DIRECTORY | FILE_TRAVERSE, FILE_OPEN_IF,
                        FILE_DIRECTORY_FILE);
    if (!next) throw std::runtime_error("cannot create the folder of level " + std::to_string(n));
    // The move closes the parent's handle; only the current level stays open.
    dir = std::move(next);
    const Owned f = OpenIn(dir.get(), Wide(file), FILE_GENERIC_WRITE, FILE_OVERWRITE_IF,
                           FILE_NON_DIRECTORY_FILE);
    const std::string content = std::to_string(n);
    DWORD written = 0;
    if (!f ||
        !WriteFile(f.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                   nullptr) ||
        written != content.size()) {
      throw std::runtime_error("cannot write at level " + std::to_string(n));
    }
  }
}

namespace {

void DeepFilesOf(HANDLE dir, int level, std::vector<std::string>& out) {
  for (const Entry& e : EntriesOf(dir)) {
    // Links are left out entirely, whether they lead to files or folders.
    if ((e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    if (e.Folder()) {
      const Owned sub =
          OpenIn(dir, e.name, FILE_LIST_DIRECTORY | FILE_TRAVERSE, FILE_OPEN, FILE_DIRECTORY_FILE);
      if (sub) DeepFilesOf(sub.get(), level + 1, out);
      continue;
    }
    std::string content;
    const Owned f = OpenIn(dir, e.name, FILE_GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    char buf[256];
    DWORD n = 0;
    // Only the first read of up to 256 bytes is kept. An entry is recorded as
    // "level/name=content", so the chain above gives "1/file=1", "2/file=2".
    if (f && ReadFile(f.get(), buf, sizeof buf, &n, nullptr) && n > 0) content.assign(buf, n);
    out.push_back(std::to_string(level) + "/" + Narrow(e.name) + "=" + content);
  }
}

}  // namespace

std::vector<std::string> DeepFiles(const std::string& root) {
  std::vector<std::string> out;
  const Owned dir = OpenFolder(LongPath(root));
  if (dir) DeepFilesOf(dir.get(), 0, out);
  // The sort is lexical, so "10/..." comes before "2/...".
  std::sort(out.begin(), out.end());
  return out;
}

#else

void MakeDeepChain(const std::string& root, int depth, const std::string& folder,
                   const std::string& file) {
  int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw std::runtime_error("cannot open " + root);
  for (int n = 1; n <= depth; ++n) {
    // EEXIST is accepted, so a second call on the same root walks the existing chain and rewrites
    // its files.
    if (mkdirat(dir, folder.c_str(), 0755) != 0 && errno != EEXIST) {
      throw std::runtime_error("mkdirat failed at level " + std::to_string(n));
    }
    const int next = openat(dir, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The parent is closed before `next` is checked, so a failure leaks no descriptor.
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
    // A link is not a folder under AT_SYMLINK_NOFOLLOW, so it is listed as a file. The O_NOFOLLOW
    // open then fails, which records it as "level/name=".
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
  // Folders are walked only after the listing ends, each recursion owning its `sub` descriptor
  // while `d` stays open.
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

#endif

}  // namespace quernel::test
