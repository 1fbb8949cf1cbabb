#include "platform/dirs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::Exists;
using test::ListTree;
using test::ScopedTempDir;
using test::SetReadOnly;

namespace fs = std::filesystem;

fs::path U8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

// The names of a folder in the order the file system lists them.
std::vector<std::string> OrdreDuSysteme(const std::string& dossier) {
  std::vector<std::string> noms;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(U8(dossier), ec)) {
    const std::u8string nom = e.path().filename().u8string();
    noms.emplace_back(nom.begin(), nom.end());
  }
  return noms;
}

// Runs the test body with the current folder set to `dossier`, then restores it.
class DossierCourant {
 public:
  explicit DossierCourant(const std::string& dossier) : ancien_(fs::current_path()) {
    fs::current_path(U8(dossier));
  }
  ~DossierCourant() { fs::current_path(ancien_); }

 private:
  fs::path ancien_;
};

TEST(CreateDirTest, CreatesOneLevelOnly) {
  ScopedTempDir t;
  EXPECT_TRUE(CreateDirUTF8(t.Path("neuf")));
  EXPECT_TRUE(DirectoryExistsUTF8(t.Path("neuf")));
  EXPECT_TRUE(CreateDirUTF8(t.Path("Tâches é")));
  EXPECT_TRUE(DirectoryExistsUTF8(t.Path("Tâches é")));

  t.WriteFile("fichier");
  struct Cas {
    std::string chemin;
    const char* pourquoi;
  };
  const Cas refus[] = {
      {t.Path("neuf"), "exists already"},
      {t.Path("fichier"), "a file of that name"},
      {t.Path("absent/enfant"), "parent missing"},
      {"", "empty path"},
  };
  for (const Cas& c : refus) {
    EXPECT_FALSE(CreateDirUTF8(c.chemin)) << c.pourquoi << ": " << c.chemin;
  }
  EXPECT_FALSE(Exists(t.Path("absent")));
}

TEST(DirectoryExistsTest, Table) {
  ScopedTempDir t;
  t.MakeDir("d");
  t.WriteFile("f");
  struct Cas {
    std::string chemin;
    bool attendu;
  };
  const Cas cas[] = {
      {t.Path("d"), true},     {t.Path("d/"), true}, {t.Path("f"), false},
      {t.Path("rien"), false}, {"", false},
  };
  for (const Cas& c : cas) EXPECT_EQ(DirectoryExistsUTF8(c.chemin), c.attendu) << c.chemin;

  QUERNEL_MAKE_LINK(t.Path("d"), t.Path("lien_d"));
  QUERNEL_MAKE_LINK(t.Path("f"), t.Path("lien_f"));
  QUERNEL_MAKE_LINK(t.Path("rien"), t.Path("lien_casse"));
  const Cas liens[] = {
      {t.Path("lien_d"), true},
      {t.Path("lien_f"), false},
      {t.Path("lien_casse"), false},
  };
  for (const Cas& c : liens) EXPECT_EQ(DirectoryExistsUTF8(c.chemin), c.attendu) << c.chemin;
}

TEST(ForceDirectoriesTest, CreatesMissingParents) {
  ScopedTempDir t;
  EXPECT_TRUE(ForceDirectories(t.Path("a/b/c/")));
  EXPECT_TRUE(DirectoryExistsUTF8(t.Path("a/b/c")));
  EXPECT_TRUE(ForceDirectories(t.Path("a/b")));  // already there
  t.WriteFile("fichier");
  EXPECT_FALSE(ForceDirectories(t.Path("fichier/sous")));
  EXPECT_FALSE(ForceDirectories(""));
  {
    DossierCourant ici(t.path());
    EXPECT_TRUE(ForceDirectories("rel/x"));
  }
  EXPECT_TRUE(DirectoryExistsUTF8(t.Path("rel/x")));
}

// A tree with hidden files, a nested empty folder and a file at several depths.
void Remplit(ScopedTempDir& t, const std::string& racine) {
  t.WriteFile(racine + "/a.txt", "a");
  t.WriteFile(racine + "/.cache", "h");
  t.WriteFile(racine + "/sous/b.txt", "b");
  t.WriteFile(racine + "/sous/.cache/c", "c");
  t.MakeDir(racine + "/vide/encore_vide");
}

