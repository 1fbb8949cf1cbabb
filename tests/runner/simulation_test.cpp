// The dry run: it names what a run would do, and does none of it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/execution.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"
#include "textio/esd.h"

namespace quernel {
namespace {

using test::ScopedTempDir;
using Lignes = std::vector<std::string>;

constexpr std::int64_t kMaintenant = 1700000000;

// Everything the tasks could change below a folder: each entry with its kind, content, mode and
// time.
std::map<std::string, std::string> Etat(const std::string& racine) {
  std::map<std::string, std::string> etat;
  for (const std::string& e : test::ListTree(racine)) {
    const std::string chemin = racine + test::WithDelims("/" + e);
#ifdef _WIN32
    // The read-only attribute stands for the mode here.
    if (!test::Exists(chemin)) continue;
    const bool dossier = e.back() == '/';
    etat[e] = std::to_string(test::IsReadOnly(chemin)) + " " +
              (dossier ? std::string()
                       : std::to_string(test::MTime(chemin)) + " " + test::ReadFileBytes(chemin));
#else
    struct stat st;
    if (lstat(chemin.c_str(), &st) != 0) continue;
    etat[e] = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
              (S_ISREG(st.st_mode) ? test::ReadFileBytes(chemin) : std::string());
#endif
  }
  return etat;
}

class LanceurCompte : public LanceurProgramme {
 public:
  platform::ProgramResult Lance(const std::string&, const std::string&,
                                const std::atomic<bool>*) override {
    ++lances;
    return platform::ProgramResult{0, true, 0, false};
  }
  int lances = 0;
};

class Simulation : public ::testing::Test {
 protected:
  void SetUp() override {
    w = t.path();
    const std::string vieux = "ancien", recent = "récent";
    test::SetMTime(t.WriteFile("src/a.txt", "a"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("src/s/b.txt", "b"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("src/s/t/c.txt", "c"), kMaintenant - 100);
    test::SetMTime(t.WriteFile("src/lu.txt", "lu"), kMaintenant - 100);
    // Up to date, older, and read-only in the destination.
    test::SetMTime(t.WriteFile("dst/a.txt", "a"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("dst/lu.txt", "protégé"), kMaintenant - 9000);
    test::SetReadOnly(t.Path("dst/lu.txt"), true);
    test::SetMTime(t.WriteFile("vieux/x.log", "x"), kMaintenant - 90000);
    test::SetMTime(t.WriteFile("vieux/y.log", "y"), kMaintenant - 90000);
    test::SetReadOnly(t.Path("vieux/y.log"), true);
    test::SetMTime(t.WriteFile("vieux/z.log", "z"), kMaintenant - 10);
    test::SetReadOnly(t.WriteFile("ro/r.txt", "r"), true);
    t.WriteFile("ro/w.txt", "w");
    t.WriteFile("jetable/f", "f");
    taches = {
        "CreateDirUTF8|" + w + test::WithDelims("/nouveau"),
        "CopieDossier|" + w + test::WithDelims("/src") + "|Inclure les sous-dossiers|*|MiseAJour|" +
            w + test::WithDelims("/dst") + "|",
        "CopieDossier|" + w + test::WithDelims("/src") +
            "|Inclure les sous-dossiers|*.txt|TousAges|" + w +
            test::WithDelims("/copie|Créer dossier date-heure/sous"),
        "SupprimeFichiers|" + w + test::WithDelims("/vieux") + "||*.log|-60",
        "OteAttributs|" + w + test::WithDelims("/ro") + "||*",
        "DeleteDirectory|" + w + test::WithDelims("/jetable") + "|Vider seulement",
        "Exec|/bin/programme-de-test|-x",
        "-inactive",
    };
  }

  ResultatExecution Execute(bool simulation, test::SortieMemoire& sortie, CanalSortie& canal) {
    EnvironnementExecution env;
    env.sortie = &sortie;
    env.horloge = &horloge;
    env.rapport = &canal;
    env.lanceur = &lanceur;
    env.simulation = simulation;
    env.dossierAppData = t.Path("donnees/");  // Path() gives the platform's delimiter
    return ExecuteLesTaches(taches, env);
  }

  ScopedTempDir t;
  std::string w;
  Lignes taches;
  test::HorlogeFixe horloge{kMaintenant};
  LanceurCompte lanceur;
};

// The dry run changes nothing, starts nothing and writes no report; the real run that follows
// does exactly what the dry run named, file for file, line for line.
TEST_F(Simulation, NommeExactementCeQueLExecutionFaitEnsuite) {
  const auto avant = Etat(w);
  test::SortieMemoire sortieSimulee;
  CanalSortie canalSimule;
  const ResultatExecution simulee = Execute(true, sortieSimulee, canalSimule);
  EXPECT_EQ(Etat(w), avant);
  EXPECT_EQ(lanceur.lances, 0);
  EXPECT_FALSE(simulee.rapportEcrit);
  EXPECT_FALSE(test::Exists(t.Path("donnees")));
  ASSERT_FALSE(simulee.lignesRapport.empty());
  EXPECT_EQ(simulee.lignesRapport.front(), LigneSimulation);
  EXPECT_EQ(sortieSimulee.lignes.front(), LigneSimulation);

  t.MakeDir("donnees");
  test::SortieMemoire sortieReelle;
  CanalSortie canalReel;
  const ResultatExecution reelle = Execute(false, sortieReelle, canalReel);
  EXPECT_TRUE(reelle.rapportEcrit);
  EXPECT_EQ(lanceur.lances, 1);
  const Lignes rapportReel =
      test::LignesCRLF(test::ReadFileBytes(t.Path("donnees/Dernière exécution.txt")));
  // The same report, but for the dry run's first line.
  EXPECT_EQ(Lignes(simulee.lignesRapport.begin() + 1, simulee.lignesRapport.end()), rapportReel);
  // The same output, but for the first line and the closing lines that name the report file.
  EXPECT_EQ(Lignes(sortieSimulee.lignes.begin() + 1, sortieSimulee.lignes.end()),
            Lignes(sortieReelle.lignes.begin(), sortieReelle.lignes.end() - 2));
  EXPECT_EQ(simulee.toutesReussies, reelle.toutesReussies);
  // And the run did change things: the dry run had something to name.
  EXPECT_NE(Etat(w), avant);
  const std::string tout = [&] {
    std::string s;
    for (const std::string& l : rapportReel) s += l + "\n";
    return s;
  }();
  for (const char* attendu : {"ERREUR CopyFile( \"", "DeleteFileUTF8( \"",
                              "OteAttributs= ", "ERREUR DeleteFileUTF8( \"", "CopyFile( \""}) {
    EXPECT_NE(tout.find(attendu), std::string::npos) << attendu << "\n" << tout;
  }
}

TEST_F(Simulation, AvecUnRapportNommeIlEstEcrit) {
  test::SortieMemoire sortie;
  CanalSortie canal;
  EnvironnementExecution env;
  env.sortie = &sortie;
  env.horloge = &horloge;
  env.rapport = &canal;
  env.lanceur = &lanceur;
  env.simulation = true;
  env.fichierRapport = t.Path("simulation.txt");
  const ResultatExecution r =
      ExecuteLesTaches({"CreateDirUTF8|" + w + test::WithDelims("/n")}, env);
  EXPECT_TRUE(r.rapportEcrit);
  EXPECT_FALSE(test::Exists(t.Path("n")));
  EXPECT_EQ(test::ReadFileBytes(t.Path("simulation.txt")),
            std::string(LigneSimulation) + "\r\nTâche 1\r\nCreateDirUTF8( \"" + w +
                test::WithDelims("/n") + "\" ).");
  EXPECT_EQ(sortie.lignes.back(), "Le fichier \"" + t.Path("simulation.txt") +
                                      "\" contient la liste des tâches accomplies.");
}

}  // namespace
}  // namespace quernel
