/*
 * Runs task lists through ExecuteLesTaches and checks the report file's bytes, the lines shown,
 * the per-task callback and the ResultatExecution flags. The environment gets an in-memory output,
 * a fixed clock and a temporary AppData folder. The fixture wires sortie, horloge, dossierAppData
 * and apresTache into one EnvironnementExecution before each test, so a test only adjusts env,
 * calls Execute and compares. The cases cover mixed success and failure, inactive or blank lines,
 * and where the report goes. They also cover the date-time folder shared by one run, runs broken
 * off by an error or stopped from outside, NUL bytes in fields, concurrent runs with their own
 * channels, and trash use kept per run.
 */
#include "runner/execution.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"
#include "textio/esd.h"

namespace quernel {
namespace {

using test::Exists;
using test::HorlogeFixe;
using test::ReadFileBytes;
using test::ScopedTempDir;
using test::SortieMemoire;
using test::VariableTemporaire;

using Lignes = std::vector<std::string>;

// 3 March 2010, 14:05:09 in Paris.
constexpr std::int64_t kDebut = 1267621509;

// Quotes an argument the way the report and the output show it, so the expectations read like the
// produced text.
std::string Guillemets(const std::string& s) { return "\"" + s + "\""; }

// The delimiter of paths here.
const std::string kD(1, platform::kPathDelim);

// The tests' own program, which ends with the code its parameters give ("exit 0").
std::string Programme() { return test::TestProgram(); }

// Builds the line that ends the output of a run that reaches its end; the expectations put an
// empty line before it, and a run broken off by an error shows neither.
std::string Cloture(const std::string& rapport) {
  return "Le fichier \"" + rapport + "\" contient la liste des tâches accomplies.";
}

// Members are built in declaration order and destroyed in reverse, so TZ is set before the clock
// and folders exist, and it is restored only after they are gone.
class ExecutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing delimiter lets the report path be built by plain concatenation;
    // AppDataWithoutTrailingDelimiter checks that the same path results without it.
    appData = dir.MakeDir("appdata") + kD;
    rapport = appData + "Dernière exécution.txt";
    env.sortie = &sortie;
    env.horloge = &horloge;
    env.dossierAppData = appData;
    // Records each task index it receives; for three tasks these are 0, 1 and 2. The check inside
    // requires one montres entry per finished task to exist before the callback runs.
    env.apresTache = [this](int i) {
      apres.push_back(i);
      // The task's lines are shown before the caller hears of it.
      EXPECT_EQ(sortie.montres.size(), apres.size());
    };
  }

  // Uses the fixture's env as it stands, so a test changes env fields before calling this.
  ResultatExecution Execute(const Lignes& taches) { return ExecuteLesTaches(taches, env); }

