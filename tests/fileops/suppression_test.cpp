/*
 * Tests deleting files chosen by folder, subfolder flag, name filter and age, through
 * SupprimeFichiers with an in-memory output, a fixed clock and the report channel that AvecRapport
 * supplies. Each test checks three things: the output lines (first the counter line, then one
 * error line per file left in place), the report lines of each DeleteFileUTF8 call in list order,
 * and what is left on disk. SortieCompteur records the counter line at each show-now, which shows
 * it is refreshed after the files at indexes 0, 10, 20 and so on of the listing. "TousAges"
 * selects every file whatever its date, while a number selects around a threshold in minutes
 * before the clock's time.
 */
#include "fileops/suppression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/paths.h"
#include "runner/execution.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::Exists;
using test::HorlogeFixe;
using test::ListTree;
using test::ScopedTempDir;
using test::SortieMemoire;
using Lignes = std::vector<std::string>;

// The clock's time in seconds: with age "60" the threshold is kMaintenant - 3600.
constexpr std::int64_t kMaintenant = 1700000000;

// Keeps the counter line as it stands at each show-now.
class SortieCompteur : public SortieMemoire {
 public:
  // The base call runs first so that lignes.at(0) already holds the refreshed counter line; at()
  // throws if no line has been written yet.
  void MontreMaintenant() override {
    SortieMemoire::MontreMaintenant();
    compteurs.push_back(lignes.at(0));
  }
  // One entry per show-now, in call order; stays empty when nothing was shown.
  Lignes compteurs;
};

class Suppression : public test::AvecRapport {
 protected:
  // Builds a task context from the given output and clock and the fixture's report channel, then
  // runs one deletion; the result is false in every test here where a file could not be deleted.
  bool SupprimeIci(ListeSortie& s, Horloge& h, const std::string& dossier, bool sous,
                   const std::string& filtre, const std::string& age) {
    ContexteTache ctx(s, h, canal);
    return SupprimeFichiers(ctx, dossier, sous, filtre, age);
  }

  ScopedTempDir t;
  SortieMemoire sortie;
  // A fixed time, so that the age thresholds never depend on the real clock.
  HorlogeFixe horloge{kMaintenant};
};

// The read-only b sits between a and c: the deletion goes on past the failure, so the counter
// reads 2, one error line names b and its report line is marked ERREUR.
TEST_F(Suppression, FichierEnLectureSeuleEntreDeuxAutres) {
  const std::string a = t.WriteFile("a.txt"), b = t.WriteFile("b.txt"), c = t.WriteFile("c.txt");
  test::SetReadOnly(b, true);
  EXPECT_FALSE(SupprimeIci(sortie, horloge, t.path(), false, "", "TousAges"));
  EXPECT_EQ(sortie.lignes, (Lignes{"2 fichiers supprimés",
                                   "Erreur; le fichier \"" + b + "\" n'a pas été supprimé."}));
  EXPECT_EQ(Rapport(),
            (Lignes{"DeleteFileUTF8( \"" + a + "\" )", "ERREUR DeleteFileUTF8( \"" + b + "\" )",
                    "DeleteFileUTF8( \"" + c + "\" )"}));
  EXPECT_EQ(ListTree(t.path()), Lignes{"b.txt"});
}

// Counted after the file at each shown index is handled: indexes 0, 10 and 20 give 1, 11 and 21,
// and the last line gives the total of 25.
TEST_F(Suppression, VingtCinqFichiersMontresTousLesDix) {
  SortieCompteur compte;
  Lignes attendu;
  for (int i = 0; i < 25; ++i) {
    char nom[16];
    std::snprintf(nom, sizeof nom, "f%02d", i);
    attendu.push_back("DeleteFileUTF8( \"" + t.WriteFile(nom) + "\" )");
  }
  EXPECT_TRUE(SupprimeIci(compte, horloge, t.path(), false, "*", "TousAges"));
  EXPECT_EQ(compte.lignes, Lignes{"25 fichiers supprimés"});
  EXPECT_EQ(compte.compteurs,
            (Lignes{"1 fichiers supprimés", "11 fichiers supprimés", "21 fichiers supprimés"}));
  EXPECT_EQ(Rapport(), attendu);
}

