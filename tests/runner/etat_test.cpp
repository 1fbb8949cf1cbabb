// What `status` prints and answers, from a history and a fixed clock. Paris time (CET/CEST).
#include "runner/etat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/enregistrement.h"
#include "runner/historique.h"

namespace quernel {
namespace {

constexpr std::int64_t kJour = 86400;
constexpr std::int64_t k14Mars0130Utc = 1741915800;  // 14/03/2025 02:30 in Paris
// Two days and one hour after k14Mars0130Utc, so the run at k14Mars0130Utc + 3600 is exactly two
// days old, the edge the DAYS cases test.
constexpr std::int64_t kMaintenant = k14Mars0130Utc + 2 * kJour + 3600;  // 16/03/2025 03:30

// How a made-up run ends; each value sets the exit status, the stopped flag and the task's failure
// fields to match one outcome.
enum Comment { Reussie, Fichiers, Tache, Arretee };

// Builds one history entry whose run lasts 60 seconds and holds a single copy task. Its name is
// computed from the record with NomHistorique, so it is set last, once every field is filled in.
EntreeHistorique Execution(std::int64_t debut, Comment comment, std::vector<std::string> favorites,
                           std::vector<std::string> fichiers = {}) {
  EntreeHistorique h;
  EnregistrementExecution& e = h.enregistrement;
  e.debut = debut;
  e.fin = debut + 60;
  e.favorites = std::move(favorites);
  e.fichiers = std::move(fichiers);
  TacheExecutee t;
  t.numero = 1;
  t.genre = "CopieDossier";
  switch (comment) {
    case Reussie:
      break;
    // One failed file with its error line; the outcome text reads that some files failed.
    case Fichiers:
      e.codeSortie = 1;
      t.echecs = 1;
      t.erreurs = {"ERREUR CopyFile( \"a\", \"b\" )."};
      break;
    // An error line with no failed count, which the outcome text reads as a failed task.
    case Tache:
      e.codeSortie = 1;
      t.erreurs = {"ERREUR CreateDirUTF8( \"/x\" )."};
      break;
    case Arretee:
      e.codeSortie = 2;
      e.arretee = true;
      break;
  }
  e.taches = {t};
  h.nom = NomHistorique(e);
  return h;
}

// true marks a favourite name and false a task file path; a favourite and a file with the same
// text are different lists.
ListeDeTaches Favorite(std::string nom) { return {true, std::move(nom)}; }
ListeDeTaches Fichier(std::string chemin) { return {false, std::move(chemin)}; }

// Newest first, as the history is read.
const std::vector<EntreeHistorique> kHistorique = {
    Execution(k14Mars0130Utc + kJour, Fichiers, {"photos.txt"}),                  // 15/03 02:30
    Execution(k14Mars0130Utc + 3600, Reussie, {"sauvegarde.txt"}, {"/t/b.txt"}),  // 14/03 03:30
    Execution(k14Mars0130Utc, Reussie, {"photos.txt"}),                           // 14/03 02:30
    Execution(k14Mars0130Utc - kJour, Arretee, {"nuit.txt"}),                     // 13/03 02:30
    Execution(k14Mars0130Utc - 2 * kJour, Tache, {}, {"/t/a.txt"}),               // 12/03 02:30
};

TEST(EtatTest, EveryListOfTheHistoryWithoutNames) {
  const ReponseEtat r = Etat(kHistorique, {}, std::nullopt, kMaintenant);
  EXPECT_EQ(
      r.lignes,
      (std::vector<std::string>{
          "Tâche favorite \"nuit.txt\" : dernière exécution le 13/03/2025 à 02:30, arrêtée ; "
          "aucune réussite dans l'historique.",
          "Tâche favorite \"photos.txt\" : dernière exécution le 15/03/2025 à 02:30, des "
          "fichiers ont échoué ; dernière réussite le 14/03/2025 à 02:30.",
          "Tâche favorite \"sauvegarde.txt\" : dernière exécution le 14/03/2025 à 03:30, tout "
          "a réussi ; dernière réussite le 14/03/2025 à 03:30.",
          "Fichier de tâches \"/t/a.txt\" : dernière exécution le 12/03/2025 à 02:30, une "
          "tâche a échoué ; aucune réussite dans l'historique.",
          "Fichier de tâches \"/t/b.txt\" : dernière exécution le 14/03/2025 à 03:30, tout a "
          "réussi ; dernière réussite le 14/03/2025 à 03:30.",
      }));
  EXPECT_FALSE(r.toutBon);
}

// The hook for monitoring: each named list's last run succeeded, and within DAYS when asked.
TEST(EtatTest, VerdictOfTheNamedLists) {
  struct Cas {
    const char* quoi;
    std::vector<ListeDeTaches> listes;
    std::optional<int> jours;
    bool bon;
  };
  // Fichier("sauvegarde.txt") finds no run, because only a favourite of that name ran. A list
  // never run counts as bad. A success exactly DAYS old still counts, so the limit is inclusive.
  const Cas cas[] = {
      {"last run succeeded", {Favorite("sauvegarde.txt")}, std::nullopt, true},
      {"two that succeeded", {Favorite("sauvegarde.txt"), Fichier("/t/b.txt")}, std::nullopt, true},
      {"one of them failed last",
       {Favorite("sauvegarde.txt"), Favorite("photos.txt")},
       std::nullopt,
       false},
      {"stopped", {Favorite("nuit.txt")}, std::nullopt, false},
      {"never run", {Favorite("inconnue.txt")}, std::nullopt, false},
      {"a favourite is not a file of that name", {Fichier("sauvegarde.txt")}, std::nullopt, false},
      {"within 3 days", {Favorite("sauvegarde.txt")}, 3, true},
      // 14/03 03:30 to 16/03 03:30 is exactly two days.
      {"exactly 2 days ago", {Favorite("sauvegarde.txt")}, 2, true},
      {"more than 1 day ago", {Favorite("sauvegarde.txt")}, 1, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(Etat(kHistorique, c.listes, c.jours, kMaintenant).toutBon, c.bon) << c.quoi;
  }
}

// Named lists are reported in the order asked, not sorted. A list absent from the history still
// gets a line, and its absence makes the verdict false even though the other list succeeded.
TEST(EtatTest, NamedListsInTheirOrderEvenNeverRun) {
  const ReponseEtat r = Etat(kHistorique, {Fichier("/t/jamais.txt"), Favorite("sauvegarde.txt")},
                             std::nullopt, kMaintenant);
  EXPECT_EQ(r.lignes, (std::vector<std::string>{
                          "Fichier de tâches \"/t/jamais.txt\" : aucune exécution dans "
                          "l'historique.",
                          "Tâche favorite \"sauvegarde.txt\" : dernière exécution le 14/03/2025 à "
                          "03:30, tout a réussi ; dernière réussite le 14/03/2025 à 03:30.",
                      }));
  EXPECT_FALSE(r.toutBon);
}

// When DAYS is given and the last success is older, a sentence is added whose noun agrees with the
// count: 1 jour, 2 jours.
TEST(EtatTest, ASuccessOlderThanTheDaysAskedForIsSaid) {
  EXPECT_EQ(Etat(kHistorique, {Favorite("sauvegarde.txt")}, 1, kMaintenant).lignes,
            std::vector<std::string>{
                "Tâche favorite \"sauvegarde.txt\" : dernière exécution le 14/03/2025 à 03:30, "
                "tout a réussi ; dernière réussite le 14/03/2025 à 03:30. Aucune réussite depuis 1 "
                "jour."});
  // A failure last, and the success before it older than asked: both are said.
  EXPECT_EQ(Etat(kHistorique, {Favorite("photos.txt")}, 2, kMaintenant).lignes,
            std::vector<std::string>{
                "Tâche favorite \"photos.txt\" : dernière exécution le 15/03/2025 à 02:30, des "
                "fichiers ont échoué ; dernière réussite le 14/03/2025 à 02:30. Aucune réussite "
                "depuis 2 jours."});
  // Within the days: nothing more.
  EXPECT_EQ(Etat(kHistorique, {Favorite("photos.txt")}, 3, kMaintenant).lignes,
            std::vector<std::string>{
                "Tâche favorite \"photos.txt\" : dernière exécution le 15/03/2025 à 02:30, des "
                "fichiers ont échoué ; dernière réussite le 14/03/2025 à 02:30."});
}

// An empty history gives one line and a false verdict, not an empty list of lines.
TEST(EtatTest, AnEmptyHistoryIsNoSuccess) {
  const ReponseEtat r = Etat({}, {}, std::nullopt, kMaintenant);
  EXPECT_EQ(r.lignes, std::vector<std::string>{"Aucune exécution dans l'historique."});
  EXPECT_FALSE(r.toutBon);
}

// A task file named another way than the run named it is the same list.
TEST(EtatTest, TaskFilePathsAreComparedTidied) {
  // Paths are compared after removing . and .. segments and doubled slashes; only on Windows does
  // the comparison also ignore case.
  const std::vector<EntreeHistorique> h = {
      Execution(k14Mars0130Utc, Reussie, {}, {"/t/x/../b.txt"}),
  };
  EXPECT_TRUE(Etat(h, {Fichier("/t//./b.txt")}, std::nullopt, kMaintenant).toutBon);
  EXPECT_FALSE(Etat(h, {Fichier("/t/c.txt")}, std::nullopt, kMaintenant).toutBon);
#ifdef _WIN32
  EXPECT_TRUE(Etat(h, {Fichier("/T/B.TXT")}, std::nullopt, kMaintenant).toutBon);
#else
  EXPECT_FALSE(Etat(h, {Fichier("/T/B.TXT")}, std::nullopt, kMaintenant).toutBon);
#endif
  // Without names, one list for the two spellings, under the latest run's.
  const std::vector<EntreeHistorique> deux = {
      Execution(k14Mars0130Utc + 60, Reussie, {}, {"/t/b.txt"}),
      Execution(k14Mars0130Utc, Tache, {}, {"/t/./b.txt"}),
  };
  // Both spellings tidy to /t/b.txt, so there is one line. It uses the newest run's spelling and
  // outcome, the success at 02:31.
  const ReponseEtat r = Etat(deux, {}, std::nullopt, kMaintenant);
  ASSERT_EQ(r.lignes.size(), 1u);
  EXPECT_EQ(r.lignes[0],
            "Fichier de tâches \"/t/b.txt\" : dernière exécution le 14/03/2025 à 02:31, tout a "
            "réussi ; dernière réussite le 14/03/2025 à 02:31.");
}

TEST(EtatTest, NamesAreShownOnOneLine) {
  // A newline inside a favourite name is written as a backslash and n, so each list keeps to one
  // line.
  const std::vector<EntreeHistorique> h = {Execution(k14Mars0130Utc, Reussie, {"a\nb.txt"})};
  EXPECT_EQ(Etat(h, {}, std::nullopt, kMaintenant).lignes[0],
            "Tâche favorite \"a\\nb.txt\" : dernière exécution le 14/03/2025 à 02:30, tout a "
            "réussi ; dernière réussite le 14/03/2025 à 02:30.");
}

}  // namespace
}  // namespace quernel