  // Fixes the local-time rule so names built from kDebut, such as 100303140509, do not depend on
  // the machine's zone.
  VariableTemporaire tz{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
  ScopedTempDir dir;
  std::string appData;
  std::string rapport;
  SortieMemoire sortie;
  // A fixed clock at kDebut makes every date-time folder name of a run predictable.
  HorlogeFixe horloge{kDebut};
  EnvironnementExecution env;
  std::vector<int> apres;
};

TEST_F(ExecutionTest, MixedListReportsEachLine) {
  dir.MakeDir("Archives");
  const std::string mars = dir.Path("Archives/Mars");
  const std::string absent = dir.Path("Outils/absent.exe");
  // The expected lines below do not hold this line, so a run starts its output afresh.
  sortie.lignes = {"ligne d'une exécution précédente"};

  const ResultatExecution r = Execute({
      "CreateDirUTF8|" + mars,
      "-Exec|/bin/true|",
      "Exec|" + absent + "|",
  });

  // Report lines are joined by CRLF with none after the last one. Each task gets its own numbered
  // header, and a successful task adds its call with quoted arguments. The inactive "-Exec" adds
  // nothing, while the failing task adds an ERREUR line that shows its empty second argument as
  // "".
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nCreateDirUTF8( " + Guillemets(mars) +
                                        " ).\r\nTâche 2\r\nTâche 3\r\nERREUR Exec( " +
                                        Guillemets(absent) + ", \"\" ).");
  EXPECT_EQ(sortie.lignes, (Lignes{
                               "Tâche 1 exécutée: CreateDirUTF8( " + Guillemets(mars) + " ).",
                               "Erreur dans la tâche 3: \"Exec|" + absent + "|\".",
                               "",
                               Cloture(rapport),
                           }));
  // The entries match the number of output lines after each task: 1 after task 1, still 1 after
  // the inactive task 2, and 2 after the failed task 3.
  EXPECT_EQ(sortie.montres, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(apres, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Exists(mars));
  // A failing task clears toutesReussies but does not stop the run, so interrompue stays false and
  // the report is still written.
  EXPECT_FALSE(r.toutesReussies);
  EXPECT_FALSE(r.interrompue);
  EXPECT_TRUE(r.rapportEcrit);
  EXPECT_EQ(r.cheminRapport, rapport);
}

// A blank line, a line with a leading space and a lower-case kind each take a task number, do
// nothing and raise no error.
TEST_F(ExecutionTest, SucceedingListWithBlankAndMisspeltLines) {
  const std::string a = dir.Path("a");
  const ResultatExecution r = Execute({
      "CreateDirUTF8|" + a,
      "",
      " CreateDirUTF8|" + dir.Path("b"),
      "createdirutf8|" + dir.Path("c"),
      "Exec|" + Programme() + "|exit 0",
  });
  // Only tasks 1 and 5 add a call after their header; the report shows the program's full path and
  // its parameter.
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nCreateDirUTF8( " + Guillemets(a) +
                                        " ).\r\nTâche 2\r\nTâche 3\r\nTâche 4\r\nTâche 5\r\n"
                                        "Exec( \"" +
                                        Programme() + "\", \"exit 0\" )");
  // The output names the program run by task 5 in quotes, rather than the whole call shown in the
  // report.
  EXPECT_EQ(sortie.lignes, (Lignes{
                               "Tâche 1 exécutée: CreateDirUTF8( " + Guillemets(a) + " ).",
                               "Tâche 5 exécutée: \"programme_test\".",
                               "",
                               Cloture(rapport),
                           }));
  // Only a and the report exist, which proves that the " CreateDirUTF8" and "createdirutf8" lines
  // created neither b nor c.
  EXPECT_EQ(test::ListTree(dir.path()),
            (Lignes{"a/", "appdata/", "appdata/Dernière exécution.txt"}));
  EXPECT_TRUE(r.toutesReussies);
  EXPECT_FALSE(r.interrompue);
}

// With no tasks the report file is still created, and it is empty; no task ends, so montres gets
// nothing.
TEST_F(ExecutionTest, EmptyList) {
  const ResultatExecution r = Execute({});
  EXPECT_EQ(sortie.lignes, (Lignes{"", Cloture(rapport)}));
  EXPECT_TRUE(sortie.montres.empty());
  ASSERT_TRUE(Exists(rapport));
  EXPECT_EQ(ReadFileBytes(rapport), "");
  EXPECT_TRUE(r.toutesReussies);
}

TEST_F(ExecutionTest, InactiveLinesOnlyAreNumbered) {
  // "Exec /bin/true" has no field delimiter, yet it still counts as task 3 and runs nothing.
  const ResultatExecution r = Execute({"-CreateDirUTF8|x", "", "Exec /bin/true"});
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nTâche 2\r\nTâche 3");
  EXPECT_EQ(sortie.lignes, (Lignes{"", Cloture(rapport)}));
  EXPECT_EQ(sortie.montres, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(r.toutesReussies);
}

// The report cannot be written into a folder that does not exist, and that folder is not created.
// The closing line still names the intended path, and the run's own success is unaffected.
TEST_F(ExecutionTest, MissingAppDataFolder) {
  env.dossierAppData = dir.Path("absent");
  const std::string ailleurs = dir.Path("absent/Dernière exécution.txt");
  ResultatExecution r = Execute({"-a", "-b"});
  EXPECT_EQ(sortie.lignes, (Lignes{"", Cloture(ailleurs)}));
  EXPECT_FALSE(Exists(dir.Path("absent")));
  EXPECT_FALSE(r.rapportEcrit);
  EXPECT_TRUE(r.toutesReussies);

  // The lost lines do not reach the next run's report.
  env.dossierAppData = appData;
  // This report holds only this run's single task, so lines from the report that failed to write
  // are not carried over.
  r = Execute({"-c"});
  EXPECT_TRUE(r.rapportEcrit);
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
}

TEST_F(ExecutionTest, EmptyAppDataWritesInTheCurrentFolder) {
  const std::filesystem::path avant = std::filesystem::current_path();
  // Builds the path from UTF-8 bytes so the accented temporary path converts the same way on each
  // platform.
  std::filesystem::current_path(
      std::filesystem::path(std::u8string(dir.path().begin(), dir.path().end())));
  // An empty AppData folder yields the bare file name, which resolves against the current
  // directory.
  env.dossierAppData = "";
  const ResultatExecution r = Execute({"-x"});
  // Restores the working directory right after the run so later tests see the original one.
  std::filesystem::current_path(avant);
  EXPECT_EQ(r.cheminRapport, "Dernière exécution.txt");
  EXPECT_EQ(sortie.lignes.back(), Cloture("Dernière exécution.txt"));
  EXPECT_EQ(ReadFileBytes(dir.Path("Dernière exécution.txt")), "Tâche 1");
}

TEST_F(ExecutionTest, AppDataWithoutTrailingDelimiter) {
  // With no trailing delimiter, one is added before the file name, giving the same path as the
  // fixture's rapport.
  env.dossierAppData = dir.Path("appdata");
  const ResultatExecution r = Execute({"-x"});
  EXPECT_EQ(r.cheminRapport, rapport);
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
}

TEST_F(ExecutionTest, ReportFileGivenByTheCaller) {
  // A caller-given report file replaces the AppData path entirely; nothing is written at the
  // default place.
  env.fichierRapport = dir.Path("mon rapport.txt");
  const ResultatExecution r = Execute({"-x"});
  EXPECT_EQ(ReadFileBytes(dir.Path("mon rapport.txt")), "Tâche 1");
  EXPECT_FALSE(Exists(rapport));
  EXPECT_EQ(sortie.lignes, (Lignes{"", Cloture(dir.Path("mon rapport.txt"))}));
  EXPECT_EQ(r.cheminRapport, dir.Path("mon rapport.txt"));
}

TEST_F(ExecutionTest, ReplacesTheReportOfThePreviousRun) {
  // Three headers and then one: only "Tâche 1" remains, so each run overwrites the file rather
  // than appending to it.
  Execute({"-1", "-2", "-3"});
  Execute({"-1"});
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
}

// Every task of one run that asks for a date-time folder gets the start time of the run.
TEST_F(ExecutionTest, DateTimeFolderOfTheRun) {
  // The fields are the source, an empty field, mask *, TousAges, the destination and the date-time
  // option.
  dir.WriteFile("src/f.txt", "f");
  dir.MakeDir("dest");
  const std::string copie = "CopieDossier|" + dir.Path("src") + "||*|TousAges|" + dir.Path("dest") +
                            "|Créer dossier date-heure";
  // Both tasks land under one folder, 100303140509, which is kDebut as twelve local-time digits.
  // Each task then gets its own subfolder, un or deux.
  const ResultatExecution r = Execute({copie + kD + "un", copie + kD + "deux"});
  EXPECT_TRUE(r.toutesReussies);
  EXPECT_EQ(test::ListTree(dir.Path("dest")),
            (Lignes{"100303140509/", "100303140509/deux/", "100303140509/deux/f.txt",
                    "100303140509/un/", "100303140509/un/f.txt"}));
}

// An error that leaves a step (an invalid filter) ends the run at its line; the report of the
// broken run is written with the error, and nothing of it leaks into the next run.
TEST_F(ExecutionTest, BrokenOffRun) {
  const std::string a = dir.Path("a");
  const std::string garde = dir.WriteFile("garde/f.txt", "f");
  const std::string apresErreur = dir.Path("c");
  // Only the mask "[" is invalid. Its message becomes r.erreur and the report's last line, and it
  // is also the last output line.
  const std::string message = "The char set in mask \"[\" is not valid!";

  const ResultatExecution r = Execute({
      "CreateDirUTF8|" + a,
      "SupprimeFichiers|" + dir.Path("garde") + "||[|TousAges",
      "CreateDirUTF8|" + apresErreur,
  });

  EXPECT_TRUE(r.interrompue);
  EXPECT_FALSE(r.toutesReussies);
  EXPECT_EQ(r.erreur, message);
  EXPECT_TRUE(r.rapportEcrit);
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nCreateDirUTF8( " + Guillemets(a) +
                                        " ).\r\nTâche 2\r\nSupprimeFichiers( " +
                                        Guillemets(dir.Path("garde")) +
                                        ", \"\", \"[\", \"TousAges\" ).\r\nERREUR " + message);
  // No closing lines; the message ends the output.
  ASSERT_FALSE(sortie.lignes.empty());
  EXPECT_EQ(sortie.lignes.front(), "Tâche 1 exécutée: CreateDirUTF8( " + Guillemets(a) + " ).");
  EXPECT_EQ(sortie.lignes.back(), message);
  for (const std::string& l : sortie.lignes) EXPECT_EQ(l.find("Le fichier"), std::string::npos);
  // The callback ran only after task 1; the broken task and the unrun task 3 never reach it.
  EXPECT_EQ(apres, (std::vector<int>{0}));
  // Nothing was deleted, and task 3's folder was never made, so the run stopped before acting on
  // the bad filter.
  EXPECT_TRUE(Exists(garde));
  EXPECT_FALSE(Exists(apresErreur));

  // The report channel is empty for the next run.
  sortie.montres.clear();
  apres.clear();
  // Its report holds a single header, so nothing of the broken run's report reaches this run.
  Execute({"-x"});
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
}

// Each name is local time as yy mm dd hh mm ss. At 0 seconds, midnight UTC is 01:00 in CET, which
// gives 700101010000. One second past 946681199 the two-digit year wraps from 99 to 00.
TEST(FormatDossierDateHeureTest, LocalTimeAsTwelveDigits) {
  VariableTemporaire tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    std::int64_t secondes;
    const char* nom;
  } cas[] = {
      {kDebut, "100303140509"},    {1626246487, "210714090807"},  // summer time
      {946681199, "991231235959"}, {946681200, "000101000000"},  {0, "700101010000"},
  };
  // Streaming the seconds names the failing case.
  for (const auto& c : cas) EXPECT_EQ(FormatDossierDateHeure(c.secondes), c.nom) << c.secondes;
}

// Stopped from outside between two tasks: the tasks after are not run, and the report holds
// the lines so far and says why it ends there.
TEST_F(ExecutionTest, StoppedFromOutsideBetweenTwoTasks) {
  std::atomic<bool> arret{false};
  env.arret = &arret;
  env.messageArret = "Arrêtée.";
  // Replaces the fixture's callback, so the stop flag is raised after task 1 and the montres check
  // is not made here.
  env.apresTache = [&](int) { arret.store(true); };
  const std::string d1 = dir.Path("un"), d2 = dir.Path("deux");
  const ResultatExecution r = Execute({"CreateDirUTF8|" + d1, "CreateDirUTF8|" + d2});
  EXPECT_TRUE(r.interrompue);
  EXPECT_TRUE(r.arretee);
  EXPECT_FALSE(r.toutesReussies);
  EXPECT_TRUE(r.rapportEcrit);
  EXPECT_TRUE(Exists(d1));
  EXPECT_FALSE(Exists(d2));
  // Unlike an error, a stop still ends with the blank line and the closing line; the stop message
  // stands where the next task's output would be.
  EXPECT_EQ(sortie.lignes, (Lignes{"Tâche 1 exécutée: CreateDirUTF8( " + Guillemets(d1) + " ).",
                                   "Arrêtée.", "", Cloture(rapport)}));
  EXPECT_EQ(ReadFileBytes(rapport),
            "Tâche 1\r\nCreateDirUTF8( " + Guillemets(d1) + " ).\r\nERREUR Arrêtée.");
}

// A NUL byte inside a field: no task acts on the path cut short there, each says it failed.
TEST_F(ExecutionTest, NulByteInAFieldFailsEveryKind) {
  const std::string keep = dir.Path("keep");
  dir.WriteFile("keep/cache/f", "garde");
  // Each field below holds this byte, so a path read as a C string would stop short at it.
  const std::string nul(1, '\0');
  const Lignes taches = {
      "DeleteDirectory|" + keep + kD + nul + "cache|",
      "DeleteDirectory|" + keep + kD + nul + "cache|Vider seulement",
      "CreateDirUTF8|" + dir.Path("n") + nul + "x",
      "SupprimeFichiers|" + keep + nul + "x|Inclure les sous-dossiers|*|TousAges",
      "OteAttributs|" + keep + nul + "x|Inclure les sous-dossiers|*",
      "CopieDossier|" + keep + nul + "x|Inclure les sous-dossiers|*|TousAges|" + dir.Path("copie") +
          "|",
      "CopieDossier|" + keep + "|Inclure les sous-dossiers|*|TousAges|" + dir.Path("copie") + nul +
          "x|",
      "Exec|" + Programme() + nul + "x|exit 0",
      "Exec|" + Programme() + "|exit 0" + nul + "b",
  };
  const ResultatExecution r = Execute(taches);
  EXPECT_FALSE(r.toutesReussies);
  // The file that a path truncated at keep/ would reach still holds its content.
  EXPECT_EQ(ReadFileBytes(dir.Path("keep/cache/f")), "garde");
  EXPECT_FALSE(Exists(dir.Path("n")));
  // The copy's destination is made sure of before the source is looked at; nothing goes in.
  EXPECT_TRUE(test::ListTree(dir.Path("copie")).empty());
  // Each task leaves an error line naming it or its file, and the NUL shows as \x00.
  const std::string sortieEntiere = [&] {
    std::string t;
    for (const std::string& l : sortie.lignes) t += l + "\n";
    return t;
  }();
  // Tasks 1, 2, 3, 5, 8 and 9 are each checked by their numbered error line.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NE(sortieEntiere.find("Erreur dans la tâche " + std::to_string(n) + ":"),
              std::string::npos)
        << n;
  }
  EXPECT_NE(sortieEntiere.find("Erreur dans la tâche 5:"), std::string::npos);
  EXPECT_NE(sortieEntiere.find("Erreur dans la tâche 8:"), std::string::npos);
  EXPECT_NE(sortieEntiere.find("Erreur dans la tâche 9:"), std::string::npos);
  // The source folder with the NUL is reported with the byte written as \x00, and the message
  // states that nothing was done.
  EXPECT_NE(sortieEntiere.find("Erreur; le dossier \"" + keep +
                               "\\x00x\" n'est pas un chemin valide (il contient un octet nul) : "
                               "rien n'est fait."),
            std::string::npos)
      << sortieEntiere;
  // The copy whose destination holds the NUL reports the source file it did not copy.
  EXPECT_NE(sortieEntiere.find("Erreur; le fichier \"" + keep + test::WithDelims("/cache/f") +
                               "\" n'a pas été copié."),
            std::string::npos)
      << sortieEntiere;
  // No raw NUL byte reaches the output.
  EXPECT_EQ(sortieEntiere.find(std::string(1, '\0')), std::string::npos);
}

