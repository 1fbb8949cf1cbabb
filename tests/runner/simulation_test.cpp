// The dry run: it names what a run would do, line for line, even where a task depends on what an
// earlier one did, and does none of it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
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

// The lines a dry run writes of its own: its first line, and the one about programs.
Lignes SansLignesDeSimulation(const Lignes& lignes) {
  // Keeps every other line in its order and drops each occurrence of the two dry-run lines. The
  // result can then be compared with a real run's lines element by element, so a line missing,
  // added or moved still fails the comparison.
  Lignes r;
  for (const std::string& l : lignes) {
    if (l != LigneSimulation && l != LigneSimulationProgrammes) r.push_back(l);
  }
  return r;
}

// The fixed clock and every file time set below are taken from this one value. Age selections and
// date-time folder names therefore come out the same in the dry run and the real run, whatever the
// wall clock says.
constexpr std::int64_t kMaintenant = 1700000000;

// Everything the tasks could change below a folder: each entry with its kind, content, mode and
// time.
std::map<std::string, std::string> Etat(const std::string& racine) {
  // Keys are the entry names ListTree gives relative to the root, so two snapshots of one tree
  // compare with ==. Any added or removed entry, or any change of mode, time or content, makes
  // them differ.
  std::map<std::string, std::string> etat;
  for (const std::string& e : test::ListTree(racine)) {
    // Entry names use '/', so the relative name is turned into the platform's delimiters before it
    // is joined to the root.
    const std::string chemin = racine + test::WithDelims("/" + e);
#ifdef _WIN32
    // The read-only attribute stands for the mode here.
    if (!test::Exists(chemin)) continue;
    // A folder's name ends with '/'. For a folder only the read-only flag is kept, since it has no
    // bytes to read.
    const bool dossier = e.back() == '/';
    etat[e] = std::to_string(test::IsReadOnly(chemin)) + " " +
              (dossier ? std::string()
                       : std::to_string(test::MTime(chemin)) + " " + test::ReadFileBytes(chemin));
#else
    struct stat st;
    // lstat looks at a link itself rather than at its target. An entry that can no longer be read
    // is left out of the snapshot rather than failing it.
    if (lstat(chemin.c_str(), &st) != 0) continue;
    // Only whole seconds of the modification time are recorded. Content is read for regular files
    // only, so folders and other entries compare by mode and time alone.
    etat[e] = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
              (S_ISREG(st.st_mode) ? test::ReadFileBytes(chemin) : std::string());
#endif
  }
  return etat;
}

// Takes the place of starting programs: it starts nothing, counts each call and returns the same
// fixed result every time, so an Exec task takes the same path in both runs.
class LanceurCompte : public LanceurProgramme {
 public:
  platform::ProgramResult Lance(const std::string&, const std::string&,
                                const std::atomic<bool>*) override {
    // The tests read this count: zero after a dry run, and one for each Exec task a real run
    // reached.
    ++lances;
    return platform::ProgramResult{0, true, 0, false};
  }
  int lances = 0;
};