// The expected lines are derived from the listing itself, with every 13th file from index 5 made
// read-only.
TEST_F(Suppression, BeaucoupDeFichiersLignesDansLOrdreDeLaListe) {
  // Enough files in several folders for the deletions to be shared among threads: every line,
  // and the counter at each show-now, must still follow the list.
  struct {
    const char* dossier;
    int nombre;
  } const kDossiers[] = {{"a", 70}, {"a/s", 45}, {"b", 90}, {"c", 3}};
  for (const auto& d : kDossiers) {
    for (int i = 0; i < d.nombre; ++i) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "%s/f%03d", d.dossier, i);
      t.WriteFile(nom);
    }
  }
  // The expected order is taken from FindAllFiles, so this test relies on no ordering rule of its
  // own.
  const std::vector<std::string> liste = FindAllFiles(t.path(), "", true);
  // 70 + 45 + 90 + 3 = 208 files.
  ASSERT_EQ(liste.size(), 208u);
  // lignes starts with a placeholder for the counter line, filled in once the total is known.
  Lignes rapport, lignes{""}, compteurs, restent;
  int supprimes = 0;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    // Indexes 5, 18, 31 … 200 are the 16 files that stay, so 192 are deleted.
    if (i % 13 == 5) {
      test::SetReadOnly(liste[i], true);
      rapport.push_back("ERREUR DeleteFileUTF8( \"" + liste[i] + "\" )");
      lignes.push_back("Erreur; le fichier \"" + liste[i] + "\" n'a pas été supprimé.");
      // The name relative to the root, skipping the delimiter after t.path().
      std::string reste = liste[i].substr(t.path().size() + 1);
      std::replace(reste.begin(), reste.end(), platform::kPathDelim, '/');  // as ListTree writes
      restent.push_back(reste);
    } else {
      ++supprimes;
      rapport.push_back("DeleteFileUTF8( \"" + liste[i] + "\" )");
    }
    // As with 25 files, the counter at index i includes the outcome of index i itself.
    if (i % 10 == 0) compteurs.push_back(std::to_string(supprimes) + " fichiers supprimés");
  }
  lignes[0] = std::to_string(supprimes) + " fichiers supprimés";

  SortieCompteur compte;
  EXPECT_FALSE(SupprimeIci(compte, horloge, t.path(), true, "", "TousAges"));
  EXPECT_EQ(compte.lignes, lignes);
  EXPECT_EQ(compte.compteurs, compteurs);
  EXPECT_EQ(Rapport(), rapport);
  Lignes fichiers;
  // Entries ending in '/' are folders, which stay since only files are deleted.
  for (const std::string& e : ListTree(t.path())) {
    if (e.back() != '/') fichiers.push_back(e);
  }
  // Sorted so it can be compared with the file entries that ListTree gives.
  std::sort(restent.begin(), restent.end());
  EXPECT_EQ(fichiers, restent);
}

// Only f05 is 100 s old; the others are 100000 s old, far beyond the 3600 s of age "60". So the
// counter shows 0 at index 0 and 1 at index 10.
TEST_F(Suppression, MontreMaintenantMemeSansSuppression) {
  // Indexes 0 and 10 are shown even when their files are not selected.
  SortieCompteur compte;
  for (int i = 0; i < 12; ++i) {
    char nom[16];
    std::snprintf(nom, sizeof nom, "f%02d", i);
    test::SetMTime(t.WriteFile(nom), i == 5 ? kMaintenant - 100 : kMaintenant - 100000);
  }
  EXPECT_TRUE(SupprimeIci(compte, horloge, t.path(), false, "", "60"));
  // Zero takes the singular wording, one already the plural.
  EXPECT_EQ(compte.compteurs, (Lignes{"0 fichier supprimé", "1 fichiers supprimés"}));
  // 12 files written, one deleted.
  EXPECT_EQ(ListTree(t.path()).size(), 11u);
}

// Even a count of one uses "fichiers supprimés".
TEST_F(Suppression, UnSeulFichierAuPluriel) {
  t.WriteFile("seul");
  EXPECT_TRUE(SupprimeIci(sortie, horloge, t.path(), false, "", "TousAges"));
  EXPECT_EQ(sortie.lignes, Lignes{"1 fichiers supprimés"});
}

// Files of the searched folder come before those of its subfolders (z.txt before s/x.txt).
// garde.doc fails the filter, the folders stay, and a trailing delimiter on the folder is
// accepted.
TEST_F(Suppression, SousDossiersApresLeDossierEtGardes) {
  const std::string s = t.WriteFile("s/x.txt"), r = t.WriteFile("z.txt"),
                    d = t.WriteFile("s/d/y.txt");
  t.WriteFile("s/garde.doc");
  EXPECT_TRUE(
      SupprimeIci(sortie, horloge, t.path() + test::WithDelims("/"), true, "*.txt", "TousAges"));
  EXPECT_EQ(Rapport(), (Lignes{"DeleteFileUTF8( \"" + r + "\" )", "DeleteFileUTF8( \"" + s + "\" )",
                               "DeleteFileUTF8( \"" + d + "\" )"}));
  EXPECT_EQ(ListTree(t.path()), (Lignes{"s/", "s/d/", "s/garde.doc"}));
}