TEST(DeleteDirectoryTest, DeletesTheFolderWithEverythingInIt) {
  ScopedTempDir t;
  Remplit(t, "cible");
  t.WriteFile("voisin.txt");
  EXPECT_TRUE(DeleteDirectory(t.Path("cible"), false));
  EXPECT_EQ(ListTree(t.path()), std::vector<std::string>{"voisin.txt"});
}

TEST(DeleteDirectoryTest, EmptyingKeepsTheFolder) {
  ScopedTempDir t;
  Remplit(t, "cible");
  EXPECT_TRUE(DeleteDirectory(t.Path("cible"), true));
  EXPECT_EQ(ListTree(t.path()), std::vector<std::string>{"cible/"});
  // An empty folder empties too, and stays.
  EXPECT_TRUE(DeleteDirectory(t.Path("cible"), true));
  EXPECT_TRUE(DirectoryExistsUTF8(t.Path("cible")));
}

TEST(DeleteDirectoryTest, MissingFolder) {
  ScopedTempDir t;
  EXPECT_TRUE(DeleteDirectory(t.Path("absent"), true));
  EXPECT_FALSE(DeleteDirectory(t.Path("absent"), false));
}

TEST(DeleteDirectoryTest, AFileGivenAsTheFolderHasNoEntries) {
  ScopedTempDir t;
  const std::string f = t.WriteFile("f.txt", "x");
  EXPECT_TRUE(DeleteDirectory(f, true));
  EXPECT_FALSE(DeleteDirectory(f, false));
  EXPECT_EQ(test::ReadFileBytes(f), "x");
}

// A file that another program holds open, letting it be deleted (an indexer, an antivirus), loses
// its name at once: it keeps neither its folder nor the folders above it from going.
TEST(DeleteDirectoryTest, AFileHeldElsewhereKeepsNoFolder) {
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "wine has no deletion with POSIX semantics (FileDispositionInfoEx answers "
                    "ERROR_INVALID_PARAMETER): a file held keeps its name there until it is "
                    "closed, as on FAT; this case runs on a real Windows";
  }
  ScopedTempDir t;
  t.WriteFile("cible/a.txt", "a");
  test::HeldFile tenu(t.WriteFile("cible/sous/tenu.txt", "tenu"));
  EXPECT_TRUE(DeleteDirectory(t.Path("cible"), false));
  EXPECT_EQ(ListTree(t.path()), std::vector<std::string>{});
  // Its holder still reads it: deleted is not truncated.
  EXPECT_EQ(tenu.Content(), "tenu");
}

TEST(DeleteDirectoryTest, ReadOnlyFileStopsTheDeletion) {
  ScopedTempDir t;
  for (const char* nom : {"a", "b", "c", "d", "e", "f"}) t.WriteFile(std::string("cible/") + nom);
  SetReadOnly(t.Path("cible/d"), true);
  const std::vector<std::string> ordre = OrdreDuSysteme(t.Path("cible"));

  for (bool seulement : {true, false}) {
    EXPECT_FALSE(DeleteDirectory(t.Path("cible"), seulement)) << "onlyChilds " << seulement;
    bool avant = true;
    for (const std::string& nom : ordre) {
      if (nom == "d") avant = false;
      // What came before the read-only file is gone; it and what follows stay.
      EXPECT_EQ(Exists(t.Path("cible/" + nom)), !avant) << nom << ", onlyChilds " << seulement;
    }
    EXPECT_TRUE(DirectoryExistsUTF8(t.Path("cible")));
  }
}

TEST(DeleteDirectoryTest, ReadOnlyFileDeepDownStopsTheWholeDeletion) {
  ScopedTempDir t;
  t.WriteFile("cible/sous/profond/verrou", "v");
  SetReadOnly(t.Path("cible/sous/profond/verrou"), true);
  EXPECT_FALSE(DeleteDirectory(t.Path("cible"), false));
  EXPECT_TRUE(Exists(t.Path("cible/sous/profond/verrou")));
}

