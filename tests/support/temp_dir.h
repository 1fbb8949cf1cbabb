// Test fixtures over a real temporary folder tree.
#ifndef QUERNEL_TESTS_SUPPORT_TEMP_DIR_H_
#define QUERNEL_TESTS_SUPPORT_TEMP_DIR_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/sortie.h"

namespace quernel::test {

// A fresh folder under the system's temporary folder, removed with its content on destruction.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The folder, without trailing delimiter.
  const std::string& path() const { return path_; }
  // path(), the platform's delimiter, and `relative` written with '/' (WithDelims).
  std::string Path(std::string_view relative) const;

  // Writes `content` to `relative`, creating the missing folders on the way. Returns its path.
  std::string WriteFile(std::string_view relative, std::string_view content = "");
  // Creates the folder `relative` with its missing parents. Returns its path.
  std::string MakeDir(std::string_view relative);

 private:
  std::string path_;
};

// `text` with every '/' turned into the platform's delimiter: the expected lines of tests that
// both systems run are written with '/'.
std::string WithDelims(std::string_view text);

// True when the tests run under wine, which cannot show every behaviour of Windows (links, the
// system's own refusals, path-length limits): such tests are skipped there, with the reason.
bool RunningUnderWine();

// The small program of the tests, built for the same system (tests/support/programme_test.cpp):
// what the tests start where they would otherwise need a shell. Its full path.
std::string TestProgram();

// quernel-cli as built beside the tests: its full path.
std::string CliProgram();

// The window's program as built beside the tests: its full path; empty when it is not built.
std::string WindowProgram();

// Makes `link` a symbolic link to `target`. Empty on success, else why not; `skip` tells that the
// system here cannot make links at all (wine; Windows without the right to), which is no fault.
std::string MakeLink(const std::string& target, const std::string& link, bool& skip);

// Empty when links can be made here; else why not (wine; Windows without the right to).
std::string WhyNoLinks();

// Skips a test that swaps links in, where no link can be made, with the reason.
#define QUERNEL_NEEDS_LINKS()                                       \
  do {                                                              \
    const std::string quernel_why_ = ::quernel::test::WhyNoLinks(); \
    if (!quernel_why_.empty()) GTEST_SKIP() << quernel_why_;        \
  } while (0)

// Makes a link for a test, or skips the test with the reason where links cannot be made.
#define QUERNEL_MAKE_LINK(target, link)                                                          \
  do {                                                                                           \
    bool quernel_skip_ = false;                                                                  \
    const std::string quernel_why_ = ::quernel::test::MakeLink((target), (link), quernel_skip_); \
    if (!quernel_why_.empty()) {                                                                 \
      if (quernel_skip_) GTEST_SKIP() << quernel_why_;                                           \
      FAIL() << quernel_why_;                                                                    \
    }                                                                                            \
  } while (0)

// Removes `path` with everything below it, read-only files included; nothing when it is missing.
// A link is removed itself, never what it leads to.
void RemoveTree(const std::string& path);

// Takes the file `path` away for the life of the object and then puts it back as it was (or
// removes what stands there when there was none): tests that make the programs write where they
// write for the user (the default report on Windows) leave the user's own file alone.
class SetAsideFile {
 public:
  explicit SetAsideFile(std::string path);
  ~SetAsideFile();
  SetAsideFile(const SetAsideFile&) = delete;
  SetAsideFile& operator=(const SetAsideFile&) = delete;

 private:
  std::string path_;
  bool existed_ = false;
  std::string content_;
};

// Holds the file `path` open for reading for the life of the object, as another program does
// (an indexer, an antivirus): letting others read, write and delete it meanwhile.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // What the file held holds, read through the open handle, whatever became of its name.
  std::string Content();

 private:
  std::intptr_t handle_;
};

#ifdef _WIN32
// The file `name` of the folder `folder`, the name given in UTF-16 as the system keeps it (a
// surrogate alone included), reached without any conversion of the program's: written with
// `content` (false when the system refuses the name), read ("" when missing), looked up.
bool WriteFileUtf16Name(const std::string& folder, const std::wstring& name,
                        std::string_view content);
std::string ReadFileUtf16Name(const std::string& folder, const std::wstring& name);
bool ExistsUtf16Name(const std::string& folder, const std::wstring& name);
#endif

// A folder of the user's (the history of the local application data on Windows, which no variable
// moves) renamed away for the life of the object, and brought back in place of what the test left.
class SetAsideFolder {
 public:
  explicit SetAsideFolder(std::string path);
  ~SetAsideFolder();
  SetAsideFolder(const SetAsideFolder&) = delete;
  SetAsideFolder& operator=(const SetAsideFolder&) = delete;

 private:
  std::string path_;
  std::string aside_;
};

// Whole content of a file; empty when it cannot be read (see Exists).
std::string ReadFileBytes(const std::string& path);
bool Exists(const std::string& path);
// Sets the modification time of `path` (seconds since the epoch plus nanoseconds); no link follow.
void SetMTime(const std::string& path, std::int64_t seconds, long nanoseconds = 0);
// The nanoseconds of a file time as the system keeps them: Windows counts in steps of 100.
long StoredNanoseconds(long nanoseconds);
// Modification time of `path` in seconds since the epoch, and its nanoseconds.
std::int64_t MTime(const std::string& path, long* nanoseconds = nullptr);
// Sets or clears the read-only attribute of `path` (on POSIX: clears or sets the owner-write bit).
void SetReadOnly(const std::string& path, bool readOnly);
// Whether `path` is read-only (on POSIX: its owner-write bit is clear).
bool IsReadOnly(const std::string& path);
// Paths of every entry below `root`, relative to it, written with '/' on every system, folders with
// a trailing '/', sorted.
std::vector<std::string> ListTree(const std::string& root);
// The entries of ListTree(root) named as a copy's temporary file: what a copy left behind.
std::vector<std::string> CopyLeftovers(const std::string& root);

// Creates below `root` a chain of `depth` folders, each named `folder` and holding a file named
// `file` with the content "n" for level n (1 for the first folder). Made one level at a time from
// open folders, so that no path needs to fit the system's limit on path length.
void MakeDeepChain(const std::string& root, int depth, const std::string& folder,
                   const std::string& file);
// The files below `root` at any depth with their content, as "level/name=content" where level
// counts the folders above the file; reached one level at a time like MakeDeepChain.
std::vector<std::string> DeepFiles(const std::string& root);

// An output list that keeps its lines, for the runner and the task steps.
class SortieMemoire : public ListeSortie {
 public:
  void Efface() override { lignes.clear(); }
  void Ajoute(const std::string& ligne) override { lignes.push_back(ligne); }
  int Nombre() const override { return static_cast<int>(lignes.size()); }
  void Remplace(int index, const std::string& ligne) override { lignes.at(index) = ligne; }
  void MontreMaintenant() override { montres.push_back(static_cast<int>(lignes.size())); }

  std::vector<std::string> lignes;
  // The number of lines at each show-now.
  std::vector<int> montres;
};

// A clock that stands still until it is moved.
class HorlogeFixe : public Horloge {
 public:
  explicit HorlogeFixe(std::int64_t depart) : secondes(depart) {}
  std::int64_t Maintenant() override { return secondes; }
  std::int64_t secondes;
};

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_TEMP_DIR_H_
