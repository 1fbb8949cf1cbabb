#include "runner/dossiers_travail.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel {
namespace {

using test::VariableTemporaire;
using test::WithDelims;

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

// The user's data folder of a test, where the task folders go when not beside the executable:
// "donnees/" of the tree, XDG_DATA_HOME pointing there; on Windows the system's local application
// data, which no variable moves (its task folders are removed afterwards when the test made them).
class DonneesDeLUtilisateur {
 public:
#ifdef _WIN32
  explicit DonneesDeLUtilisateur(const test::ScopedTempDir&)
      : taches_(platform::UserDataDir() + "\\quernel\\Tâches"), avant_(test::Exists(taches_)) {}
  ~DonneesDeLUtilisateur() {
    if (!avant_) test::RemoveTree(taches_);
  }
#else
  explicit DonneesDeLUtilisateur(const test::ScopedTempDir& t)
      : xdg_("XDG_DATA_HOME", t.Path("donnees")), taches_(t.Path("donnees/quernel/Tâches")) {}
#endif
  DonneesDeLUtilisateur(const DonneesDeLUtilisateur&) = delete;
  DonneesDeLUtilisateur& operator=(const DonneesDeLUtilisateur&) = delete;

  const std::string& Taches() const { return taches_; }

 private:
#ifdef _WIN32
  std::string taches_;
  bool avant_;
#else
  VariableTemporaire xdg_;
  std::string taches_;
#endif
};

// Where the task folders go, by what the executable's folder allows. The executable's folder is
// `exe` in the tree.
struct CasDossiers {
  const char* nom;
  std::function<void(test::ScopedTempDir&)> prepare;
  const char* exe;
  bool aCote;  // the folders end beside the executable, else in the user's data folder
  std::vector<std::string> crees;  // what the first start makes, as ListTree shows it
};

void PrintTo(const CasDossiers& cas, std::ostream* os) { *os << cas.nom; }

class PlaceDesDossiersTest : public ::testing::TestWithParam<CasDossiers> {};

TEST_P(PlaceDesDossiersTest, CreatedWhereTheyAreFound) {
  const CasDossiers& cas = GetParam();
  test::ScopedTempDir t;
  const DonneesDeLUtilisateur donnees(t);
  cas.prepare(t);
  const std::string exe = t.Path(cas.exe);
  const std::string attendu =
      cas.aCote ? platform::AppendPathDelim(exe) + "Tâches" : donnees.Taches();
  const std::vector<std::string> avant = test::ListTree(t.path());

  CreeDossiersDeTravail(exe);
  EXPECT_TRUE(platform::DirectoryExistsUTF8(attendu + WithDelims("/favorites")));
  // The folder resolves to the same place with or without a trailing delimiter.
  for (const std::string& dossier : {exe, platform::AppendPathDelim(exe)}) {
    EXPECT_EQ(DossierTaches(dossier), attendu) << dossier;
    EXPECT_EQ(DossierFavorites(dossier), attendu + WithDelims("/favorites")) << dossier;
  }
  // Exactly the folders made, nothing else: no "Tâches" beside the executable when they went to
  // the data folder.
  std::vector<std::string> nouveaux;
  for (const std::string& e : test::ListTree(t.path())) {
    if (std::find(avant.begin(), avant.end(), e) == avant.end()) nouveaux.push_back(e);
  }
  EXPECT_EQ(nouveaux, cas.crees);

  // A second start finds them and changes nothing.
  const std::vector<std::string> apres = test::ListTree(t.path());
  CreeDossiersDeTravail(exe);
  EXPECT_EQ(test::ListTree(t.path()), apres);
  EXPECT_EQ(DossierTaches(exe), attendu);
}

// What a start that puts them in the user's data folder makes in the tree.
#ifdef _WIN32
const std::vector<std::string> kDansLesDonnees = {};
#else
const std::vector<std::string> kDansLesDonnees = {
    "donnees/", "donnees/quernel/", "donnees/quernel/Tâches/", "donnees/quernel/Tâches/favorites/"};
#endif

void Rien(test::ScopedTempDir& t) { t.MakeDir("exe"); }
// What `cmake --install` and the package leave: PREFIX/bin and the desktop file.
void Installe(test::ScopedTempDir& t) {
  t.MakeDir("usr/bin");
  t.WriteFile("usr/share/applications/quernel.desktop", "[Desktop Entry]");
}
// What the Windows installer leaves: the programs and their uninstaller in one folder.
void InstalleSousWindows(test::ScopedTempDir& t) {
  t.WriteFile(std::string("Programs/Quernel/") + kDesinstalleur, "MZ");
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PlaceDesDossiersTest,
    ::testing::Values(
        // A portable copy in a folder it may write to.
        CasDossiers{"portable", Rien, "exe", true, {"exe/Tâches/", "exe/Tâches/favorites/"}},
        // Found there from an earlier start, favourites kept.
        CasDossiers{
            "deja_la",
            [](test::ScopedTempDir& arbre) { arbre.WriteFile("exe/Tâches/favorites/a.txt", "x"); },
            "exe",
            true,
            {}},
        // The folder cannot hold it: the attempt fails for every user, root included.
        CasDossiers{
            "fichier_en_travers",
            [](test::ScopedTempDir& arbre) { arbre.WriteFile("exe/Tâches", "pas un dossier"); },
            "exe", false, kDansLesDonnees},
        CasDossiers{"dossier_introuvable", [](test::ScopedTempDir&) {}, "absent", false,
                    kDansLesDonnees},
        // Installed: its folder is not written to, even by an administrator who could.
        CasDossiers{"installe", Installe, "usr/bin", false, kDansLesDonnees},
        CasDossiers{"installe_avec_taches_d_avant",
                    [](test::ScopedTempDir& arbre) {
                      Installe(arbre);
                      arbre.MakeDir("usr/bin/Tâches");
                    },
                    "usr/bin", false, kDansLesDonnees},
        // Installed by the Windows installer: the uninstaller would take the favourites along.
        CasDossiers{"installe_sous_windows", InstalleSousWindows, "Programs/Quernel", false,
                    kDansLesDonnees},
        CasDossiers{"installe_sous_windows_avec_taches_d_avant",
                    [](test::ScopedTempDir& arbre) {
                      InstalleSousWindows(arbre);
                      arbre.MakeDir("Programs/Quernel/Tâches/favorites");
                    },
                    "Programs/Quernel", false, kDansLesDonnees},
        // A folder named bin without the desktop file beside it is a portable copy.
        CasDossiers{"bin_portable",
                    [](test::ScopedTempDir& arbre) { arbre.MakeDir("outils/bin"); },
                    "outils/bin",
                    true,
                    {"outils/bin/Tâches/", "outils/bin/Tâches/favorites/"}},
        // The data folder already holds them: a portable copy still keeps its own.
        CasDossiers{"portable_malgre_les_donnees",
                    [](test::ScopedTempDir& arbre) {
                      arbre.MakeDir("exe");
                      arbre.WriteFile("donnees/quernel/Tâches/favorites/b.txt", "y");
                    },
                    "exe",
                    true,
                    {"exe/Tâches/", "exe/Tâches/favorites/"}}),
    [](const ::testing::TestParamInfo<CasDossiers>& cas) { return std::string(cas.param.nom); });

TEST(DossiersDeTravailTest, AFileInTheWayIsLeftAlone) {
  test::ScopedTempDir t;
  const DonneesDeLUtilisateur donnees(t);
  t.WriteFile("Tâches", "pas un dossier");
  CreeDossiersDeTravail(t.path());
  EXPECT_EQ(test::ReadFileBytes(t.Path("Tâches")), "pas un dossier");
}

// Before any start, nothing is beside the executable: a favourite can only be in the data folder.
TEST(DossiersDeTravailTest, ResolvedWithoutCreatingAnything) {
  test::ScopedTempDir t;
  const DonneesDeLUtilisateur donnees(t);
  t.MakeDir("exe");
  EXPECT_EQ(DossierTaches(t.Path("exe")), donnees.Taches());
  EXPECT_EQ(DossierFavorites(t.Path("exe")), donnees.Taches() + WithDelims("/favorites"));
  EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"exe/"});
}

