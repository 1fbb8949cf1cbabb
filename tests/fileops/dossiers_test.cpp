#include <gtest/gtest.h>
#include <filesystem>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "platform/dirs.h"
#include "tests/support/temp_dir.h"
#include "textio/esd.h"

namespace quernel {
namespace {

using test::Exists;
using test::ScopedTempDir;

using Etape = bool (*)(ContexteTache&, int, const std::string&);

struct Attendu {
  bool ok;
  std::string sortie;   // the one output line
  std::string rapport;  // the one report line
};

class DossiersTest : public ::testing::Test {
 protected:
  // Runs one step on a fresh output list and reads back what it wrote to the report channel.
  void Verifie(Etape etape, int n, const std::string& ligne, const Attendu& attendu) {
    test::SortieMemoire sortie;
    test::HorlogeFixe horloge(1267621509);
    CanalSortie canal;
    ContexteTache ctx{sortie, horloge, canal};
    const bool ok = etape(ctx, n, ligne);
    const std::string rapport = t.Path("rapport.txt");
    ASSERT_TRUE(canal.FermeEcrit(rapport));
    EXPECT_EQ(ok, attendu.ok) << "line: " << ligne;
    EXPECT_EQ(sortie.lignes, std::vector<std::string>{attendu.sortie}) << "line: " << ligne;
    EXPECT_EQ(test::ReadFileBytes(rapport), attendu.rapport) << "line: " << ligne;
  }