TEST(DeleteDirectoryTest, LinksAreRemovedAndTheirTargetsKept) {
  ScopedTempDir t;
  t.WriteFile("dehors/precieux.txt", "p");
  t.WriteFile("dehors_ro.txt", "r");
  SetReadOnly(t.Path("dehors_ro.txt"), true);
  t.WriteFile("cible/normal.txt");
  t.MakeDir("cible/sous");
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("cible/lien_dossier"));
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("cible/sous/lien_dossier"));
  QUERNEL_MAKE_LINK(t.Path("dehors/precieux.txt"), t.Path("cible/lien_fichier"));
  // A link is never read-only, whatever its target: it goes.
  QUERNEL_MAKE_LINK(t.Path("dehors_ro.txt"), t.Path("cible/lien_lecture_seule"));
  QUERNEL_MAKE_LINK(t.Path("nulle_part"), t.Path("cible/lien_casse"));

  EXPECT_TRUE(DeleteDirectory(t.Path("cible"), false));
  EXPECT_EQ(ListTree(t.path()),
            (std::vector<std::string>{"dehors/", "dehors/precieux.txt", "dehors_ro.txt"}));
  EXPECT_EQ(test::ReadFileBytes(t.Path("dehors/precieux.txt")), "p");
}

TEST(DeleteDirectoryTest, ALinkGivenAsTheFolderIsNotFollowed) {
  ScopedTempDir t;
  t.WriteFile("dehors/precieux.txt", "p");
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("lien"));
  for (bool seulement : {true, false}) {
    EXPECT_FALSE(DeleteDirectory(t.Path("lien"), seulement)) << "onlyChilds " << seulement;
    EXPECT_FALSE(DeleteDirectory(t.Path("lien/"), seulement)) << "onlyChilds " << seulement;
  }
  EXPECT_TRUE(Exists(t.Path("lien")));
  EXPECT_TRUE(Exists(t.Path("dehors/precieux.txt")));
}

TEST(DeleteDirectoryTest, PathIsTidiedBeforeTheWalk) {
  ScopedTempDir t;
  struct Cas {
    std::string chemin;  // relative ones are taken against the temporary folder
    const char* vide;    // the folder that must end up empty
  };
  const Cas cas[] = {
      {t.path() + "//a/./b/../b//", "a/b"},
      {"  a/b  ", "a/b"},
      {"a/b", "a/b"},
      {"./x/../a/b/.", "a/b"},
      {"\ta/b\t", "a/b"},
  };
  DossierCourant ici(t.path());
  for (const Cas& c : cas) {
    t.WriteFile(std::string(c.vide) + "/f.txt");
    EXPECT_TRUE(DeleteDirectory(c.chemin, true)) << "input: \"" << c.chemin << "\"";
    EXPECT_EQ(ListTree(t.Path(c.vide)), std::vector<std::string>{})
        << "input: \"" << c.chemin << "\"";
  }
}

TEST(DeleteDirectoryTest, TheFolderEmptiedIsTheFolderRemoved) {
  ScopedTempDir t;
  DossierCourant ici(t.path());
  t.WriteFile("a/f.txt");
  EXPECT_TRUE(DeleteDirectory("a/", false));
  EXPECT_FALSE(Exists(t.Path("a")));

  // Blanks at the ends are tidied away for the removal too: " b " is b, emptied and removed.
  t.WriteFile("b/f.txt");
  EXPECT_TRUE(DeleteDirectory(" b ", false));
  EXPECT_FALSE(Exists(t.Path("b")));

#ifdef _WIN32
  // Windows names no folder with a blank at its end: there is no "c " beside c to tell apart.
  const std::vector<std::string> reste = {"d/"};
#else
  // Here "c " is a folder of its own: it must not be removed while c is the one emptied.
  t.WriteFile("c/f.txt");
  t.MakeDir("c ");
  EXPECT_TRUE(DeleteDirectory("c ", false));
  EXPECT_EQ(ListTree(t.path()), std::vector<std::string>{"c /"});
  const std::vector<std::string> reste = {"c /", "d/"};
#endif

  // ".." is resolved in the text for the removal as for the walk.
  t.WriteFile("d/e/f.txt");
  EXPECT_TRUE(DeleteDirectory("d/x/../e", false));
  EXPECT_EQ(ListTree(t.path()), reste);
}

