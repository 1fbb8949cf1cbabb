// The history of runs on a real temporary data folder: names, whole pairs, the runs kept.
#include "runner/historique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/enregistrement.h"
#include "runner/json.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using namespace std::string_literals;
using test::ListTree;
using test::ScopedTempDir;

constexpr std::int64_t k14Mars0130Utc = 1741915800;     // 2025-03-14 01:30:00 UTC
constexpr std::int64_t k26Octobre0030Utc = 1761438600;  // 02:30 CEST, then 02:30 CET an hour later

// Builds a record that ends ten seconds after debut and has one CreateDirUTF8 task. Only debut,
// favorites and fichiers shape the history name.
EnregistrementExecution Execution(std::int64_t debut, std::vector<std::string> favorites = {},
                                  std::vector<std::string> fichiers = {}) {
  EnregistrementExecution e;
  e.debut = debut;
  e.fin = debut + 10;
  e.favorites = std::move(favorites);
  e.fichiers = std::move(fichiers);
  TacheExecutee t;
  t.numero = 1;
  t.ligne = "CreateDirUTF8|/tmp/x";
  t.genre = "CreateDirUTF8";
  e.taches = {t};
  return e;
}

// The names of the files of the history folder, sorted.
std::vector<std::string> Fichiers(const ScopedTempDir& t) { return ListTree(t.Path("Historique")); }

TEST(NomHistoriqueTest, StartInUtcThenWhatRan) {
  const std::string longue(200, 'a');
  const std::string accents = [] {
    std::string s;
    // 100 two-byte characters make 200 bytes, so a cut at an even offset after one leading byte
    // would land inside a character.
    for (int i = 0; i < 100; ++i) s += "\xC3\xA9";  // "é", two bytes each
    return s;
  }();
  struct Cas {
    const char* quoi;
    EnregistrementExecution e;
    int rang;
    std::string nom;
  };
  // A name is the UTC start, then "-NN" for a rank above 1, then the favourites and then the
  // files' base names joined by ", ". One ".txt" is removed from each, so "c.txt.txt" gives
  // "c.txt", while "d.doc" is kept.
  const Cas cas[] = {
      {"a favourite, .txt taken off", Execution(k14Mars0130Utc, {"sauvegarde.txt"}), 1,
       "20250314T013000Z sauvegarde"},
      {"a task file by its name alone",
       Execution(k14Mars0130Utc, {}, {"/home/léa/Tâches/Photos.TXT"}), 1,
       "20250314T013000Z Photos"},
      {"favourites, then files",
       Execution(k14Mars0130Utc, {"b.txt", "a"}, {"/x/c.txt.txt", "/y/d.doc"}), 1,
       "20250314T013000Z b, a, c.txt, d.doc"},
      {"a list from no file", Execution(k14Mars0130Utc), 1, "20250314T013000Z Liste des tâches"},
      {"the second run of that name in the second", Execution(k14Mars0130Utc, {"s.txt"}), 2,
       "20250314T013000Z-02 s"},
      {"the last one", Execution(k14Mars0130Utc, {"s.txt"}), 99, "20250314T013000Z-99 s"},
      {"bytes no file name may hold", Execution(k14Mars0130Utc, {"a<b>c:d\"e|f?g*h\\i\x01j\x7fk"}),
       1, "20250314T013000Z a_b_c_d_e_f_g_h_i_j_k"},
      {"bytes that are not UTF-8", Execution(k14Mars0130Utc, {"\xE9t\xE9.txt", "ok\xC3"}), 1,
       "20250314T013000Z _t_, ok_"},
      {"accents kept", Execution(k14Mars0130Utc, {"Été à la mer.txt"}), 1,
       "20250314T013000Z Été à la mer"},
      {"cut at 120 bytes", Execution(k14Mars0130Utc, {longue}), 1,
       "20250314T013000Z " + longue.substr(0, 120) + "…"},
      {"cut before a character, never inside", Execution(k14Mars0130Utc, {"x" + accents}), 1,
       "20250314T013000Z x" + accents.substr(0, 118) + "…"},
      {"before 1970", Execution(-1, {"a"}), 1, "19691231T235959Z a"},
  };
  // Rank 1 writes no suffix; ranks 2 to 99 write two digits.
  for (const Cas& c : cas) {
    const std::string nom = NomHistorique(c.e, c.rang);
    EXPECT_EQ(nom, c.nom) << c.quoi;
    EXPECT_TRUE(EstUtf8Valide(nom)) << c.quoi;
    // Adding the five bytes of ".json", every file name of the pair still fits in 255 bytes.
    EXPECT_LE(nom.size() + 5, 255u) << c.quoi;
  }
}