  ScopedTempDir t;
};

TEST_F(DossiersTest, CreateDir) {
  t.MakeDir("existe");
  t.WriteFile("fichier");
  struct Cas {
    std::string dossier;
    bool ok;
  };
  const Cas cas[] = {
      {t.Path("neuf"), true},     {t.Path("Tâches été"), true},     {t.Path("existe"), false},
      {t.Path("fichier"), false}, {t.Path("absent/enfant"), false}, {"", false},
  };
  for (const Cas& c : cas) {
    const std::string appel = "CreateDirUTF8( \"" + c.dossier + "\" ).";
    Verifie(EtapeCreateDirUTF8, 7, "CreateDirUTF8|" + c.dossier,
            c.ok ? Attendu{true, "Tâche 7 exécutée: " + appel, appel}
                 : Attendu{false, "Erreur dans la tâche 7: " + appel, "ERREUR " + appel});
  }
  EXPECT_TRUE(platform::DirectoryExistsUTF8(t.Path("neuf")));
  EXPECT_FALSE(Exists(t.Path("absent")));
}

TEST_F(DossiersTest, DeleteDirectory) {
  struct Cas {
    const char* dossier;
    const char* option;
    bool ok;
    bool resteDossier;  // the folder itself is still there afterwards
  };
  const Cas cas[] = {
      {"plein", "", true, false},
      {"plein", "Vider seulement", true, true},
      // Anything but the exact option word deletes the folder itself.
      {"plein", "Vider seulement ", true, false},
      {"plein", "vider seulement", true, false},
      {"absent", "Vider seulement", true, false},
      {"absent", "", false, false},
      {"verrou", "", false, true},
      {"verrou", "Vider seulement", false, true},
  };
  for (const Cas& c : cas) {
    t.WriteFile("plein/a.txt");
    t.WriteFile("plein/sous/.b");
    t.WriteFile("verrou/ro.txt");
    test::SetReadOnly(t.Path("verrou/ro.txt"), true);
    const std::string d = t.Path(c.dossier);
    const std::string args = "\"" + d + "\", \"" + c.option + "\" ).";
    Verifie(EtapeDeleteDirectory, 12, "DeleteDirectory|" + d + "|" + c.option,
            c.ok ? Attendu{true, "Tâche 12 exécutée: DeleteDirectory( " + args,
                           "DeleteDirectory( " + args}
                 : Attendu{false, "Erreur dans la tâche 12: DeleteDirectory( " + args,
                           "ERREUR DeleteDirectory(" + args});
    EXPECT_EQ(Exists(d), c.resteDossier) << c.dossier << " | " << c.option;
    if (c.resteDossier && c.ok) {
      EXPECT_EQ(test::ListTree(d), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(Exists(t.Path("verrou/ro.txt")));
}

TEST_F(DossiersTest, ExecSuccessAndFailure) {
  const std::string programme = test::TestProgram();
  // A program name with two dots: the success line shows it without its last extension.
#ifdef _WIN32
  const std::string outil = t.Path("outil.old.exe");
#else
  const std::string outil = t.Path("outil.old.sh");
#endif
  std::filesystem::copy_file(
      std::filesystem::path(std::u8string(programme.begin(), programme.end())),
      std::filesystem::path(std::u8string(outil.begin(), outil.end())));
  struct Cas {
    std::string programme;
    std::string parametres;
    bool ok;
    const char* nom;  // the name the success line shows
  };
  const Cas cas[] = {
      {programme, "exit 0", true, "programme_test"},
      {outil, "exit 0", true, "outil.old"},
      {programme, "exit 1", false, ""},
      {programme, "exit 255", false, ""},
      {programme, "crash", false, ""},
      {t.Path("absent.exe"), "", false, ""},
  };
  for (const Cas& c : cas) {
    const std::string ligne = "Exec|" + c.programme + "|" + c.parametres;
    const std::string appel = "Exec( \"" + c.programme + "\", \"" + c.parametres + "\" )";
    Verifie(EtapeExec, 3, ligne,
            c.ok ? Attendu{true, "Tâche 3 exécutée: \"" + std::string(c.nom) + "\".", appel}
                 : Attendu{false, "Erreur dans la tâche 3: \"" + ligne + "\".",
                           "ERREUR " + appel + "."});
  }
}

TEST_F(DossiersTest, ExecParametersReachTheProgramWhole) {
  // Longer than 255 bytes, with quotes and a redirection sign that must not act as one.
  const std::string sortie = t.Path("args.txt");
  const std::string long300(300, 'z');
  const std::string params = "args \"" + sortie + "\" \">\" " + long300 + " fin";
  const std::string ligne = "Exec|" + test::TestProgram() + "|" + params;
  Verifie(EtapeExec, 1, ligne,
          {true, "Tâche 1 exécutée: \"programme_test\".",
           "Exec( \"" + test::TestProgram() + "\", \"" + params + "\" )"});
  EXPECT_EQ(test::ReadFileBytes(sortie), ">\n" + long300 + "\nfin\n");
}

TEST_F(DossiersTest, ExecFieldsTakenFromTheRight) {
  // "Exec|" alone: the program path is the keyword text, which no folder holds.
  Verifie(EtapeExec, 2, "Exec|",
          {false, "Erreur dans la tâche 2: \"Exec|\".", "ERREUR Exec( \"Exec\", \"\" )."});
  // A "|" inside the parameters moves the fields: the real program path is lost.
  Verifie(EtapeExec, 4, "Exec|/bin/sh|-c \"exit 0\"|x",
          {false, "Erreur dans la tâche 4: \"Exec|/bin/sh|-c \"exit 0\"|x\".",
           "ERREUR Exec( \"-c \"exit 0\"\", \"x\" )."});
}

// The step judges a program by what its launcher says, without starting anything: only the low 8
// bits of the exit code count, and a program that could not start fails.
TEST(EtapeExecLanceur, JugeeSurLeResultatDuLanceur) {
  class LanceurFactice : public LanceurProgramme {
   public:
    platform::ProgramResult Lance(const std::string& programme, const std::string& parametres,
                                  const std::atomic<bool>*) override {
      vus.push_back(programme + "|" + parametres);
      return resultat;
    }
    platform::ProgramResult resultat;
    std::vector<std::string> vus;
  } lanceur;
  const struct {
    std::uint16_t dosError;
    std::int32_t exitCode;
    bool reussie;
  } cas[] = {
      {0, 0, true},   {0, 1, false},     {0, 255, false},
      {0, 256, true}, {0, 70000, false},  // 65535 as a 16-bit code: its low 8 bits are set
      {0, -1, false}, {2, 0, false},     {13, 0, false},
  };
  for (const auto& c : cas) {
    test::SortieMemoire sortie;
    test::HorlogeFixe horloge(0);
    CanalSortie canal;
    ContexteTache ctx(sortie, horloge, canal, lanceur);
    lanceur.resultat = {c.dosError, c.dosError == 0, c.exitCode, false};
    EXPECT_EQ(EtapeExec(ctx, 1, "Exec|C:\\Outils\\outil.old.exe|-x \"y\""), c.reussie)
        << c.dosError << " " << c.exitCode;
    EXPECT_EQ(sortie.lignes.size(), 1u);
  }
  EXPECT_EQ(lanceur.vus.size(), std::size(cas));
  EXPECT_EQ(lanceur.vus.front(), "C:\\Outils\\outil.old.exe|-x \"y\"");
}

}  // namespace
}  // namespace quernel
