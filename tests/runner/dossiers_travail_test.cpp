#include "runner/dossiers_travail.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel {
namespace {

using test::VariableTemporaire;

#ifdef _WIN32

// The local application-data folder + "quernel\", one name for both programs, created when
// missing; whatever the environment says.
TEST(DossierAppDataTest, UnderTheLocalApplicationDataFolder) {
  VariableTemporaire appData("LOCALAPPDATA", "C:\\ailleurs");
  const std::string donnees = platform::UserDataDir();
  ASSERT_FALSE(donnees.empty());
  const std::string quernel = donnees + "\\quernel";
  const bool avant = test::Exists(quernel);
  EXPECT_EQ(DossierAppDataParDefaut(), quernel + "\\");
  EXPECT_TRUE(platform::DirectoryExistsUTF8(quernel));
  if (!avant)
    std::filesystem::remove(std::filesystem::path(std::u8string(quernel.begin(), quernel.end())));
}

#else

TEST(DossierAppDataTest, UnderTheUserDataFolderCreatedWithItsParents) {
  test::ScopedTempDir t;
  VariableTemporaire xdg("XDG_DATA_HOME", t.Path("données/partagées"));
  EXPECT_EQ(DossierAppDataParDefaut(), t.Path("données/partagées/quernel/"));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(t.Path("données/partagées/quernel")));
}

TEST(DossierAppDataTest, HomeWhenNoDataFolderIsSet) {
  test::ScopedTempDir t;
  VariableTemporaire xdg("XDG_DATA_HOME", std::nullopt);
  VariableTemporaire home("HOME", t.path());
  EXPECT_EQ(DossierAppDataParDefaut(), t.Path(".local/share/quernel/"));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(t.Path(".local/share/quernel")));
}

// Without HOME (some service managers start programs so), the home folder of the user database:
// the report does not land beside the executable.
TEST(DossierAppDataTest, UserDatabaseHomeWithoutHome) {
  VariableTemporaire xdg("XDG_DATA_HOME", std::nullopt);
  VariableTemporaire home("HOME", std::nullopt);
  const passwd* compte = getpwuid(getuid());
  ASSERT_TRUE(compte != nullptr && compte->pw_dir != nullptr && *compte->pw_dir != '\0');
  std::string maison = compte->pw_dir;
  while (maison.size() > 1 && maison.back() == '/') maison.pop_back();
  if (maison == "/") maison.clear();
  const std::string quernel = maison + "/.local/share/quernel";
  // The folders the test creates in the real home folder are removed afterwards.
  const std::vector<std::string> chemins{maison + "/.local", maison + "/.local/share", quernel};
  std::vector<bool> avant;
  for (const std::string& c : chemins) avant.push_back(test::Exists(c));

  const std::string dossier = DossierAppDataParDefaut();
  EXPECT_EQ(dossier, quernel + "/");
  EXPECT_NE(dossier, platform::ExecutableDir());
  if (test::Exists(maison.empty() ? "/" : maison)) {
    EXPECT_TRUE(platform::DirectoryExistsUTF8(quernel));
  }
  for (std::size_t i = chemins.size(); i-- > 0;) {
    if (!avant[i]) rmdir(chemins[i].c_str());
  }
}

#endif  // _WIN32

TEST(DossiersDeTravailTest, FoldersInAGivenExecutableFolder) {
  test::ScopedTempDir t;
  for (const std::string& exe : {t.path(), t.path() + test::WithDelims("/")}) {
    EXPECT_EQ(DossierTaches(exe), t.Path("Tâches")) << exe;
    EXPECT_EQ(DossierFavorites(exe), t.Path("Tâches/favorites")) << exe;
  }
  CreeDossiersDeTravail(t.path() + test::WithDelims("/"));
  EXPECT_EQ(test::ListTree(t.path()), (std::vector<std::string>{"Tâches/", "Tâches/favorites/"}));
  t.WriteFile("Tâches/favorites/a.txt", "x");
  CreeDossiersDeTravail(t.path());  // already there: the content stays
  EXPECT_EQ(test::ReadFileBytes(t.Path("Tâches/favorites/a.txt")), "x");
}

TEST(DossiersDeTravailTest, AFileInTheWayIsLeftAlone) {
  test::ScopedTempDir t;
  t.WriteFile("Tâches", "pas un dossier");
  CreeDossiersDeTravail(t.path());
  EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"Tâches"});
  EXPECT_EQ(test::ReadFileBytes(t.Path("Tâches")), "pas un dossier");
}

TEST(DossiersDeTravailTest, TasksFoldersBesideTheExecutable) {
  const std::string taches = DossierTaches();
  EXPECT_EQ(taches, platform::ExecutableDir() + "Tâches");
  const std::string favorites = taches + test::WithDelims("/favorites");
  EXPECT_EQ(DossierFavorites(), favorites);
  const bool avaitTaches = test::Exists(taches);
  const bool avaitFavorites = test::Exists(favorites);

  CreeDossiersDeTravail();
  EXPECT_TRUE(platform::DirectoryExistsUTF8(taches));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(favorites));
  CreeDossiersDeTravail();  // already there: nothing to do, nothing fails

  // Leave the build folder as it was.
  const auto retire = [](const std::string& d) {
    return std::filesystem::remove(std::filesystem::path(std::u8string(d.begin(), d.end())));
  };
  if (!avaitFavorites) {
    EXPECT_TRUE(retire(favorites));
  }
  if (!avaitTaches) {
    EXPECT_TRUE(retire(taches));
  }
}

}  // namespace
}  // namespace quernel