TEST(DeleteDirectoryTest, RefusesAnEmptyPath) {
  ScopedTempDir t;
  t.WriteFile("courant/temoin.txt");
  DossierCourant ici(t.Path("courant"));
  for (const char* chemin : {"", " ", "\t "}) {
    for (bool seulement : {true, false}) {
      EXPECT_FALSE(DeleteDirectory(chemin, seulement))
          << "input: \"" << chemin << "\", onlyChilds " << seulement;
    }
  }
  EXPECT_TRUE(Exists(t.Path("courant/temoin.txt")));
}

#ifndef _WIN32
// A root must be refused. A fault here would empty the whole file system, so the calls run in a
// child process shut inside the temporary folder (chroot): at worst that folder is emptied.
TEST(DeleteDirectoryTest, RefusesARoot) {
  ScopedTempDir t;
  t.WriteFile("temoin.txt");
  t.MakeDir("a");
  const char* racines[] = {"/", "//", "/..", "/./", "/a/..", " / ", ".", "a/../..", "///..//."};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chroot(t.path().c_str()) != 0 || chdir("/") != 0) _exit(77);
    int code = 0;
    for (std::size_t i = 0; i < std::size(racines) && code == 0; ++i) {
      for (bool seulement : {true, false}) {
        if (DeleteDirectory(racines[i], seulement)) code = 10 + static_cast<int>(i);
        if (access("/temoin.txt", F_OK) != 0) code = 40 + static_cast<int>(i);
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "chroot needs root";
  const int code = WEXITSTATUS(status);
  if (code != 0) {
    const bool vide = code >= 40;
    ADD_FAILURE() << (vide ? "content removed for input \"" : "accepted input \"")
                  << racines[code - (vide ? 40 : 10)] << "\"";
  }
  EXPECT_TRUE(Exists(t.Path("temoin.txt")));
}
#endif  // A root on Windows: FolderTest.DriveRootsAreFileSystemRoots, without deleting anything.

}  // namespace
}  // namespace quernel::platform

namespace quernel::platform {
namespace {

// 300 levels, paths far beyond what the system can name (on Windows beyond its 32,767 UTF-16
// units), under a descriptor limit below the depth: the whole tree goes, or nothing would prove
// the walk bounded.
TEST(DeleteDirectoryTest, AnyDepthUnderALowDescriptorLimit) {
  test::ScopedTempDir t;
  const std::string racine = t.MakeDir("profond");
#ifdef _WIN32
  // wine deletes by the whole path, which its Unix side names only up to 4,096 bytes: there the
  // tree stays below that, still far beyond the 260 characters of old Windows calls.
  const int profondeur = test::RunningUnderWine() ? 90 : 300;
  const std::string nom(test::RunningUnderWine() ? 40 : 120, 'x');
#else
  const int profondeur = 300;
  const std::string nom(40, 'x');
#endif
  test::MakeDeepChain(racine, profondeur, nom, "f");
  ASSERT_EQ(test::DeepFiles(racine).size(), static_cast<std::size_t>(profondeur));
#ifdef _WIN32
  // No descriptor limit to lower: the paths of 36,000 characters are what this case shows here.
  const bool vide = DeleteDirectory(racine, true).ok();
  const bool supprime = DeleteDirectory(racine, false).ok();
#else
  struct rlimit avant;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &avant), 0);
  struct rlimit basse = avant;
  basse.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &basse), 0);
  const bool vide = DeleteDirectory(racine, true).ok();
  const bool supprime = DeleteDirectory(racine, false).ok();
  setrlimit(RLIMIT_NOFILE, &avant);
#endif
  EXPECT_TRUE(vide);
  EXPECT_TRUE(supprime);
  EXPECT_FALSE(test::Exists(racine));
}

TEST(DeleteDirectoryTest, StopsBetweenTwoEntries) {
  test::ScopedTempDir t;
  t.WriteFile("d/a");
  t.WriteFile("d/b");
  std::atomic<bool> stop{true};
  EXPECT_FALSE(DeleteDirectory(t.Path("d"), false, &stop));
  EXPECT_EQ(test::ListTree(t.Path("d")), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace quernel::platform
