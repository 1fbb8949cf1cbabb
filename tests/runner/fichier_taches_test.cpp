#include "runner/fichier_taches.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <filesystem>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using Lignes = std::vector<std::string>;

TEST(LisFichierDeTaches, AjouteLesLignesOuRienQuandIntrouvable) {
  test::ScopedTempDir t;
  const std::string f = t.WriteFile("t.txt", "a\r\n\r\nb|c\n-d");
  Lignes lignes{"avant"};
  EXPECT_EQ(LisFichierDeTaches(f, lignes), LectureTaches::Lue);
  EXPECT_EQ(lignes, (Lignes{"avant", "a", "", "b|c", "-d"}));

  for (const std::string& nom : {t.Path("absent.txt"), std::string()}) {
    EXPECT_EQ(LisFichierDeTaches(nom, lignes), LectureTaches::Introuvable) << nom;
  }
  EXPECT_EQ(lignes.size(), 5u);
}

#ifdef _WIN32

// What is not a readable regular file is refused at once, each for its own reason, and nothing
// is appended.
TEST(LisFichierDeTaches, RefuseCeQuiNEstPasUnFichierOrdinaire) {
  test::ScopedTempDir t;
  const struct {
    std::string nom;
    LectureTaches lecture;
  } cas[] = {
      {t.MakeDir("dossier"), LectureTaches::Dossier},
      {"NUL", LectureTaches::PasUnFichier},  // a device
      {t.WriteFile("f.txt") + "\\x", LectureTaches::Introuvable},
  };
  for (const auto& c : cas) {
    Lignes lignes{"avant"};
    EXPECT_EQ(LisFichierDeTaches(c.nom, lignes), c.lecture) << c.nom;
    EXPECT_EQ(lignes, Lignes{"avant"}) << c.nom;
  }
}

// Held by another program that lets no one read it: refused, whoever runs the test.
TEST(LisFichierDeTaches, AccesRefuse) {
  test::ScopedTempDir t;
  const std::string f = t.WriteFile("verrou.txt", "CreateDirUTF8|x");
  const HANDLE h =
      CreateFileW(std::filesystem::path(std::u8string(f.begin(), f.end())).wstring().c_str(),
                  GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Lignes lignes;
  EXPECT_EQ(LisFichierDeTaches(f, lignes), LectureTaches::AccesRefuse);
  CloseHandle(h);
  EXPECT_TRUE(lignes.empty());
}

#else

// What is not a readable regular file is refused at once, each for its own reason, and nothing
// is appended.
TEST(LisFichierDeTaches, RefuseCeQuiNEstPasUnFichierOrdinaire) {
  test::ScopedTempDir t;
  const std::string fifo = t.Path("tube");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string nom;
    LectureTaches lecture;
  } cas[] = {
      {t.MakeDir("dossier"), LectureTaches::Dossier},
      {fifo, LectureTaches::PasUnFichier},         // no writer: would wait for ever
      {"/dev/zero", LectureTaches::PasUnFichier},  // would never end
      {"/dev/null", LectureTaches::PasUnFichier},
      {t.WriteFile("f.txt") + "/x", LectureTaches::Introuvable},
  };
  for (const auto& c : cas) {
    Lignes lignes{"avant"};
    EXPECT_EQ(LisFichierDeTaches(c.nom, lignes), c.lecture) << c.nom;
    EXPECT_EQ(lignes, Lignes{"avant"}) << c.nom;
  }
  // Opened, but its first read fails: a reading error, with nothing appended.
  if (access("/proc/self/mem", R_OK) == 0) {
    Lignes lignes;
    EXPECT_EQ(LisFichierDeTaches("/proc/self/mem", lignes), LectureTaches::ErreurLecture);
    EXPECT_TRUE(lignes.empty());
  }
}

TEST(LisFichierDeTaches, AccesRefuse) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads a file whatever its permission bits say; the mapping of the "
                    "system error is tested in text_file_test";
  }
  test::ScopedTempDir t;
  const std::string f = t.WriteFile("secret.txt", "CreateDirUTF8|x");
  ASSERT_EQ(chmod(f.c_str(), 0), 0);
  Lignes lignes;
  EXPECT_EQ(LisFichierDeTaches(f, lignes), LectureTaches::AccesRefuse);
  EXPECT_TRUE(lignes.empty());
}

#endif  // _WIN32

TEST(MessageLecture, UnMessageParCas) {
  const std::string n = "/t/liste.txt";
  const struct {
    LectureTaches lecture;
    std::string message;
  } cas[] = {
      {LectureTaches::Lue,
       "Le fichier \"/t/liste.txt\" a été lu et chargé dans la \"Liste des tâches\"."},
      {LectureTaches::Introuvable, "Erreur: le fichier \"/t/liste.txt\" n'a pas été trouvé."},
      {LectureTaches::Dossier,
       "Erreur: \"/t/liste.txt\" est un dossier, pas un fichier de tâches."},
      {LectureTaches::PasUnFichier,
       "Erreur: \"/t/liste.txt\" n'est pas un fichier ordinaire (tube, périphérique ou socket)."},
      {LectureTaches::AccesRefuse, "Erreur: l'accès au fichier \"/t/liste.txt\" est refusé."},
      {LectureTaches::OuvertureImpossible,
       "Erreur: le fichier \"/t/liste.txt\" n'a pas pu être ouvert."},
      {LectureTaches::ErreurLecture, "Erreur à la lecture du fichier \"/t/liste.txt\"."},
  };
  for (const auto& c : cas) EXPECT_EQ(MessageLecture(c.lecture, n), c.message);
  EXPECT_EQ(MessageLecture(LectureTaches::Introuvable, ""),
            "Erreur: le fichier \"\" n'a pas été trouvé.");
  // A name with a line break stays on one line.
  EXPECT_EQ(MessageLecture(LectureTaches::Introuvable, "a\nb"),
            "Erreur: le fichier \"a\\nb\" n'a pas été trouvé.");
}

}  // namespace
}  // namespace quernel