// Sorted as text, the names are in the order of the starts: across the autumn change of hour,
// when a local time comes twice, and for runs within one second.
TEST(NomHistoriqueTest, NamesSortByStartTime) {
  // "-02" and "-10" sort in rank order because ranks have two digits. A bare name sorts before
  // ranked ones, since the space after Z is below '-'. UTC keeps the local 02:30 that comes twice
  // in order.
  const std::vector<std::string> dansLOrdre = {
      NomHistorique(Execution(k26Octobre0030Utc - 86400, {"z"})),
      NomHistorique(Execution(k26Octobre0030Utc, {"z"})),  // 02:30 CEST
      NomHistorique(Execution(k26Octobre0030Utc, {"z"}), 2),
      NomHistorique(Execution(k26Octobre0030Utc, {"z"}), 10),
      NomHistorique(Execution(k26Octobre0030Utc + 1800, {"a"})),  // 02:00 CET, later
      NomHistorique(Execution(k26Octobre0030Utc + 3600, {"a"})),  // 02:30 CET
      NomHistorique(Execution(k26Octobre0030Utc + 3601, {"a"})),
  };
  std::vector<std::string> tries = dansLOrdre;
  std::sort(tries.begin(), tries.end());
  EXPECT_EQ(tries, dansLOrdre);
}

TEST(HistoriqueTest, WritesTheReportByteForByteAndTheRecordBeside) {
  ScopedTempDir t;
  // A report as the channel writes it, and bytes no text would hold.
  const std::string rapport = "Tâche 1\r\nCreateDirUTF8( \"/tmp/x\" ).\r\n\xFF\0fin"s;
  // This file sits outside Historique, and the writing must leave it alone.
  const std::string dernier = t.WriteFile("Dernière exécution.txt", "le rapport lui-même");
  const EnregistrementExecution e = Execution(k14Mars0130Utc, {"sauvegarde.txt"});

  // Writes a .txt and a .json sharing one base name under Historique; the report bytes, including
  // \xFF and NUL, must come back unchanged.
  const ResultatHistorique r = EcritHistorique(t.path(), rapport, e);
  ASSERT_TRUE(r.ecrit) << r.message;
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(r.nom, "20250314T013000Z sauvegarde");
  EXPECT_EQ(Fichiers(t), (std::vector<std::string>{"20250314T013000Z sauvegarde.json",
                                                   "20250314T013000Z sauvegarde.txt"}));
  EXPECT_EQ(test::ReadFileBytes(t.Path("Historique/20250314T013000Z sauvegarde.txt")), rapport);
  // The JSON record reads back equal to the record written.
  EXPECT_EQ(EnregistrementDepuisJson(
                test::ReadFileBytes(t.Path("Historique/20250314T013000Z sauvegarde.json"))),
            e);
  EXPECT_EQ(LisRapportHistorique(t.path(), r.nom), rapport);
  // The report file is not the history's.
  EXPECT_EQ(test::ReadFileBytes(dernier), "le rapport lui-même");
}

TEST(HistoriqueTest, RunsOfOneNameWithinOneSecondEachKeepTheirPair) {
  ScopedTempDir t;
  for (int i = 0; i < 3; ++i) {
    EnregistrementExecution e = Execution(k14Mars0130Utc, {"s.txt"});
    // The exit code tells the three records apart once they are read back.
    e.codeSortie = i;
    const ResultatHistorique r = EcritHistorique(t.path(), "rapport " + std::to_string(i), e);
    ASSERT_TRUE(r.ecrit) << r.message;
  }
  const std::vector<EntreeHistorique> h = LisHistorique(t.path());
  ASSERT_EQ(h.size(), 3u);
  // Newest first: the last written has the highest rank.
  EXPECT_EQ(h[0].nom, "20250314T013000Z-03 s");
  EXPECT_EQ(h[0].enregistrement.codeSortie, 2);
  EXPECT_EQ(h[1].nom, "20250314T013000Z-02 s");
  EXPECT_EQ(h[2].nom, "20250314T013000Z s");
  EXPECT_EQ(h[2].enregistrement.codeSortie, 0);
  EXPECT_EQ(LisRapportHistorique(t.path(), h[1].nom), "rapport 1");
}