// A tree and a task list that, between them, create, copy, delete, clear attributes, empty a
// folder and start a program, so one dry run meets every kind of task.
class Simulation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every task below names its paths under this root.
    w = t.path();
    const std::string vieux = "ancien", recent = "récent";
    // In the source, a.txt and b.txt are 5000 older than the clock, while c.txt and lu.txt are
    // only 100 older.
    test::SetMTime(t.WriteFile("src/a.txt", "a"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("src/s/b.txt", "b"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("src/s/t/c.txt", "c"), kMaintenant - 100);
    test::SetMTime(t.WriteFile("src/lu.txt", "lu"), kMaintenant - 100);
    // Up to date, older, and read-only in the destination.
    test::SetMTime(t.WriteFile("dst/a.txt", "a"), kMaintenant - 5000);
    test::SetMTime(t.WriteFile("dst/lu.txt", "protégé"), kMaintenant - 9000);
    test::SetReadOnly(t.Path("dst/lu.txt"), true);
    // Two old logs, one of them read-only, and one recent log. The age-filtered delete thus has
    // files it takes and one it leaves, and the report must show both a DeleteFileUTF8 line and an
    // ERREUR DeleteFileUTF8 line.
    test::SetMTime(t.WriteFile("vieux/x.log", "x"), kMaintenant - 90000);
    test::SetMTime(t.WriteFile("vieux/y.log", "y"), kMaintenant - 90000);
    test::SetReadOnly(t.Path("vieux/y.log"), true);
    test::SetMTime(t.WriteFile("vieux/z.log", "z"), kMaintenant - 10);
    // One read-only file and one writable file for the attribute task to act on.
    test::SetReadOnly(t.WriteFile("ro/r.txt", "r"), true);
    t.WriteFile("ro/w.txt", "w");
    // A folder holding one file, for the "Vider seulement" task to empty.
    t.WriteFile("jetable/f", "f");
    // The counting launcher means the Exec program is never started. The last line begins with '-'
    // and is not a task to run. The date-time copy names its folder from the fixed clock, so both
    // runs name the same folder.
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

  // Both runs share the fixture's clock and launcher, so the launch count adds up across calls. No
  // report file is named here, so the report goes to the app-data folder, which does not exist
  // until the test makes it.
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
  // Snapshot of the untouched tree, compared with the tree after each run.
  const auto avant = Etat(w);
  test::SortieMemoire sortieSimulee;
  CanalSortie canalSimule;
  const ResultatExecution simulee = Execute(true, sortieSimulee, canalSimule);
  // The tree must be exactly as it was: no entry added or removed, and no mode, time or content
  // changed.
  EXPECT_EQ(Etat(w), avant);
  EXPECT_EQ(lanceur.lances, 0);
  EXPECT_FALSE(simulee.rapportEcrit);
  // The dry run did not even create the folder its report would have gone to.
  EXPECT_FALSE(test::Exists(t.Path("donnees")));
  // ASSERT rather than EXPECT, since front() on an empty vector is undefined.
  ASSERT_FALSE(simulee.lignesRapport.empty());
  // Both the report lines and the output begin with the dry-run line.
  EXPECT_EQ(simulee.lignesRapport.front(), LigneSimulation);
  EXPECT_EQ(sortieSimulee.lignes.front(), LigneSimulation);

  // The real run writes its report to "Dernière exécution.txt" inside this folder, and the test
  // reads it back below.
  t.MakeDir("donnees");
  test::SortieMemoire sortieReelle;
  CanalSortie canalReel;
  const ResultatExecution reelle = Execute(false, sortieReelle, canalReel);
  EXPECT_TRUE(reelle.rapportEcrit);
  EXPECT_EQ(lanceur.lances, 1);
  // The report file is split on CRLF line ends.
  const Lignes rapportReel =
      test::LignesCRLF(test::ReadFileBytes(t.Path("donnees/Dernière exécution.txt")));
  // The same report, but for the dry run's own lines.
  EXPECT_EQ(SansLignesDeSimulation(simulee.lignesRapport), rapportReel);
  // The same output, but for the dry run's own lines and the closing lines that name the report
  // file.
  EXPECT_EQ(SansLignesDeSimulation(sortieSimulee.lignes),
            Lignes(sortieReelle.lignes.begin(), sortieReelle.lignes.end() - 2));
  // Both runs must agree on whether every task succeeded.
  EXPECT_EQ(simulee.toutesReussies, reelle.toutesReussies);
  // And the run did change things: the dry run had something to name.
  EXPECT_NE(Etat(w), avant);
  // Joins the report into one text, so each expected fragment can be searched for anywhere and the
  // whole report printed when one is missing.
  const std::string tout = [&] {
    std::string s;
    for (const std::string& l : rapportReel) s += l + "\n";
    return s;
  }();
  // One fragment for each outcome the tree was built to produce: a failed copy, a delete, an
  // attribute change, a failed delete and a copy.
  for (const char* attendu : {"ERREUR CopyFile( \"", "DeleteFileUTF8( \"",
                              "OteAttributs= ", "ERREUR DeleteFileUTF8( \"", "CopyFile( \""}) {
    EXPECT_NE(tout.find(attendu), std::string::npos) << attendu << "\n" << tout;
  }
}

// A dry run given a report file name writes that file and nothing else: the folder its task would
// create stays absent.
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
  // The file holds the dry-run line, the task's heading and the call the task would make, joined
  // by CRLF, with no line end after the last.
  EXPECT_EQ(test::ReadFileBytes(t.Path("simulation.txt")),
            std::string(LigneSimulation) + "\r\nTâche 1\r\nCreateDirUTF8( \"" + w +
                test::WithDelims("/n") + "\" ).");
  // The last output line names the report file.
  EXPECT_EQ(sortie.lignes.back(), "Le fichier \"" + t.Path("simulation.txt") +
                                      "\" contient la liste des tâches accomplies.");
}