// Two runs at once in one process, each with its own report channel: neither report holds a
// line of the other.
TEST_F(ExecutionTest, TwoRunsAtOnceKeepTheirReportsApart) {
  auto run = [&](const std::string& nom, int lignes) {
    // Each run has its own output, clock and channel, so the only shared state is the process and
    // the temporary folder.
    SortieMemoire s;
    HorlogeFixe h{kDebut};
    CanalSortie canal;
    EnvironnementExecution e;
    e.sortie = &s;
    e.horloge = &h;
    e.rapport = &canal;
    e.fichierRapport = dir.Path(nom + ".txt");
    Lignes taches;
    // 20000 inactive lines per run make the two runs overlap long enough for any mixing to show.
    for (int i = 0; i < lignes; ++i) taches.push_back("-" + nom);
    return ExecuteLesTaches(taches, e).rapportEcrit;
  };
  std::thread autre([&] { EXPECT_TRUE(run("b", 20000)); });
  EXPECT_TRUE(run("a", 20000));
  autre.join();
  std::string attendu;
  // Built like the report: one header per task, CRLF between them and none at the end.
  for (int i = 1; i <= 20000; ++i) attendu += (i > 1 ? "\r\nTâche " : "Tâche ") + std::to_string(i);
  // EXPECT_TRUE on == reports a mismatch without printing both long strings.
  EXPECT_TRUE(ReadFileBytes(dir.Path("a.txt")) == attendu);
  EXPECT_TRUE(ReadFileBytes(dir.Path("b.txt")) == attendu);
  // Runs that carry their own channel leave Canal2() with no lines.
  EXPECT_TRUE(Canal2().Lignes().empty());
}