// What a crash or another program may leave is no run: a lone half, a damaged record, a file of
// another name, a folder.
TEST(HistoriqueTest, ReadersTakeOnlyWholePairsWhoseRecordReads) {
  ScopedTempDir t;
  // b is written first but starts later, so reading order follows the start times, not the writing
  // order.
  ASSERT_TRUE(EcritHistorique(t.path(), "b", Execution(k14Mars0130Utc + 60, {"b"})).ecrit);
  ASSERT_TRUE(EcritHistorique(t.path(), "a", Execution(k14Mars0130Utc, {"a"})).ecrit);
  const std::string json = EnregistrementEnJson(Execution(k14Mars0130Utc + 120, {"c"}));
  // A report with no record beside it.
  t.WriteFile("Historique/20250314T013200Z rapport seul.txt", "r");
  t.WriteFile("Historique/20250314T013300Z enregistrement seul.json", json);
  t.WriteFile("Historique/20250314T013400Z coupé.txt", "r");
  // A record cut in half does not parse.
  t.WriteFile("Historique/20250314T013400Z coupé.json", json.substr(0, json.size() / 2));
  t.WriteFile("Historique/20250314T013500Z pas un enregistrement.txt", "r");
  // JSON that parses but is not a whole record.
  t.WriteFile("Historique/20250314T013500Z pas un enregistrement.json", "{\"started\": 1}");
  // A name with no timestamp in history form.
  t.WriteFile("Historique/notes.txt", "à moi");
  t.WriteFile("Historique/notes.json", json);
  // A timestamp without seconds is not a history name.
  t.WriteFile("Historique/20250314T0136Z court.txt", "r");
  t.WriteFile("Historique/20250314T0136Z court.json", json);
  // A folder named as a record is not a record file.
  t.MakeDir("Historique/20250314T013700Z dossier.json");
  t.WriteFile("Historique/20250314T013700Z dossier.txt", "r");

  const std::vector<EntreeHistorique> h = LisHistorique(t.path());
  // Only the two pairs written by EcritHistorique count, newest first.
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].nom, "20250314T013100Z b");
  EXPECT_EQ(h[1].nom, "20250314T013000Z a");
  EXPECT_EQ(h[1].enregistrement, Execution(k14Mars0130Utc, {"a"}));
}

TEST(HistoriqueTest, NoHistoryYetIsAnEmptyHistory) {
  ScopedTempDir t;
  EXPECT_TRUE(LisHistorique(t.path()).empty());
  // A missing Historique folder is read as empty, with no report.
  EXPECT_EQ(LisRapportHistorique(t.path(), "20250314T013000Z a"), std::nullopt);
}

TEST(HistoriqueTest, TheReportOfARunIsReadByItsNameOnly) {
  ScopedTempDir t;
  t.WriteFile("secret.txt", "secret");
  t.WriteFile("Historique/20250314T013000Z a.txt", "rapport");
  EXPECT_EQ(LisRapportHistorique(t.path(), "20250314T013000Z a"), "rapport");
  // Names that climb out of the folder, lack a timestamp or are empty are all refused.
  const std::string refuses[] = {
      "20250314T013000Z ../../secret", "20250314T013000Z a/../../secret", "../secret", "secret", "",
  };
  for (const std::string& nom : refuses) {
    EXPECT_EQ(LisRapportHistorique(t.path(), nom), std::nullopt) << nom;
  }
}

// The 100 latest runs are kept: the oldest pair goes as the 101st is written.
TEST(HistoriqueTest, KeepsTheLastHundredRuns) {
  ScopedTempDir t;
  const std::string json = EnregistrementEnJson(Execution(k14Mars0130Utc, {"a"}));
  // One pair per second fills the history to its limit, plus a file that is not a run.
  for (int i = 0; i < kExecutionsGardees; ++i) {
    const std::string base = "Historique/" + NomHistorique(Execution(k14Mars0130Utc + i, {"a"}));
    t.WriteFile(base + ".txt", "r");
    t.WriteFile(base + ".json", json);
  }
  t.WriteFile("Historique/notes.txt", "à moi");
  ASSERT_EQ(Fichiers(t).size(), 2u * kExecutionsGardees + 1);

  // The new run starts one second after the newest, so it sorts last.
  const ResultatHistorique r =
      EcritHistorique(t.path(), "r", Execution(k14Mars0130Utc + kExecutionsGardees, {"a"}));
  ASSERT_TRUE(r.ecrit) << r.message;
  EXPECT_EQ(r.message, "");
  const std::vector<std::string> fichiers = Fichiers(t);
  EXPECT_EQ(fichiers.size(), 2u * kExecutionsGardees + 1);
  // The 013000Z pair went, so the 013001Z record is now first; notes.txt, which is no run, stays.
  EXPECT_EQ(fichiers.front(), "20250314T013001Z a.json");  // the first one went
  EXPECT_EQ(fichiers.back(), "notes.txt");
  EXPECT_EQ(LisHistorique(t.path()).size(), static_cast<std::size_t>(kExecutionsGardees));
}