// The threshold moves in two-second steps, so limite + 1 is in the same step as limite and counts
// as neither more recent nor older. "60" deletes only "recent" and "-60" only "ancien".
TEST_F(Suppression, SelonLAge) {
  const std::int64_t limite = kMaintenant - 3600;
  struct {
    const char* age;
    Lignes restent;
  } const kCas[] = {
      {"60", {"ancien", "egal"}},
      {"-60", {"egal", "recent"}},
  };
  for (const auto& c : kCas) {
    // A fresh folder per case, so the first case's deletion does not change the second.
    ScopedTempDir d;
    test::SetMTime(d.WriteFile("egal"), limite + 1);
    test::SetMTime(d.WriteFile("recent"), limite + 2);
    test::SetMTime(d.WriteFile("ancien"), limite - 2);
    SortieMemoire s;
    EXPECT_TRUE(SupprimeIci(s, horloge, d.path(), false, "", c.age)) << c.age;
    EXPECT_EQ(ListTree(d.path()), c.restent) << c.age;
    EXPECT_EQ(s.lignes, Lignes{"1 fichiers supprimés"}) << c.age;
  }
}

// Age "1" keeps only files more recent than one minute, so the undated link stays; the furthest
// threshold back still takes it as older, so it goes.
TEST_F(Suppression, DateIllisiblePlusAncienne) {
  // A link that leads nowhere has no date: older than every threshold, never more recent.
  QUERNEL_MAKE_LINK(t.Path("absent"), t.Path("mort"));
  EXPECT_TRUE(SupprimeIci(sortie, horloge, t.path(), false, "", "1"));
  EXPECT_TRUE(Exists(t.Path("mort")));
  EXPECT_TRUE(SupprimeIci(sortie, horloge, t.path(), false, "", "-2147483648"));
  EXPECT_FALSE(Exists(t.Path("mort")));
}

// None of these texts deletes anything: no DeleteFileUTF8 call is reported, and no show-now
// happens at all. Case and a trailing space count, so "tousages" and "TousAges " are not the
// keyword.
TEST_F(Suppression, AgeQuiNEstPasUnNombreNeSupprimeRien) {
  t.WriteFile("f");
  for (const char* age : {"0", "tousages", "TousAges ", "MiseAJour", "abc", ""}) {
    SortieCompteur s;
    EXPECT_TRUE(SupprimeIci(s, horloge, t.path(), false, "", age)) << age;
    EXPECT_EQ(s.lignes, Lignes{"0 fichier supprimé"}) << age;
    EXPECT_TRUE(s.compteurs.empty()) << age;
  }
  EXPECT_EQ(Rapport(), Lignes{});
  EXPECT_TRUE(Exists(t.Path("f")));
}

// A missing folder and an empty path both succeed with a zero count and no report line.
TEST_F(Suppression, DossierAbsentOuVide) {
  for (const std::string& dossier : {t.Path("absent"), std::string()}) {
    SortieMemoire s;
    EXPECT_TRUE(SupprimeIci(s, horloge, dossier, true, "", "TousAges")) << dossier;
    EXPECT_EQ(s.lignes, Lignes{"0 fichier supprimé"}) << dossier;
  }
  EXPECT_EQ(Rapport(), Lignes{});
}

// The file link is listed and removed, its target is untouched, and nothing under dehors changes.
TEST_F(Suppression, UnLienEstSupprimeSaCibleReste) {
  ScopedTempDir dehors;
  const std::string cible = dehors.WriteFile("cible.txt", "garde");
  dehors.WriteFile("dossier/dedans.txt", "garde");
  QUERNEL_MAKE_LINK(cible, t.Path("lien.txt"));
  QUERNEL_MAKE_LINK(dehors.Path("dossier"), t.Path("lien_dossier"));
  EXPECT_TRUE(SupprimeIci(sortie, horloge, t.path(), true, "", "TousAges"));
  EXPECT_FALSE(Exists(t.Path("lien.txt")));
  EXPECT_TRUE(Exists(t.Path("lien_dossier")));  // never listed, so never touched
  EXPECT_EQ(ListTree(dehors.path()), (Lignes{"cible.txt", "dossier/", "dossier/dedans.txt"}));
}