#ifdef _WIN32

// The local application data, whatever the environment says.
TEST(DossiersDeTravailTest, UserFolderInTheLocalApplicationData) {
  VariableTemporaire appData("LOCALAPPDATA", "C:\\ailleurs");
  EXPECT_EQ(DossierTachesUtilisateur("C:\\x"), platform::UserDataDir() + "\\quernel\\Tâches");
}

#else

TEST(DossiersDeTravailTest, UserFolderFollowsTheDataFolder) {
  test::ScopedTempDir t;
  {
    VariableTemporaire xdg("XDG_DATA_HOME", t.Path("xdg"));
    EXPECT_EQ(DossierTachesUtilisateur("/x"), t.Path("xdg/quernel/Tâches"));
  }
  VariableTemporaire xdg("XDG_DATA_HOME", std::nullopt);
  VariableTemporaire home("HOME", t.path());
  EXPECT_EQ(DossierTachesUtilisateur("/x"), t.Path(".local/share/quernel/Tâches"));
}

#endif  // _WIN32

TEST(DossiersDeTravailTest, InstalledOnlyWithItsDesktopFile) {
  test::ScopedTempDir t;
  Installe(t);
  EXPECT_TRUE(ProgrammeInstalle(t.Path("usr/bin")));
  EXPECT_TRUE(ProgrammeInstalle(t.Path("usr/bin") + "/"));
  EXPECT_FALSE(ProgrammeInstalle(t.Path("usr")));
  t.MakeDir("usr/lib");
  EXPECT_FALSE(ProgrammeInstalle(t.Path("usr/lib")));
  t.MakeDir("opt/bin");
  EXPECT_FALSE(ProgrammeInstalle(t.Path("opt/bin")));
}