// Task lists whose tasks depend on what the earlier ones did. Each is run dry, then for real, on
// one fresh tree: the dry run changes nothing, and its output and report lines are the run's,
// but for its own lines. The dry run used to predict every task against the tree as it was.
TEST(SimulationEnchainee, LesLignesSontCellesDeLExecution) {
  using Arbre = std::function<void(ScopedTempDir&)>;
  // Two source files, shared by several cases below.
  const Arbre deuxFichiers = [](ScopedTempDir& t) {
    t.WriteFile("src/a.txt", "a");
    t.WriteFile("src/b.txt", "b");
  };
  // Each case builds its own tree, lists its tasks and names the lines its real run must print.
  const struct {
    const char* nom;
    Arbre arbre;
    Lignes taches;     // "{w}" stands for the tree, '/' for the delimiter
    Lignes attendues;  // lines the run's output must hold: the case does what it says
  } cas[] = {
      {"copie d'un dossier qu'une tâche précédente remplit",
       [&](ScopedTempDir& t) {
         // dst exists but mid does not. The second task copies into a folder that only the first
         // task makes, and the third reads it, so the dry run must count its two files too.
         deuxFichiers(t);
         t.MakeDir("dst");
       },
       {"CreateDirUTF8|{w}/mid", "CopieDossier|{w}/src||*|TousAges|{w}/mid|",
        "CopieDossier|{w}/mid||*|TousAges|{w}/dst|"},
       {"2 fichiers copiés"}},
      {"copie d'un dossier qu'une tâche précédente supprime",
       [](ScopedTempDir& t) {
         // mid holds two files, but the first task deletes it, so the copy that follows finds
         // none.
         t.WriteFile("mid/a.txt", "a");
         t.WriteFile("mid/b.txt", "b");
         t.MakeDir("dst");
       },
       {"DeleteDirectory|{w}/mid|", "CopieDossier|{w}/mid||*|TousAges|{w}/dst|"},
       {"0 fichier copié"}},
      {"la même mise à jour deux fois",
       [&](ScopedTempDir& t) {
         // The first update copies all three files. The second, right after, finds the destination
         // up to date and copies none.
         deuxFichiers(t);
         t.WriteFile("src/c.txt", "c");
         t.MakeDir("dst");
       },
       {"CopieDossier|{w}/src||*|MiseAJour|{w}/dst|", "CopieDossier|{w}/src||*|MiseAJour|{w}/dst|"},
       {"3 fichiers copiés", "0 fichier copié"}},
      {"lecture seule ôtée puis fichiers supprimés",
       [](ScopedTempDir& t) {
         // Both files are read-only. Only once the first task clears that does the delete take the
         // two of them.
         test::SetReadOnly(t.WriteFile("ro/a.txt", "a"), true);
         test::SetReadOnly(t.WriteFile("ro/b.txt", "b"), true);
       },
       {"OteAttributs|{w}/ro||*", "SupprimeFichiers|{w}/ro||*|TousAges"},
       {"2 fichiers supprimés"}},
      {"liste d'un dossier qu'une tâche précédente vide",
       [](ScopedTempDir& t) {
         // The folder is emptied first, so the delete that follows finds nothing.
         t.WriteFile("d/a.txt", "a");
         t.WriteFile("d/b.txt", "b");
       },
       {"DeleteDirectory|{w}/d|Vider seulement", "SupprimeFichiers|{w}/d||*|TousAges"},
       {"0 fichier supprimé"}},
      {"dossiers créés l'un dans l'autre, puis remplis",
       deuxFichiers,
       {"CreateDirUTF8|{w}/n", "CreateDirUTF8|{w}/n/m", "CreateDirUTF8|{w}/n",
        "CreateDirUTF8|{w}/x/y", "CopieDossier|{w}/src||*.txt|TousAges|{w}/n/m|",
        "CopieDossier|{w}/n|Inclure les sous-dossiers|*|TousAges|{w}/copie|"},
       {"Erreur dans la tâche 3: CreateDirUTF8( \"{w}/n\" ).", "2 fichiers copiés"}},
      {"suppression arrêtée par un fichier en lecture seule, puis reprise",
       [](ScopedTempDir& t) {
         // Read-only files sit among writable ones. The first delete reports an error, and the
         // copy that follows must see just what that delete left. After the attributes are
         // cleared, the second delete succeeds, and the last copy reads a folder that is gone.
         t.WriteFile("d/a.txt", "a");
         test::SetReadOnly(t.WriteFile("d/m.txt", "m"), true);
         t.WriteFile("d/z.txt", "z");
         t.WriteFile("d/s/b.txt", "b");
         test::SetReadOnly(t.WriteFile("d/s/ro.txt", "r"), true);
         t.WriteFile("d/t/c.txt", "c");
       },
       {"DeleteDirectory|{w}/d|",
        "CopieDossier|{w}/d|Inclure les sous-dossiers|*|TousAges|{w}/reste|",
        "OteAttributs|{w}/d|Inclure les sous-dossiers|*", "DeleteDirectory|{w}/d|",
        "CopieDossier|{w}/d|Inclure les sous-dossiers|*|TousAges|{w}/reste|"},
       {"Erreur dans la tâche 1: DeleteDirectory( \"{w}/d\", \"\" ).",
        "Tâche 4 exécutée: DeleteDirectory( \"{w}/d\", \"\" )."}},
      {"copie dans un dossier date-heure, deux fois, puis suppression par âge",
       [&](ScopedTempDir& t) {
         // The two sources get different times, so the age-filtered delete takes one copy of the
         // two. Both copies land in the same date-time folder, named from the fixed clock. That is
         // why the second update copies nothing and the last one copies a single file.
         deuxFichiers(t);
         test::SetMTime(t.Path("src/a.txt"), kMaintenant - 7200);
         test::SetMTime(t.Path("src/b.txt"), kMaintenant - 60);
         t.MakeDir("dst");
       },
       {"CopieDossier|{w}/src||*|TousAges|{w}/dst|Créer dossier date-heure/sous",
        "CopieDossier|{w}/src||*|MiseAJour|{w}/dst|Créer dossier date-heure/sous",
        "SupprimeFichiers|{w}/dst|Inclure les sous-dossiers|*|-60",
        "CopieDossier|{w}/src||*|MiseAJour|{w}/dst|Créer dossier date-heure/sous"},
       {"2 fichiers copiés", "0 fichier copié", "1 fichiers supprimés", "1 fichiers copiés"}},
      {"copie sur une cible en lecture seule, puis lecture seule ôtée",
       [&](ScopedTempDir& t) {
         // The read-only target makes the first copy fail on a.txt. Once attributes are cleared,
         // the same copy takes both files.
         deuxFichiers(t);
         test::SetReadOnly(t.WriteFile("dst/a.txt", "protégé"), true);
       },
       {"CopieDossier|{w}/src||*|TousAges|{w}/dst|", "OteAttributs|{w}/dst||*",
        "CopieDossier|{w}/src||*|TousAges|{w}/dst|"},
       {"Erreur; le fichier \"{w}/src/a.txt\" n'a pas été copié.", "2 fichiers copiés"}},
      {"copie dans un dossier vidé",
       [](ScopedTempDir& t) {
         // The destination holds older versions and an extra file. After it is emptied, the update
         // copy finds nothing to compare with and copies both sources, and the final delete finds
         // just those two.
         t.WriteFile("src/a.txt", "a");
         t.WriteFile("src/s/t/c.txt", "c");
         t.WriteFile("dst/a.txt", "ancien");
         t.WriteFile("dst/s/t/c.txt", "ancien");
         t.WriteFile("dst/s/vieux.txt", "vieux");
       },
       {"DeleteDirectory|{w}/dst|Vider seulement",
        "CopieDossier|{w}/src|Inclure les sous-dossiers|*|MiseAJour|{w}/dst|",
        "SupprimeFichiers|{w}/dst|Inclure les sous-dossiers|*|TousAges"},
       {"2 fichiers copiés", "2 fichiers supprimés"}},
      {"sous-dossiers copiés, supprimés, puis copiés d'un dossier qui n'est plus",
       [](ScopedTempDir& t) {
         // Only one of the copied files under dst/s matches *.txt. The folder is then deleted
         // twice, the second time when it is already gone, and a later copy reads it after that.
         // The two Exec tasks still give only one programs line in the dry run.
         t.WriteFile("src/d.txt", "d");
         t.WriteFile("src/s/t/c.txt", "c");
         t.WriteFile("src/s/e.log", "e");
       },
       {"CopieDossier|{w}/src|Inclure les sous-dossiers|*|TousAges|{w}/dst|",
        "SupprimeFichiers|{w}/dst/s|Inclure les sous-dossiers|*.txt|TousAges",
        "DeleteDirectory|{w}/dst/s|", "DeleteDirectory|{w}/dst/s|",
        "CopieDossier|{w}/dst|Inclure les sous-dossiers|*|MiseAJour|{w}/dst2|", "Exec|programme|un",
        "CopieDossier|{w}/dst/s|Inclure les sous-dossiers|*|TousAges|{w}/dst3|",
        "Exec|programme|deux"},
       {"3 fichiers copiés", "1 fichiers supprimés", "1 fichiers copiés"}},
  };
  // Each case gets a fresh tree, clock and launcher, so nothing carries over from one case to the
  // next.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ScopedTempDir t;
    c.arbre(t);
    // Replaces every "{w}" with the tree's root, then turns '/' into the platform's delimiter. It
    // is used on tasks and expected lines alike: "{w}/mid" becomes the root, the delimiter and
    // "mid".
    const auto remplace = [&](std::string texte) {
      for (std::size_t p; (p = texte.find("{w}")) != std::string::npos;) {
        texte.replace(p, 3, t.path());
      }
      return test::WithDelims(texte);
    };
    Lignes taches;
    for (const std::string& l : c.taches) taches.push_back(remplace(l));
    test::HorlogeFixe horloge{kMaintenant};
    LanceurCompte lanceur;
    // Each mode writes its report to a file of its own, so the real run never meets the dry run's
    // report in the tree.
    const auto execute = [&](bool simulation, test::SortieMemoire& sortie, CanalSortie& canal) {
      EnvironnementExecution env;
      env.sortie = &sortie;
      env.horloge = &horloge;
      env.rapport = &canal;
      env.lanceur = &lanceur;
      env.simulation = simulation;
      env.fichierRapport = t.Path(simulation ? "rapport-simule.txt" : "rapport.txt");
      return ExecuteLesTaches(taches, env);
    };

    const auto avant = Etat(t.path());
    test::SortieMemoire sortieSimulee;
    CanalSortie canalSimule;
    const ResultatExecution simulee = execute(true, sortieSimulee, canalSimule);
    // A report name is given, so even the dry run writes one.
    ASSERT_TRUE(simulee.rapportEcrit);
    const Lignes rapportSimule =
        test::LignesCRLF(test::ReadFileBytes(t.Path("rapport-simule.txt")));
    // The dry-run report is the one file a dry run may make. It is read and removed before the
    // tree is compared with the snapshot taken before it existed.
    test::RemoveTree(t.Path("rapport-simule.txt"));
    EXPECT_EQ(Etat(t.path()), avant);
    EXPECT_EQ(lanceur.lances, 0);

    test::SortieMemoire sortieReelle;
    CanalSortie canalReel;
    const ResultatExecution reelle = execute(false, sortieReelle, canalReel);
    ASSERT_TRUE(reelle.rapportEcrit);
    const Lignes rapportReel = test::LignesCRLF(test::ReadFileBytes(t.Path("rapport.txt")));

    // The dry run's own lines, each once: the first, and the one about programs when it met one.
    const bool programmes = lanceur.lances > 0;
    EXPECT_EQ(rapportSimule.front(), LigneSimulation);
    EXPECT_EQ(std::count(rapportSimule.begin(), rapportSimule.end(), LigneSimulationProgrammes),
              programmes ? 1 : 0);
    EXPECT_EQ(std::count(sortieSimulee.lignes.begin(), sortieSimulee.lignes.end(),
                         LigneSimulationProgrammes),
              programmes ? 1 : 0);
    // Everything else is the run's, but for the closing lines that name each report file.
    EXPECT_EQ(SansLignesDeSimulation(rapportSimule), rapportReel);
    // Each output is cut before its last two lines, which name the report file and so differ
    // between the two runs.
    EXPECT_EQ(SansLignesDeSimulation(
                  Lignes(sortieSimulee.lignes.begin(), sortieSimulee.lignes.end() - 2)),
              Lignes(sortieReelle.lignes.begin(), sortieReelle.lignes.end() - 2));
    EXPECT_EQ(simulee.toutesReussies, reelle.toutesReussies);
    // Checked against the real output only. Since the dry output must equal it, each case's lines
    // hold for the dry run too.
    for (const std::string& attendue : c.attendues) {
      const std::string ligne = remplace(attendue);
      EXPECT_NE(std::find(sortieReelle.lignes.begin(), sortieReelle.lignes.end(), ligne),
                sortieReelle.lignes.end())
          << ligne;
    }
  }
}

}  // namespace
}  // namespace quernel
