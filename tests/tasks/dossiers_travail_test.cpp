#include "tasks/dossiers_travail.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

// Sets (or unsets, with nullopt) an environment variable for the life of the object.
class VariableTemporaire {
 public:
  VariableTemporaire(const char* nom, std::optional<std::string> valeur) : nom_(nom) {
    if (const char* v = getenv(nom)) ancienne_ = v;
    if (valeur) {
      setenv(nom, valeur->c_str(), 1);
    } else {
      unsetenv(nom);
    }
  }
  ~VariableTemporaire() {
    if (ancienne_) {
      setenv(nom_, ancienne_->c_str(), 1);
    } else {
      unsetenv(nom_);
    }
  }

 private:
  const char* nom_;
  std::optional<std::string> ancienne_;
};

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

TEST(DossierAppDataTest, ExecutableFolderWithoutAnyUserFolder) {
  VariableTemporaire xdg("XDG_DATA_HOME", std::nullopt);
  VariableTemporaire home("HOME", std::nullopt);
  const std::string dossier = DossierAppDataParDefaut();
  EXPECT_EQ(dossier, platform::ExecutableDir());
  EXPECT_TRUE(test::Exists(dossier + "dossiers_travail_test"));
}

TEST(DossiersDeTravailTest, TasksFoldersBesideTheExecutable) {
  const std::string taches = DossierTaches();
  EXPECT_EQ(taches, platform::ExecutableDir() + "Tâches");
  const std::string favorites = taches + "/favorites";
  const bool avaitTaches = test::Exists(taches);
  const bool avaitFavorites = test::Exists(favorites);

  CreeDossiersDeTravail();
  EXPECT_TRUE(platform::DirectoryExistsUTF8(taches));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(favorites));
  CreeDossiersDeTravail();  // already there: nothing to do, nothing fails

  // Leave the build folder as it was.
  if (!avaitFavorites) {
    EXPECT_EQ(rmdir(favorites.c_str()), 0);
  }
  if (!avaitTaches) {
    EXPECT_EQ(rmdir(taches.c_str()), 0);
  }
}

}  // namespace
}  // namespace quernel