TEST(DossiersDeTravailTest, InstalledOnlyBesideItsUninstaller) {
  test::ScopedTempDir t;
  InstalleSousWindows(t);
  EXPECT_TRUE(ProgrammeInstalle(t.Path("Programs/Quernel")));
  EXPECT_TRUE(ProgrammeInstalle(t.Path("Programs/Quernel") + WithDelims("/")));
  EXPECT_FALSE(ProgrammeInstalle(t.Path("Programs")));
  // Another name, or a folder of that name, is no uninstaller.
  t.WriteFile("autre/Désinstaller.exe", "MZ");
  EXPECT_FALSE(ProgrammeInstalle(t.Path("autre")));
  t.MakeDir(std::string("dossier/") + kDesinstalleur);
  EXPECT_FALSE(ProgrammeInstalle(t.Path("dossier")));
}

// The running executable (a test program in the build folder, which may be written to) keeps them
// beside it.
TEST(DossiersDeTravailTest, TasksFoldersBesideTheExecutable) {
  const std::string taches = platform::ExecutableDir() + "Tâches";
  const std::string favorites = taches + WithDelims("/favorites");
  const bool avaitTaches = test::Exists(taches);
  const bool avaitFavorites = test::Exists(favorites);

  CreeDossiersDeTravail();
  EXPECT_TRUE(platform::DirectoryExistsUTF8(taches));
  EXPECT_TRUE(platform::DirectoryExistsUTF8(favorites));
  EXPECT_EQ(DossierTaches(), taches);
  EXPECT_EQ(DossierFavorites(), favorites);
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

// The names listed, in byte order: the system lists them in an order of its own.
std::vector<std::string> Tries(std::vector<std::string> noms) {
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Every task file of the folder, whatever its extension; nothing that only looks like one.
TEST(ListeDesFavorisTest, TheFolderTaskFilesOnly) {
  test::ScopedTempDir t;
  for (const char* nom :
       {"b.txt", "A.txt", "c.dat", "sans-extension", ".cache", ".quernel-tmp-1-2-3"}) {
    t.WriteFile(std::string("favorites/") + nom, "-x");
  }
  t.WriteFile("favorites/sous-dossier/profond.txt", "-x");
  t.MakeDir("favorites/dossier.txt");
#ifndef _WIN32
  ASSERT_EQ(mkfifo(t.Path("favorites/tube.txt").c_str(), 0600), 0);
#endif
  EXPECT_EQ(Tries(ListeDesFavoris(t.Path("favorites"))),
            (std::vector<std::string>{"A.txt", "b.txt", "c.dat", "sans-extension"}));
}

TEST(ListeDesFavorisTest, ALinkCountsByWhatItLeadsTo) {
  test::ScopedTempDir t;
  const std::string ailleurs = t.WriteFile("ailleurs/sauvegarde.txt", "-x");
  const std::string favorites = t.MakeDir("favorites");
  QUERNEL_MAKE_LINK(ailleurs, t.Path("favorites/lien.txt"));
  QUERNEL_MAKE_LINK(t.Path("ailleurs"), t.Path("favorites/lien-dossier.txt"));
  QUERNEL_MAKE_LINK(t.Path("ailleurs/disparu.txt"), t.Path("favorites/lien-casse.txt"));
  QUERNEL_MAKE_LINK(ailleurs, t.Path("favorites/.lien-cache.txt"));
  EXPECT_EQ(ListeDesFavoris(favorites), std::vector<std::string>{"lien.txt"});
}

// No folder to list, nothing listed: the window then shows an empty list.
TEST(ListeDesFavorisTest, NoneWithoutTheFolder) {
  test::ScopedTempDir t;
  t.WriteFile("favorites", "pas un dossier");
  for (const std::string& dossier : {t.Path("absent"), t.Path("favorites"), std::string()}) {
    EXPECT_TRUE(ListeDesFavoris(dossier).empty()) << dossier;
  }
}

TEST(DossierDeDepartDuChoixTest, TheTypedFolderWhenItIsOne) {
  test::ScopedTempDir t;
  const std::string parDefaut = t.MakeDir("profil");
  const std::string existant = t.MakeDir("existant");
  const struct {
    const char* nom;
    std::string saisi;
    bool garde;  // the chooser opens in the typed folder, else in the default one
  } cas[] = {
      {"dossier", existant, true},
      // Kept as typed.
      {"delimiteur_final", existant + WithDelims("/"), true},
      {"absent", t.Path("absent"), false},
      {"fichier", t.WriteFile("fichier.txt", "x"), false},
      {"vide", "", false},
      // Not cut at the NUL byte into the existing folder.
      {"octet_nul", existant + std::string(1, '\0') + "autre", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(DossierDeDepartDuChoix(c.saisi, parDefaut), c.garde ? c.saisi : parDefaut) << c.nom;
  }
}

TEST(DossierDeDepartDuChoixTest, ALinkToAFolderCounts) {
  test::ScopedTempDir t;
  const std::string parDefaut = t.MakeDir("profil");
  QUERNEL_MAKE_LINK(t.MakeDir("existant"), t.Path("lien-dossier"));
  QUERNEL_MAKE_LINK(t.WriteFile("fichier.txt", "x"), t.Path("lien-fichier"));
  EXPECT_EQ(DossierDeDepartDuChoix(t.Path("lien-dossier"), parDefaut), t.Path("lien-dossier"));
  EXPECT_EQ(DossierDeDepartDuChoix(t.Path("lien-fichier"), parDefaut), parDefaut);
}

}  // namespace
}  // namespace quernel