// The mask error comes before any deletion, yet the zero counter line has already been written.
TEST_F(Suppression, FiltreInvalideAvantToutFichier) {
  t.WriteFile("a.txt");
  EXPECT_THROW(SupprimeIci(sortie, horloge, t.path(), false, "*.txt [z-", "TousAges"), EMaskError);
  EXPECT_EQ(sortie.lignes, Lignes{"0 fichier supprimé"});
  EXPECT_TRUE(Exists(t.Path("a.txt")));
  EXPECT_EQ(Rapport(), Lignes{});
}

// The step reads '|'-separated fields: name, folder, subfolder text, filter, age. It writes "Tâche
// N" first and reports the call with its quoted arguments before the deletions. The lower-case
// "inclure" leaves s/b.txt alone, while "Inclure" on the next call reaches it.
TEST_F(Suppression, EtapeDeLaTache) {
  const std::string a = t.WriteFile("a.txt");
  t.WriteFile("s/b.txt");
  ContexteTache ctx{sortie, horloge, canal};
  const std::string p1 = t.path();
  EXPECT_TRUE(EtapeSupprimeFichiers(
      ctx, 7, "SupprimeFichiers|" + p1 + "|inclure les sous-dossiers|*.txt|TousAges"));
  EXPECT_EQ(sortie.lignes, (Lignes{"Tâche 7", "1 fichiers supprimés"}));
  EXPECT_EQ(Rapport(), (Lignes{"SupprimeFichiers( \"" + p1 +
                                   "\", \"inclure les sous-dossiers\", \"*.txt\", \"TousAges\" ).",
                               "DeleteFileUTF8( \"" + a + "\" )"}));

  sortie.Efface();
  EXPECT_TRUE(EtapeSupprimeFichiers(
      ctx, 8, "SupprimeFichiers|" + p1 + "|Inclure les sous-dossiers|*|TousAges"));
  EXPECT_EQ(sortie.lignes, (Lignes{"Tâche 8", "1 fichiers supprimés"}));
  EXPECT_EQ(ListTree(t.path()), Lignes{"s/"});

  // A failed deletion makes the task a failed one.
  test::SetReadOnly(t.WriteFile("ro"), true);
  sortie.Efface();
  // With an empty subfolder field, the read-only file in the root cannot be deleted, so the step
  // fails.
  EXPECT_FALSE(EtapeSupprimeFichiers(ctx, 9, "SupprimeFichiers|" + p1 + "||*|TousAges"));
}

// Tasks run in order, and the invalid mask "[" in task 2 stops the run. Task 1's folder exists,
// task 3's does not, and garde.txt stays. The report file joins lines with "\r\n" and ends on the
// ERREUR line without a final line break.
TEST_F(Suppression, FiltreInvalideArreteLExecution) {
  ScopedTempDir ailleurs;  // the report file stays out of the folder whose files are deleted
  const std::string rapport = ailleurs.Path("rapport.txt");
  const std::string d1 = t.Path("un"), d3 = t.Path("trois");
  t.WriteFile("garde.txt");
  SortieMemoire s;
  EnvironnementExecution env;
  env.sortie = &s;
  env.horloge = &horloge;
  env.fichierRapport = rapport;
  const Lignes taches = {"CreateDirUTF8|" + d1, "SupprimeFichiers|" + t.path() + "||[|TousAges",
                         "CreateDirUTF8|" + d3};
  const ResultatExecution r = ExecuteLesTaches(taches, env);
  EXPECT_TRUE(r.interrompue);
  EXPECT_TRUE(Exists(d1));
  EXPECT_FALSE(Exists(d3));
  EXPECT_TRUE(Exists(t.Path("garde.txt")));
  const std::string message = "The char set in mask \"[\" is not valid!";
  EXPECT_EQ(r.erreur, message);
  EXPECT_EQ(test::ReadFileBytes(rapport),
            "Tâche 1\r\nCreateDirUTF8( \"" + d1 + "\" ).\r\nTâche 2\r\nSupprimeFichiers( \"" +
                t.path() + "\", \"\", \"[\", \"TousAges\" ).\r\nERREUR " + message);
  // Checked first so that taking the last three lines cannot run before begin().
  ASSERT_GE(s.lignes.size(), 3u);
  EXPECT_EQ(Lignes(s.lignes.end() - 3, s.lignes.end()),
            (Lignes{"Tâche 2", "0 fichier supprimé", message}));
}

}  // namespace
}  // namespace quernel