// Of the lone halves, those that sort before the runs kept go; newer ones may be a pair another
// run is writing, and stay.
TEST(HistoriqueTest, SweepRemovesOldPairsAndOldLoneHalves) {
  ScopedTempDir t;
  const auto paire = [&](const std::string& base) {
    t.WriteFile("Historique/" + base + ".txt", "r");
    t.WriteFile("Historique/" + base + ".json", "{}");
  };
  paire("20250101T000000Z a");
  t.WriteFile("Historique/20250101T000001Z seul.txt", "r");
  t.WriteFile("Historique/20250101T000002Z seul.json", "{}");
  paire("20250101T000003Z b");
  paire("20250101T000004Z c");
  t.WriteFile("Historique/20250101T000005Z en cours.txt", "r");
  paire("20250101T000006Z d");
  t.WriteFile("Historique/20240101T000000Z.txt", "pas un nom de l'historique");

  // With 3 kept, b, c and d stay. Pair a and both "seul" halves sort before b and go. The lone "en
  // cours" half sorts after b and stays, and the name without a run name is left alone.
  EXPECT_TRUE(EpureHistorique(t.Path("Historique"), 3));
  EXPECT_EQ(Fichiers(t), (std::vector<std::string>{
                             "20240101T000000Z.txt",
                             "20250101T000003Z b.json",
                             "20250101T000003Z b.txt",
                             "20250101T000004Z c.json",
                             "20250101T000004Z c.txt",
                             "20250101T000005Z en cours.txt",
                             "20250101T000006Z d.json",
                             "20250101T000006Z d.txt",
                         }));
  // Fewer runs than kept: nothing goes.
  EXPECT_TRUE(EpureHistorique(t.Path("Historique"), 10));
  EXPECT_EQ(Fichiers(t).size(), 8u);
}

// The history cannot be written: the run is told why, and nothing else changes.
TEST(HistoriqueTest, AFolderThatCannotBeMadeIsAnswered) {
  ScopedTempDir t;
  // A plain file where the folder should be makes the folder impossible to create.
  t.WriteFile("Historique", "un fichier à la place du dossier");
  const std::string dernier = t.WriteFile("Dernière exécution.txt", "le rapport");
  const ResultatHistorique r = EcritHistorique(t.path(), "r", Execution(k14Mars0130Utc, {"a"}));
  EXPECT_FALSE(r.ecrit);
  EXPECT_EQ(r.message, "L'historique de cette exécution n'a pas été écrit : le dossier \"" +
                           t.Path("Historique") + "\" n'a pas pu être créé.");
  // The file in the way is not replaced or removed.
  EXPECT_EQ(test::ReadFileBytes(t.Path("Historique")), "un fichier à la place du dossier");
  EXPECT_EQ(test::ReadFileBytes(dernier), "le rapport");
}

TEST(HistoriqueTest, TheFolderIsMadeWithItsParents) {
  ScopedTempDir t;
  const std::string donnees = t.Path("données/quernel");
  EXPECT_EQ(DossierHistorique(donnees), t.Path("données/quernel/Historique"));
  // A trailing delimiter on the data folder gives the same history folder.
  EXPECT_EQ(DossierHistorique(donnees + test::WithDelims("/")),
            t.Path("données/quernel/Historique"));
  // Missing parent folders are made too, so the first write into a new data folder succeeds.
  ASSERT_TRUE(EcritHistorique(donnees, "r", Execution(k14Mars0130Utc, {"a"})).ecrit);
  EXPECT_EQ(LisHistorique(donnees).size(), 1u);
}

}  // namespace
}  // namespace quernel
