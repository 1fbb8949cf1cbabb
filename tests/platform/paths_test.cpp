#include "platform/paths.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dirs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::platform {
namespace {

using test::VariableTemporaire;

namespace fs = std::filesystem;

struct Cas {
  const char* entree;
  const char* attendu;
};

// The current folder moved to `dossier` for the test's body, and back after it.
class DossierCourant {
 public:
  explicit DossierCourant(const std::string& dossier) : ancien_(fs::current_path()) {
    fs::current_path(fs::path(std::u8string(dossier.begin(), dossier.end())));
  }
  ~DossierCourant() { fs::current_path(ancien_); }

  // The current folder as the system gives it.
  static std::string Actuel() {
    const std::u8string ici = fs::current_path().u8string();
    return std::string(ici.begin(), ici.end());
  }

 private:
  fs::path ancien_;
};

// `texte` with `marque` (the place of a folder known only when the test runs) replaced by `par`.
std::string Remplace(std::string texte, const std::string& marque, const std::string& par) {
  const std::size_t at = texte.find(marque);
  if (at != std::string::npos) texte.replace(at, marque.size(), par);
  return texte;
}

#ifdef _WIN32

TEST(AppendPathDelimTest, Table) {
  const Cas cas[] = {
      {"", ""},
      {"C:\\Data", "C:\\Data\\"},
      {"C:\\Data\\", "C:\\Data\\"},
      {"C:\\", "C:\\"},
      {"rel", "rel\\"},
      {"C:/data/", "C:/data/\\"},  // a final slash is not the delimiter
      {"dossier ", "dossier \\"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(AppendPathDelim(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(ExtractFileNameOnlyTest, Table) {
  const Cas cas[] = {
      {"C:\\Windows\\System32\\CMD.exe", "CMD"},
      {"C:\\outils\\tool.old.exe", "tool.old"},
      {"prog", "prog"},
      {"", ""},
      {"C:\\u\\.profile", ""},
      {"C:\\a.b\\name", "name"},               // a dot in the folder part is not the extension
      {"C:\\a.b\\", ""},                       // nothing after the last delimiter
      {"\"C:\\x y\\y.exe\"", "y"},             // the closing quote goes with the extension
      {"C:prog.exe", "prog"},                  // the drive's ':' ends the folder part
      {"C:\\outils/prog.exe", "outils/prog"},  // only '\' and ':' end it
      {"D:\\Tâches\\Tâches.txt", "Tâches"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ExtractFileNameOnly(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(ContainingFolderTest, Table) {
  const Cas cas[] = {
      {"C:\\a\\b.txt", "C:\\a"}, {"C:\\b.txt", "C:\\"}, {"C:b.txt", "C:"},
      {"\\b.txt", "\\"},         {"b.txt", "."},        {"C:/a/b.txt", "C:/a"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ContainingFolder(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(ExecutableDirTest, IsTheFolderOfTheRunningTest) {
  const std::string dossier = ExecutableDir();
  ASSERT_GE(dossier.size(), 3u);
  EXPECT_EQ(dossier.substr(1, 2), ":\\") << dossier;
  EXPECT_EQ(dossier.back(), '\\');
  EXPECT_TRUE(DirectoryExistsUTF8(dossier));
  EXPECT_TRUE(test::Exists(dossier + "paths_test.exe")) << dossier;
}

TEST(UserDataDirTest, IsTheLocalApplicationDataFolder) {
  // The known folder, whatever the environment says.
  VariableTemporaire appData("LOCALAPPDATA", "C:\\ailleurs");
  const std::string dossier = UserDataDir();
  ASSERT_GE(dossier.size(), 3u);
  EXPECT_EQ(dossier.substr(1, 2), ":\\") << dossier;
  EXPECT_NE(dossier.back(), '\\');
  EXPECT_NE(dossier, "C:\\ailleurs");
  EXPECT_TRUE(DirectoryExistsUTF8(dossier)) << dossier;
}

// The system sets USERPROFILE to the profile folder when a user logs on: the value the test
// starts with is the one the system itself gives when it is unset.
TEST(HomeDirTest, FromUserProfileElseTheSystem) {
  const std::string profil = GetEnv("USERPROFILE");
  ASSERT_GE(profil.size(), 3u) << "the test runs without a USERPROFILE to compare with";
  const struct {
    std::optional<std::string> userProfile;
    std::string attendu;
  } cas[] = {
      {"D:\\u", "D:\\u"},
      {"D:\\u\\", "D:\\u\\"},
      {"\\\\srv\\maisons\\u", "\\\\srv\\maisons\\u"},
      {std::nullopt, profil},
      {"", profil},
  };
  for (const auto& c : cas) {
    VariableTemporaire userProfile("USERPROFILE", c.userProfile);
    // HOME means nothing to Windows programs.
    VariableTemporaire home("HOME", "C:\\autre");
    EXPECT_EQ(HomeDir(), c.attendu) << "USERPROFILE=" << c.userProfile.value_or("(unset)");
  }
}

TEST(IsAbsolutePathTest, Table) {
  const struct {
    const char* chemin;
    bool absolu;
  } cas[] = {
      {"C:\\", true},
      {"C:\\Data", true},
      {"c:/data", true},
      {"\\\\srv\\p", true},
      {"//srv/p", true},
      {"\\\\?\\C:\\Data", true},
      {"\\\\?\\UNC\\srv\\p\\x", true},
      {"", false},
      {"data", false},
      {".\\data", false},
      {"..\\data", false},
      {" C:\\data", false},
      {"C:", false},      // the current folder of drive C
      {"C:data", false},  // a name in it
      {"\\data", false},  // the root of the current drive: depends on where the run starts
      {"/data", false},
      {"1:\\data", false},
  };
  for (const auto& c : cas) EXPECT_EQ(IsAbsolutePath(c.chemin), c.absolu) << c.chemin;
}

// The tidying a folder deletion applies, by the text alone: both slashes are delimiters, the
// backslash is the one written back, and nothing climbs above a drive's or a share's root.
TEST(TidyPathTest, Table) {
  const Cas cas[] = {
      {"C:\\", "C:\\"},
      {"C:/", "C:\\"},
      {"C:\\..", "C:\\"},
      {"C:\\a\\..\\..", "C:\\"},
      {"C:\\a\\\\b\\", "C:\\a\\b"},
      {"C:/a/./b/../c", "C:\\a\\c"},
      {"C:\\a\\...\\b", "C:\\a\\...\\b"},  // only "." and ".." are special
      {"C:\\a b \\", "C:\\a b "},          // blanks belong to the names
      {"\\\\srv\\share\\a\\..", "\\\\srv\\share"},
      {"\\\\srv\\share\\..\\..", "\\\\srv\\share"},
      {"//srv/share/x/", "\\\\srv\\share\\x"},
      {"\\\\?\\C:\\a\\..", "\\\\?\\C:\\"},
      {"\\\\?\\UNC\\srv\\share\\a\\..\\..", "\\\\?\\UNC\\srv\\share"},
      {"\\a\\..\\..", "\\"},  // the current drive's root stays a root
      {"\\a\\.\\b\\", "\\a\\b"},
      {"C:", "C:"},
      {"C:.\\a", "C:a"},
      {"C:a\\..\\..\\b", "C:..\\b"},  // above drive C's current folder: kept
      {"a\\b\\", "a\\b"},
      {"a/..", "."},
      {"", "."},
      {"..\\a", "..\\a"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TidyPath(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

// The tidying of a folder to delete: blanks at the ends trimmed, the system's full path (against
// the current folder of the drive), the long form's prefix taken off, roots without it.
TEST(TidyPathTest, FullTable) {
  test::ScopedTempDir t;
  DossierCourant ici(t.path());
  const std::string dossier = DossierCourant::Actuel();
  const Cas cas[] = {
      {"C:\\", "C:\\"},
      {" C:/a//b/ ", "C:\\a\\b"},
      {"\tC:\\a\\..\\..\\b\r\n", "C:\\b"},
      {"C:\\a b\\c", "C:\\a b\\c"},  // blanks inside the names stay
      {"\\\\?\\C:\\a\\..\\b", "C:\\b"},
      {"\\\\?\\C:", "C:\\"},  // the long form names the drive's root, never its current folder
      {"\\\\?\\UNC\\srv\\share\\x\\..", "\\\\srv\\share"},
      {"\\\\srv\\share\\x\\", "\\\\srv\\share\\x"},
      {"//srv/share/x/./y", "\\\\srv\\share\\x\\y"},
      {"\\\\.\\NUL", ""},  // a device is no folder
      {"a\\b", "{ici}\\a\\b"},
      {" .\\x\\..\\a ", "{ici}\\a"},
      {".", "{ici}"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TidyPath(c.entree, Tidy::kFull), Remplace(c.attendu, "{ici}", dossier))
        << "input: \"" << c.entree << "\"";
  }
}

TEST(IsRootPathTest, Table) {
  const struct {
    const char* chemin;
    bool racine;
  } cas[] = {
      {"C:\\", true},
      {"c:/", true},
      {"C:\\x\\..", true},
      {"\\\\srv\\share", true},
      {"\\\\srv\\share\\", true},
      {"\\\\?\\C:\\", true},
      {"\\\\?\\UNC\\srv\\share", true},
      {"C:\\x", false},
      {"\\\\srv\\share\\x", false},
      {"\\\\?\\C:\\x", false},
      {"C:", false},  // drive C's current folder, wherever that is
      {"\\", false},  // relative to the current drive; the deletion asks the system
      {"", false},
      {".", false},
  };
  for (const auto& c : cas) EXPECT_EQ(IsRootPath(c.chemin), c.racine) << c.chemin;
}

#else

TEST(AppendPathDelimTest, Table) {
  const Cas cas[] = {
      {"", ""},        {"/data", "/data/"},       {"/data/", "/data/"},      {"/", "/"},
      {"rel", "rel/"}, {"C:\\Data", "C:\\Data/"}, {"dossier ", "dossier /"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(AppendPathDelim(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(ExtractFileNameOnlyTest, Table) {
  const Cas cas[] = {
      {"/usr/bin/tool.old.exe", "tool.old"},
      {"/usr/bin/CMD.exe", "CMD"},
      {"/usr/bin/sh", "sh"},
      {"sh", "sh"},
      {"", ""},
      {"/home/u/.profile", ""},
      {"/a.b/name", "name"},        // a dot in the folder part is not the extension
      {"/a.b/", ""},                // nothing after the last delimiter
      {"\"/opt/x y/y.exe\"", "y"},  // the closing quote goes with the extension
      {"C:\\Outils\\prog.exe", "C:\\Outils\\prog"},  // only '/' ends the folder part here
      {"/srv/d:e.txt", "d:e"},                       // ':' is an ordinary name byte here
      {"/t/Tâches.txt", "Tâches"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ExtractFileNameOnly(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(ExecutableDirTest, IsTheFolderOfTheRunningTest) {
  const std::string dossier = ExecutableDir();
  ASSERT_FALSE(dossier.empty());
  EXPECT_EQ(dossier.front(), '/');
  EXPECT_EQ(dossier.back(), '/');
  EXPECT_TRUE(DirectoryExistsUTF8(dossier));
  // This test executable sits in that folder under its own name.
  EXPECT_TRUE(test::Exists(dossier + "paths_test")) << dossier;
}

// The data folder under the home folder that the user database gives the real user.
std::string DonneesSousLaMaisonDuCompte() {
  const passwd* compte = getpwuid(getuid());
  if (compte == nullptr || compte->pw_dir == nullptr || *compte->pw_dir == '\0') return "";
  std::string maison = compte->pw_dir;
  while (!maison.empty() && maison.back() == '/') maison.pop_back();
  return maison + "/.local/share";
}

TEST(UserDataDirTest, Table) {
  const std::string compte = DonneesSousLaMaisonDuCompte();
  ASSERT_NE(compte, "") << "the test user has no home folder in the user database";
  struct CasEnv {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string attendu;
  };
  const CasEnv cas[] = {
      {"/x/data", "/home/u", "/x/data"},
      {"/x/data/", "/home/u", "/x/data"},
      {"relatif/data", "/home/u", "/home/u/.local/share"},  // a relative value is ignored
      {"", "/home/u", "/home/u/.local/share"},
      {std::nullopt, "/home/u", "/home/u/.local/share"},
      {std::nullopt, "/home/u/", "/home/u/.local/share"},
      {std::nullopt, "/", "/.local/share"},
      // Without HOME (some service managers), the user database's home folder.
      {std::nullopt, std::nullopt, compte},
      {std::nullopt, "", compte},
      {"relatif", std::nullopt, compte},
      {"/x/data", std::nullopt, "/x/data"},
  };
  for (const CasEnv& c : cas) {
    VariableTemporaire xdg("XDG_DATA_HOME", c.xdg);
    VariableTemporaire home("HOME", c.home);
    EXPECT_EQ(UserDataDir(), c.attendu)
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

TEST(HomeDirTest, FromHomeElseTheUserDatabase) {
  const passwd* compte = getpwuid(getuid());
  ASSERT_TRUE(compte != nullptr && compte->pw_dir != nullptr && *compte->pw_dir != '\0')
      << "the test user has no home folder in the user database";
  const std::string maisonDuCompte = compte->pw_dir;
  const struct {
    std::optional<std::string> home;
    std::string attendu;
  } cas[] = {
      {"/home/u", "/home/u"},
      {"/home/u/", "/home/u/"},
      {std::nullopt, maisonDuCompte},
      {"", maisonDuCompte},
  };
  for (const auto& c : cas) {
    VariableTemporaire home("HOME", c.home);
    EXPECT_EQ(HomeDir(), c.attendu) << "HOME=" << c.home.value_or("(unset)");
  }
}

TEST(IsAbsolutePathTest, Table) {
  const struct {
    const char* chemin;
    bool absolu;
  } cas[] = {
      {"/", true},       {"/data", true},     {"//data", true},   {"", false},
      {"data", false},   {"./data", false},   {"../data", false}, {" /data", false},
      {"~/data", false}, {"C:\\Data", false}, {"C:/Data", false}, {"\\\\srv\\p", false},
  };
  for (const auto& c : cas) EXPECT_EQ(IsAbsolutePath(c.chemin), c.absolu) << c.chemin;
}

// The tidying a folder deletion applies, by the text alone.
TEST(TidyPathTest, Table) {
  const Cas cas[] = {
      {"/", "/"},
      {"//", "/"},
      {"/./", "/"},
      {"/..", "/"},
      {"/a/../..", "/"},
      {"/a//b/", "/a/b"},
      {"/a/./b/../c", "/a/c"},
      {"/a/b/..", "/a"},
      {"/a/.../b", "/a/.../b"},  // only "." and ".." are special
      {"a/b/", "a/b"},
      {"./a", "a"},
      {"a/..", "."},
      {".", "."},
      {"", "."},
      {"../a", "../a"},  // above a relative start: kept
      {"a/../../b", "../b"},
      {"/a b /", "/a b "},         // blanks belong to the names
      {"C:\\x\\..", "C:\\x\\.."},  // a backslash is a name byte here
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TidyPath(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

// The tidying of a folder to delete: blanks and control bytes at the ends trimmed, made absolute
// against the current folder, then tidied by the text.
TEST(TidyPathTest, FullTable) {
  test::ScopedTempDir t;
  t.MakeDir("sous");
  DossierCourant dehors(t.path());
  const std::string haut = DossierCourant::Actuel();
  DossierCourant dedans(t.Path("sous"));
  const std::string ici = DossierCourant::Actuel();
  const Cas cas[] = {
      {"/", "/"},
      {" / ", "/"},
      {"//..//.", "/"},
      {"/a//./b/../c/", "/a/c"},
      {"  /a/b  ", "/a/b"},
      {"\t/a/b\n\r", "/a/b"},
      {"\x01/a\x1f", "/a"},    // every control byte is trimmed
      {"/a b /c", "/a b /c"},  // blanks inside the names stay
      {"/a\\b", "/a\\b"},      // a backslash is a name byte here
      {"a/b", "{ici}/a/b"},
      {" ./x/../a/. ", "{ici}/a"},
      {".", "{ici}"},
      {"b/../..", "{haut}"},  // ".." resolved in the text, against the current folder
  };
  for (const Cas& c : cas) {
    const std::string attendu = Remplace(Remplace(c.attendu, "{ici}", ici), "{haut}", haut);
    EXPECT_EQ(TidyPath(c.entree, Tidy::kFull), attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(IsRootPathTest, Table) {
  const struct {
    const char* chemin;
    bool racine;
  } cas[] = {
      {"/", true},          {"//", true},    {"///.", true},       {"/tmp/..", true},
      {"/a/b/../..", true}, {"/tmp", false}, {"/tmp/../a", false}, {"", false},
      {".", false},         {"..", false},   {"a/..", false},
  };
  for (const auto& c : cas) EXPECT_EQ(IsRootPath(c.chemin), c.racine) << c.chemin;
}

#endif  // _WIN32

// What names no folder to delete: nothing once trimmed, or a NUL byte, which the system would take
// for the end of the name (one at an end included, where trimming would drop it).
TEST(TidyPathTest, FullRefuses) {
  const std::string refuses[] = {"",
                                 " ",
                                 "\t \r\n",
                                 std::string("a\0b", 3),
                                 std::string("a\0", 2),
                                 std::string("\0a", 2),
                                 std::string(" \0 ", 3)};
  for (const std::string& chemin : refuses) {
    EXPECT_EQ(TidyPath(chemin, Tidy::kFull), "")
        << "input: \"" << chemin << "\" (" << chemin.size() << " bytes)";
  }
}

TEST(GetEnvTest, SetAndUnset) {
  {
    VariableTemporaire v("QUERNEL_ESSAI_ENV", "valeur é");
    EXPECT_EQ(GetEnv("QUERNEL_ESSAI_ENV"), "valeur é");
  }
  VariableTemporaire v("QUERNEL_ESSAI_ENV", std::nullopt);
  EXPECT_EQ(GetEnv("QUERNEL_ESSAI_ENV"), "");
}

}  // namespace
}  // namespace quernel::platform