// A run that sends its deletions to the trash goes on doing so while another run of the process,
// which deletes for good, starts and ends in the meantime (here between its two tasks).
TEST_F(ExecutionTest, TheTrashIsTheRunsOwn) {
#ifdef _WIN32
  GTEST_SKIP() << "wine's shell moves nothing to a recycle bin";
#else
  // The trash then goes under donnees/Trash, inside the temporary folder.
  test::VariableTemporaire donnees{"XDG_DATA_HOME", dir.Path("donnees")};
  dir.WriteFile("a/x.txt", "x");
  dir.WriteFile("b/y.txt", "y");
  auto run = [&](const Lignes& taches, bool corbeille, std::function<void(int)> ensuite) {
    SortieMemoire s;
    HorlogeFixe h{kDebut};
    CanalSortie canal;
    EnvironnementExecution e;
    e.sortie = &s;
    e.horloge = &h;
    e.rapport = &canal;
    e.fichierRapport = dir.Path(corbeille ? "a.txt" : "b.txt");
    e.corbeille = corbeille;
    e.apresTache = std::move(ensuite);
    return ExecuteLesTaches(taches, e);
  };
  // After task 0 of the trash run, the callback starts and ends a second run that deletes for
  // good. Then the first run's deletion of a/x.txt must still go to the trash.
  const ResultatExecution r = run(
      {"CreateDirUTF8|" + dir.Path("c"), "SupprimeFichiers|" + dir.Path("a") + "||*.txt|TousAges"},
      true, [&](int tache) {
        if (tache == 0) {
          run({"SupprimeFichiers|" + dir.Path("b") + "||*.txt|TousAges"}, false, nullptr);
        }
      });
  EXPECT_TRUE(r.toutesReussies);
  EXPECT_FALSE(test::Exists(dir.Path("a/x.txt")));
  // x.txt was moved to the trash, while y.txt, deleted by the other run, is in neither place.
  EXPECT_EQ(ReadFileBytes(dir.Path("donnees/Trash/files/x.txt")), "x");
  EXPECT_FALSE(test::Exists(dir.Path("b/y.txt")));
  EXPECT_FALSE(test::Exists(dir.Path("donnees/Trash/files/y.txt")));
#endif
}

// The mask quoted by the error holds a NUL byte: the whole mask is shown, the byte visibly.
TEST_F(ExecutionTest, BrokenOffByAMaskHoldingANulByte) {
  const ResultatExecution r =
      Execute({"SupprimeFichiers|" + dir.path() + "||[a" + std::string(1, '\0') + "b|TousAges"});
  EXPECT_TRUE(r.interrompue);
  // r.erreur keeps the mask's raw bytes, NUL included, while the output line shows the byte as
  // \x00 and keeps the rest of the mask.
  EXPECT_EQ(r.erreur, "The char set in mask \"[a" + std::string(1, '\0') + "b\" is not valid!");
  EXPECT_EQ(sortie.lignes.back(), "The char set in mask \"[a\\x00b\" is not valid!");
}

}  // namespace
}  // namespace quernel
