/*
 * Checks where the program's folders are placed and that they get created. DossierAppDataParDefaut
 * returns a path ending in a separator: under XDG_DATA_HOME if set, else under HOME's
 * .local/share, else the executable's own folder. DossierTaches and DossierFavorites derive the
 * "Tâches" and "Tâches/favorites" paths from an executable folder, and CreeDossiersDeTravail makes
 * both folders. VariableTemporaire is used to set or clear an environment variable for one test's
 * scope.
 */
#include "tasks/dossiers_travail.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(DossierAppDataTest, UnderTheUserDataFolderCreatedWithItsParents) {
  test::ScopedTempDir t;
  VariableTemporaire xdg("XDG_DATA_HOME", t.Path("données/partagées"));
  // The returned path ends in a slash, and the missing "données/partagées" parents were created
  // along with it.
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

TEST(DossierAppDataTest, ExecutableFolderWithoutAnyUserFolder) {
  VariableTemporaire xdg("XDG_DATA_HOME", std::nullopt);
  VariableTemporaire home("HOME", std::nullopt);
  const std::string dossier = DossierAppDataParDefaut();
  EXPECT_EQ(dossier, platform::ExecutableDir());
  // The test binary's own file sits in the returned folder, so this is its executable folder,
  // given with a trailing separator.
  EXPECT_TRUE(test::Exists(dossier + "dossiers_travail_test"));
}

TEST(DossiersDeTravailTest, FoldersInAGivenExecutableFolder) {
  test::ScopedTempDir t;
  // A folder given with or without its trailing slash yields the same two paths.
  for (const std::string& exe : {t.path(), t.path() + "/"}) {
    EXPECT_EQ(DossierTaches(exe), t.Path("Tâches")) << exe;
    EXPECT_EQ(DossierFavorites(exe), t.Path("Tâches/favorites")) << exe;
  }
  CreeDossiersDeTravail(t.path() + "/");
  // ListTree marks folders with a trailing slash, so exactly the two folders were made and nothing
  // else.
  EXPECT_EQ(test::ListTree(t.path()), (std::vector<std::string>{"Tâches/", "Tâches/favorites/"}));
  t.WriteFile("Tâches/favorites/a.txt", "x");
  CreeDossiersDeTravail(t.path());  // already there: the content stays
  EXPECT_EQ(test::ReadFileBytes(t.Path("Tâches/favorites/a.txt")), "x");
}

TEST(DossiersDeTravailTest, AFileInTheWayIsLeftAlone) {
  test::ScopedTempDir t;
  t.WriteFile("Tâches", "pas un dossier");
  CreeDossiersDeTravail(t.path());
  // A plain file named Tâches is neither replaced nor overwritten, and no favorites folder is
  // attempted under it.
  EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"Tâches"});
  EXPECT_EQ(test::ReadFileBytes(t.Path("Tâches")), "pas un dossier");
}

TEST(DossiersDeTravailTest, TasksFoldersBesideTheExecutable) {
  const std::string taches = DossierTaches();
  EXPECT_EQ(taches, platform::ExecutableDir() + "Tâches");
  const std::string favorites = taches + "/favorites";
  EXPECT_EQ(DossierFavorites(), favorites);
  // Whether each folder existed beforehand is recorded, so that the cleanup removes only folders
  // this test created.
  const bool avaitTaches = test::Exists(taches);
  const bool avaitFavorites = test::Exists(favorites);

  CreeDossiersDeTravail();
  EXPECT_TRUE(platform::DirectoryExistsUTF8(taches));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(favorites));
  CreeDossiersDeTravail();  // already there: nothing to do, nothing fails

  // Leave the build folder as it was.
  if (!avaitFavorites) {
    // rmdir only removes an empty folder, so favorites must go first to leave Tâches empty.
    EXPECT_EQ(rmdir(favorites.c_str()), 0);
  }
  if (!avaitTaches) {
    EXPECT_EQ(rmdir(taches.c_str()), 0);
  }
}

}  // namespace
}  // namespace quernel
