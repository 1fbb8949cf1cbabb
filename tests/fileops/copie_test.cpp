/*
 * Tests folder copying on real temporary trees. They cover the path helpers ExtraisDossier and
 * CreateRelativePath for each platform, CopieDossier through the fixture's Copie, the task step
 * EtapeCopieDossier with its date-time destination folder, and a whole run through
 * ExecuteLesTaches. Most tests check three things after a copy: the output list (`sortie.lignes`),
 * the report lines read back with Rapport(), and the destination tree read back with ListTree. The
 * clock is fixed at kMaintenant, so folder names and age thresholds come out the same on every
 * run. The expectations rely on each Rapport() call returning only the report lines written since
 * the previous call.
 */
#include "fileops/copie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "runner/execution.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::Exists;
using test::ListTree;
using test::MTime;
using test::ReadFileBytes;
using test::ScopedTempDir;
using test::SetMTime;
using test::SetReadOnly;
using Lignes = std::vector<std::string>;

// 3 March 2010, 14:05:09 in Paris.
constexpr std::int64_t kMaintenant = 1267621509;
// Seconds in one day, used to place file times relative to the fixed clock.
constexpr std::int64_t kJour = 86400;

// Wraps a path in double quotes, the way the report quotes each argument of a call.
std::string Q(const std::string& s) { return "\"" + s + "\""; }
// A path written with '/', with the platform's delimiter.
std::string D(std::string_view s) { return test::WithDelims(s); }
// Expected report line for one successful file copy; the third argument is always the quoted
// "True".
std::string LigneCopie(const std::string& src, const std::string& dst) {
  return "CopyFile( " + Q(src) + ", " + Q(dst) + ", \"True\" )";
}
// A failed copy is reported as the same call line with "ERREUR " in front.
std::string LigneErreur(const std::string& src, const std::string& dst) {
  return "ERREUR " + LigneCopie(src, dst);
}
// Output-list line added for each file that could not be copied; it names only the source.
std::string LigneEchecSortie(const std::string& src) {
  return "Erreur; le fichier " + Q(src) + " n'a pas été copié.";
}
// Folder line written by the copy itself while mirroring subfolders, without a final period; the
// task step's own folder lines end with a period, as in the next helper.
std::string LigneDossier(const std::string& d) { return "CreateDirUTF8( " + Q(d) + " )"; }
std::string LigneDossierEtape(const std::string& d) { return "CreateDirUTF8( " + Q(d) + " )."; }

// Fixture for the copy tests; `canal` and Rapport() come from the AvecRapport base.
class CopieTest : public test::AvecRapport {
 protected:
  // Builds a fresh context on each call, but `sortie` is a fixture member, so output lines pile up
  // across calls in one test unless a test calls Efface().
  bool Copie(const std::string& src, bool sous, const std::string& filtre, const std::string& age,
             const std::string& dst) {
    ContexteTache ctx(sortie, horloge, canal);
    return CopieDossier(ctx, src, sous, filtre, age, dst);
  }

  // Root of each test's files, removed with the fixture.
  ScopedTempDir tmp;
  test::SortieMemoire sortie;
  // Fixed clock, so date-time folder names and "newer/older than N minutes" thresholds can be
  // computed exactly.
  test::HorlogeFixe horloge{kMaintenant};
};

#ifdef _WIN32

// On Windows, ExtraisDossier keeps everything before the last slash, backslash or colon and drops
// that delimiter.
TEST(ExtraisDossier, FolderPartBeforeLastDelimiter) {
  struct Cas {
    const char* entree;
    const char* attendu;
  };
  // The slash, the backslash and the colon all end the folder part.
  const Cas cas[] = {
      {"a\\b\\c.txt", "a\\b"},
      {"a", ""},
      {"\\x", ""},
      {"a\\", "a"},
      {"", ""},
      {"é\\ü.txt", "é"},
      {"C:\\x", "C:"},
      {"C:", "C"},
      {"a/b.txt", "a"},
      {"d\\a/b:c.txt", "d\\a/b"},
  };
  // The input is streamed after a failure so the failing row can be identified.
  for (const Cas& c : cas) EXPECT_EQ(c.attendu, ExtraisDossier(c.entree)) << c.entree;
}

// The base is matched without regard to case, and a trailing delimiter on the base is optional. A
// name not below the base comes back whole. For example, "C:\srcx\a.txt" against "C:\src" matches
// six characters, but the next one is 'x', not a delimiter, so nothing is removed.
TEST(CreateRelativePath, RestBehindTheBase) {
  struct Cas {
    const char* nom;
    const char* base;
    const char* attendu;
  };
  const Cas cas[] = {
      {"C:\\src\\sub\\a.txt", "C:\\src", "sub\\a.txt"},
      {"C:\\src\\sub\\a.txt", "C:\\src\\", "sub\\a.txt"},
      {"C:\\x\\a.txt", "C:\\", "x\\a.txt"},              // a drive root as the base
      {"C:\\SRC\\Sub\\a.txt", "c:\\src", "Sub\\a.txt"},  // leading part without regard to case
      {"C:\\src", "C:\\src", ""},
      {"C:\\src", "C:\\src\\", ""},
      {"rel\\a.txt", "rel", "a.txt"},
      {"C:\\srcx\\a.txt", "C:\\src", "C:\\srcx\\a.txt"},  // not below the base
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.attendu, CreateRelativePath(c.nom, c.base)) << c.nom << " in " << c.base;
  }
}

#else

// On other systems, only '/' separates folders.
TEST(ExtraisDossier, FolderPartBeforeLastSlash) {
  struct Cas {
    const char* entree;
    const char* attendu;
  };
  const Cas cas[] = {
      {"a/b/c.txt", "a/b"},
      {"a", ""},
      {"/x", ""},
      {"a/", "a"},
      {"", ""},
      {"é/ü.txt", "é"},
      // A backslash or a colon is an ordinary character of a name here.
      {"a\\b:c.txt", ""},
      {"d/a\\b.txt", "d"},
      {"C:", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.attendu, ExtraisDossier(c.entree)) << c.entree;
}

// Same rules as on Windows, with '/' as the only delimiter. A doubled slash in the base is matched
// as written, so "/src//a.txt" against "/src//" leaves "a.txt".
TEST(CreateRelativePath, RestBehindTheBase) {
  struct Cas {
    const char* nom;
    const char* base;
    const char* attendu;
  };
  const Cas cas[] = {
      {"/src/sub/a.txt", "/src", "sub/a.txt"},
      {"/src/sub/a.txt", "/src/", "sub/a.txt"},
      {"/x/a.txt", "/", "x/a.txt"},
      {"/a.txt", "/", "a.txt"},
      {"/SRC/Sub/a.txt", "/src", "Sub/a.txt"},  // leading part without regard to case
      {"/src", "/src", ""},
      {"/src", "/src/", ""},
      {"/src//a.txt", "/src//", "a.txt"},
      {"rel/a.txt", "rel", "a.txt"},
      {"/srcx/a.txt", "/src", "/srcx/a.txt"},  // not below the base
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.attendu, CreateRelativePath(c.nom, c.base)) << c.nom << " in " << c.base;
  }
}

#endif  // _WIN32

// The line of the worked example: old files of the filter, subfolders included, into a
// date-time folder with a sub-folder suffix.
TEST_F(CopieTest, WorkedExample) {
  // Filter "*.doc;*.txt" with age "-1440" copies files older than 1440 minutes, which is one
  // kJour. Only a.doc and sub/d.txt pass both tests. Folders are mirrored for every folder holding
  // a file that matches the filter, whatever its age: sub/neuf is made for the recent f.txt, while
  // photos, which holds only .jpg/.JPG files, is never made.
  const std::string src = tmp.MakeDir("Travail");
  const std::string dst = tmp.MakeDir("Copies");
  const std::int64_t vieux = kMaintenant - 2 * kJour;
  const std::int64_t recent = kMaintenant - 3600;
  struct Fichier {
    const char* nom;
    std::int64_t temps;
  };
  const Fichier fichiers[] = {
      {"a.doc", vieux},        {"c.jpg", vieux},        {"r.txt", recent},
      {"sub/d.txt", vieux},    {"sub/e.txt", recent},   {"sub/neuf/f.txt", recent},
      {"photos/x.jpg", vieux}, {"photos/y.JPG", vieux},
  };
  // Each time carries 250 nanoseconds, so the check below can confirm that the copy keeps the
  // sub-second part as the file system stores it.
  for (const Fichier& f : fichiers)
    SetMTime(tmp.WriteFile(std::string("Travail/") + f.nom, "x"), f.temps, 250);

  ContexteTache ctx{sortie, horloge, canal};
  // Fields are split on '|': keyword, source, subfolder option, filter, age, destination, and the
  // date-time option followed by its suffix. Here the suffix starts with a delimiter, so it names
  // a folder inside the date-time folder.
  const std::string ligne = "CopieDossier|" + src +
                            "|Inclure les sous-dossiers|*.doc;*.txt|-1440|" + dst +
                            "|Créer dossier date-heure" + D("/Travail");
  // Guards the folder name that every expected path below is built from; if the formatting
  // changes, this fails first instead of every path check.
  const std::string dateHeure = FormatDossierDateHeure(kMaintenant);
  ASSERT_EQ("100303140509", dateHeure);
  // The step number given here appears in the "Tâche 7" output line.
  EXPECT_TRUE(EtapeCopieDossier(ctx, 7, ligne, dateHeure));

  const std::string d = dst + D("/100303140509/Travail");
  EXPECT_EQ((Lignes{"Tâche 7", "2 fichiers copiés"}), sortie.lignes);
  // The report order is: the step's date-time folder, then the suffix folder (both with periods),
  // then the call with the destination as resolved, then the copy's own subfolder lines, then one
  // line per file in listing order.
  EXPECT_EQ((Lignes{
                LigneDossierEtape(dst + D("/100303140509")),
                LigneDossierEtape(d),
                "CopieDossier( " + Q(src) +
                    ", \"Inclure les sous-dossiers\", \"*.doc;*.txt\", "
                    "\"-1440\", " +
                    Q(d) + " ).",
                LigneDossier(d + D("/sub")),
                LigneDossier(d + D("/sub/neuf")),
                LigneCopie(src + D("/a.doc"), d + D("/a.doc")),
                LigneCopie(src + D("/sub/d.txt"), d + D("/sub/d.txt")),
            }),
            Rapport());
  // ListTree gives sorted relative paths with '/' and a trailing '/' on folders.
  EXPECT_EQ((Lignes{"100303140509/", "100303140509/Travail/", "100303140509/Travail/a.doc",
                    "100303140509/Travail/sub/", "100303140509/Travail/sub/d.txt",
                    "100303140509/Travail/sub/neuf/"}),
            ListTree(dst));
  long ns = 0;
  EXPECT_EQ(vieux, MTime(d + D("/sub/d.txt"), &ns));
  EXPECT_EQ(test::StoredNanoseconds(250), ns);
}

// The source is empty, so every step here only tests how the destination folder is made and how it
// is reported.
TEST_F(CopieTest, StepDestinationFolders) {
  const std::string src = tmp.MakeDir("src");
  const std::string dest = tmp.Path("dest");
  ContexteTache ctx{sortie, horloge, canal};
  const std::string debut = "CopieDossier|" + src + "||*|TousAges|" + dest + "|";

  // A missing destination is created; an existing one with an empty field 6 gives no line.
  EXPECT_TRUE(EtapeCopieDossier(ctx, 1, debut, "100303140509"));
  // Common start of the step's call line; only the resolved destination differs between steps.
  const std::string appel = "CopieDossier( " + Q(src) + ", \"\", \"*\", \"TousAges\", ";
  EXPECT_EQ((Lignes{LigneDossierEtape(dest), appel + Q(dest) + " )."}), Rapport());
  EXPECT_TRUE(EtapeCopieDossier(ctx, 2, debut, "100303140509"));
  EXPECT_EQ((Lignes{appel + Q(dest) + " )."}), Rapport());

  // The suffix follows the date-time name without a delimiter; both folders are made.
  EXPECT_TRUE(EtapeCopieDossier(ctx, 3, debut + "Créer dossier date-heureX", "100303140509"));
  // Without a delimiter, the suffix X is appended to the twelve-digit name, making the sibling
  // folder "100303140509X". The plain date-time folder is still made first.
  EXPECT_EQ((Lignes{LigneDossierEtape(dest + D("/100303140509")),
                    LigneDossierEtape(dest + D("/100303140509X")),
                    appel + Q(dest + D("/100303140509X")) + " )."}),
            Rapport());
  EXPECT_TRUE(test::Exists(dest + D("/100303140509X")));

  // The same second again: the folder is there, no creation line.
  EXPECT_TRUE(EtapeCopieDossier(ctx, 4, debut + "Créer dossier date-heure", "100303140509"));
  // The folder made by step 3 already exists, so only the call line appears.
  EXPECT_EQ((Lignes{appel + Q(dest + D("/100303140509")) + " )."}), Rapport());

  // The option word in lower case asks for nothing.
  EXPECT_TRUE(EtapeCopieDossier(ctx, 5, debut + "créer dossier date-heure", "100303140510"));
  // The option must match exactly, so the lower-case spelling leaves the destination unchanged and
  // makes no date-time folder.
  EXPECT_EQ((Lignes{appel + Q(dest) + " )."}), Rapport());
  EXPECT_FALSE(Exists(dest + D("/100303140510")));

  // Each step writes its task header and a counter; with nothing copied, the counter reads "0
  // fichier copié".
  EXPECT_EQ((Lignes{"Tâche 1", "0 fichier copié", "Tâche 2", "0 fichier copié", "Tâche 3",
                    "0 fichier copié", "Tâche 4", "0 fichier copié", "Tâche 5", "0 fichier copié"}),
            sortie.lignes);
}

// Through a full run, both tasks are expected to copy into folders with the same date-time name.
TEST_F(CopieTest, TwoTasksOfOneRunShareTheDateTimeName) {
  tmp.WriteFile("src/a.txt", "a");
  const std::string src = tmp.Path("src");
  const std::string d1 = tmp.MakeDir("d1");
  const std::string d2 = tmp.MakeDir("d2");
  const std::vector<std::string> taches = {
      "CopieDossier|" + src + "||*|TousAges|" + d1 + "|Créer dossier date-heure",
      "CopieDossier|" + src + "||*|TousAges|" + d2 + "|Créer dossier date-heure",
  };
  // Only output, clock and report file are set here; the report goes to a file instead of the
  // fixture's channel.
  EnvironnementExecution env;
  env.sortie = &sortie;
  env.horloge = &horloge;
  env.fichierRapport = tmp.Path("rapport.txt");
  const ResultatExecution r = ExecuteLesTaches(taches, env);
  EXPECT_TRUE(r.toutesReussies);
  EXPECT_EQ("a", ReadFileBytes(d1 + D("/100303140509/a.txt")));
  EXPECT_EQ("a", ReadFileBytes(d2 + D("/100303140509/a.txt")));
  // Unlike Rapport(), the report file also holds each task's "Tâche N" header. LignesCRLF splits
  // the file's bytes into lines.
  const Lignes rapport = test::LignesCRLF(ReadFileBytes(env.fichierRapport));
  EXPECT_EQ((Lignes{
                "Tâche 1",
                LigneDossierEtape(d1 + D("/100303140509")),
                "CopieDossier( " + Q(src) + ", \"\", \"*\", \"TousAges\", " +
                    Q(d1 + D("/100303140509")) + " ).",
                LigneCopie(src + D("/a.txt"), d1 + D("/100303140509/a.txt")),
                "Tâche 2",
                LigneDossierEtape(d2 + D("/100303140509")),
                "CopieDossier( " + Q(src) + ", \"\", \"*\", \"TousAges\", " +
                    Q(d2 + D("/100303140509")) + " ).",
                LigneCopie(src + D("/a.txt"), d2 + D("/100303140509/a.txt")),
            }),
            rapport);
}

// Only the deepest folder holds a match, yet each parent is created first, top-down, and once. On
// the second run the folders exist, so only the file line appears; every-age mode copies the file
// again.
TEST_F(CopieTest, NestedOnlyMatchCreatesParentsFirstOnce) {
  tmp.WriteFile("src/a/b/c/f.txt", "f");
  tmp.WriteFile("src/a/autre.jpg", "j");
  const std::string src = tmp.Path("src");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(src, true, "*.txt", "TousAges", dst));
  EXPECT_EQ((Lignes{LigneDossier(dst + D("/a")), LigneDossier(dst + D("/a/b")),
                    LigneDossier(dst + D("/a/b/c")),
                    LigneCopie(src + D("/a/b/c/f.txt"), dst + D("/a/b/c/f.txt"))}),
            Rapport());
  EXPECT_TRUE(Copie(src, true, "*.txt", "TousAges", dst));
  EXPECT_EQ((Lignes{LigneCopie(src + D("/a/b/c/f.txt"), dst + D("/a/b/c/f.txt"))}), Rapport());
}

// sub holds only a .jpg, so under "*.txt" it is not mirrored.
TEST_F(CopieTest, FilesOnlyAtTopCreateNoSubfolder) {
  tmp.WriteFile("src/a.txt", "a");
  tmp.WriteFile("src/sub/b.jpg", "b");
  const std::string src = tmp.Path("src");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(src, true, "*.txt", "TousAges", dst));
  EXPECT_EQ((Lignes{"a.txt"}), ListTree(dst));
  // Without subfolders asked, nothing below the source is looked at.
  tmp.WriteFile("src/sub/c.txt", "c");
  // Non-recursive copy: sub/c.txt is ignored even though the filter is "*".
  EXPECT_TRUE(Copie(src, false, "*", "TousAges", tmp.MakeDir("dst2")));
  EXPECT_EQ((Lignes{"a.txt"}), ListTree(tmp.Path("dst2")));
}

#ifndef _WIN32
// "A" and "a" are two folders here: both are mirrored. On Windows they are one folder.
TEST_F(CopieTest, FoldersDifferingByCaseAreBothCreated) {
  // Both case variants are listed and copied, giving two files in all.
  tmp.WriteFile("src/A/1.txt", "1");
  tmp.WriteFile("src/a/2.txt", "2");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(tmp.Path("src"), true, "*", "TousAges", dst));
  EXPECT_EQ((Lignes{"A/", "A/1.txt", "a/", "a/2.txt"}), ListTree(dst));
  EXPECT_EQ((Lignes{"2 fichiers copiés"}), sortie.lignes);
}

// The file name itself contains a backslash and a colon; it must arrive as one name inside d, not
// as further folders.
TEST_F(CopieTest, NamesWithBackslashOrColonStayNames) {
  tmp.WriteFile("src/d/x\\y:z.txt", "n");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(tmp.Path("src"), true, "*", "TousAges", dst));
  EXPECT_EQ((Lignes{"d/", "d/x\\y:z.txt"}), ListTree(dst));
}

#endif  // On Windows a backslash or a colon is a delimiter, never part of a name.

// Times are compared in two-second slots. A time in the threshold's own slot counts as neither
// newer nor older: for "60", seuil and seuil - 1 are skipped and seuil + 2 is copied; for "-60",
// seuil - 2 is the first time copied. Leading spaces before the number are accepted, but trailing
// ones are not. Empty, "0", "abc" and lower-case "tousages" copy nothing. The counter uses the
// plural form for 1 and the singular only for 0.
TEST_F(CopieTest, AgeModesAroundTheirThresholds) {
  // The threshold of 60 minutes is the two-second slot of kMaintenant - 3600 (an odd second, so
  // one second earlier lies in the same slot).
  const std::int64_t seuil = kMaintenant - 3600;
  struct Cas {
    const char* age;
    std::int64_t temps;
    bool copie;
  };
  const Cas cas[] = {
      {"60", seuil, false},        {"60", seuil - 1, false},
      {"60", seuil + 2, true},     {"-60", seuil, false},
      {"-60", seuil - 1, false},   {"-60", seuil - 2, true},
      {"-60", seuil + 2, false},   {"  60", seuil + 2, true},
      {"60 ", seuil + 2, false},   {"TousAges", kMaintenant + kJour, true},
      {"tousages", seuil, false},  {"", seuil, false},
      {"0", seuil, false},         {"abc", seuil, false},
      {"MiseAJour", seuil, true},  {"99999999", 86400, true},
      {"-99999999", seuil, false}, {"$3C", seuil + 2, true},
  };
  for (const Cas& c : cas) {
    // A fresh tree per case, so a file copied in one case cannot affect the next.
    ScopedTempDir t;
    SetMTime(t.WriteFile("src/f.txt", "contenu"), c.temps);
    const std::string dst = t.MakeDir("dst");
    sortie.Efface();
    EXPECT_TRUE(Copie(t.Path("src"), false, "*", c.age, dst)) << c.age;
    EXPECT_EQ(c.copie, Exists(dst + D("/f.txt"))) << c.age << " " << c.temps;
    // The counter is the only output line in every case.
    EXPECT_EQ((Lignes{c.copie ? "1 fichiers copiés" : "0 fichier copié"}), sortie.lignes) << c.age;
    const Lignes attendu =
        c.copie ? Lignes{LigneCopie(t.Path("src/f.txt"), dst + D("/f.txt"))} : Lignes{};
    EXPECT_EQ(attendu, Rapport()) << c.age;
  }
}

// In the modes that copy nothing, the subfolder holding a matching file is still made and
// reported.
TEST_F(CopieTest, NoCopyModeStillMirrorsFolders) {
  for (const char* age : {"", "tousages", "0"}) {
    ScopedTempDir t;
    t.WriteFile("src/sub/f.txt", "f");
    const std::string dst = t.MakeDir("dst");
    sortie.Efface();
    EXPECT_TRUE(Copie(t.Path("src"), true, "*", age, dst)) << age;
    EXPECT_EQ((Lignes{"sub/"}), ListTree(dst)) << age;
    EXPECT_EQ((Lignes{LigneDossier(dst + D("/sub"))}), Rapport()) << age;
    EXPECT_EQ((Lignes{"0 fichier copié"}), sortie.lignes) << age;
  }
}

// Update mode copies when the destination is missing or lies in an earlier two-second slot. With
// the source at t0 + 1, a destination at t0 - 2 is older, while t0, t0 + 1 and later times are
// not.
TEST_F(CopieTest, UpdateModeComparesTwoSecondSlots) {
  const std::int64_t t0 = 1500000000;  // even: t0 and t0 + 1 share a slot
  struct Cas {
    const char* nom;
    bool destination;
    std::int64_t tempsDest;
    bool copie;
  };
  const Cas cas[] = {
      {"missing", false, 0, true},     {"older2s", true, t0 - 2, true},
      {"sameslot", true, t0, false},   {"equal", true, t0 + 1, false},
      {"newer", true, t0 + 60, false},
  };
  for (const Cas& c : cas) {
    ScopedTempDir t;
    // The copied file must keep both the source's seconds and its 777 nanoseconds.
    SetMTime(t.WriteFile("src/f.txt", "nouveau"), t0 + 1, 777);
    const std::string dst = t.MakeDir("dst");
    if (c.destination) SetMTime(t.WriteFile("dst/f.txt", "ancien"), c.tempsDest);
    EXPECT_TRUE(Copie(t.Path("src"), false, "*", "MiseAJour", dst)) << c.nom;
    EXPECT_EQ(c.copie ? "nouveau" : "ancien", ReadFileBytes(dst + D("/f.txt"))) << c.nom;
    const Lignes attendu =
        c.copie ? Lignes{LigneCopie(t.Path("src/f.txt"), dst + D("/f.txt"))} : Lignes{};
    EXPECT_EQ(attendu, Rapport()) << c.nom;
    if (c.copie) {
      long ns = 0;
      EXPECT_EQ(t0 + 1, MTime(dst + D("/f.txt"), &ns)) << c.nom;
      EXPECT_EQ(test::StoredNanoseconds(777), ns) << c.nom;
    }
  }
}

// After the first update, the destination times match the source's, even with 999999999 ns, so the
// second run finds nothing older.
TEST_F(CopieTest, UpdateTwiceCopiesNothingTheSecondTime) {
  SetMTime(tmp.WriteFile("src/a.txt", "a"), 1500000001, 1);
  SetMTime(tmp.WriteFile("src/s/b.txt", "b"), 1500000003, 999999999);
  const std::string src = tmp.Path("src");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(src, true, "*", "MiseAJour", dst));
  // The three report lines are the folder s and the two files.
  EXPECT_EQ(3u, Rapport().size());  // the folder and the two files
  sortie.Efface();
  EXPECT_TRUE(Copie(src, true, "*", "MiseAJour", dst));
  EXPECT_EQ(Lignes{}, Rapport());
  EXPECT_EQ((Lignes{"0 fichier copié"}), sortie.lignes);
}

// Every-age mode overwrites even a newer destination, and the copy takes the source's time.
TEST_F(CopieTest, EveryFileModeOverwritesNewerDestination) {
  SetMTime(tmp.WriteFile("src/a.txt", "source"), 1000000000);
  const std::string dst = tmp.MakeDir("dst");
  SetMTime(tmp.WriteFile("dst/a.txt", "destination plus récente"), 2000000000);
  EXPECT_TRUE(Copie(tmp.Path("src"), false, "*", "TousAges", dst));
  EXPECT_EQ("source", ReadFileBytes(dst + D("/a.txt")));
  EXPECT_EQ(1000000000, MTime(dst + D("/a.txt")));
}

// One file per folder, so that the listing's order is fixed: top, then sub, then sub/sub.
TEST_F(CopieTest, ReadOnlyDestinationBetweenTwoGoodFiles) {
  // dst/sub already exists from the protected file, so only sub/sub is created.
  tmp.WriteFile("src/a.txt", "a");
  tmp.WriteFile("src/sub/b.txt", "b");
  tmp.WriteFile("src/sub/sub/c.txt", "c");
  const std::string src = tmp.Path("src");
  const std::string dst = tmp.MakeDir("dst");
  SetReadOnly(tmp.WriteFile("dst/sub/b.txt", "protégé"), true);
  // One failure makes the whole copy return false, but the files after it are still copied.
  EXPECT_FALSE(Copie(src, true, "*", "TousAges", dst));
  // The counter stays the first output line and reads 2; the failure line is added after it.
  EXPECT_EQ((Lignes{"2 fichiers copiés", LigneEchecSortie(src + D("/sub/b.txt"))}), sortie.lignes);
  EXPECT_EQ(
      (Lignes{LigneDossier(dst + D("/sub/sub")), LigneCopie(src + D("/a.txt"), dst + D("/a.txt")),
              LigneErreur(src + D("/sub/b.txt"), dst + D("/sub/b.txt")),
              LigneCopie(src + D("/sub/sub/c.txt"), dst + D("/sub/sub/c.txt"))}),
      Rapport());
  EXPECT_EQ("protégé", ReadFileBytes(dst + D("/sub/b.txt")));
  EXPECT_EQ("c", ReadFileBytes(dst + D("/sub/sub/c.txt")));
}

// A missing source is not an error: the copy returns true, with the counter and no report line.
TEST_F(CopieTest, MissingSourceWritesOnlyTheCounter) {
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_TRUE(Copie(tmp.Path("absent"), true, "*", "TousAges", dst));
  EXPECT_EQ((Lignes{"0 fichier copié"}), sortie.lignes);
  EXPECT_EQ(Lignes{}, Rapport());
  EXPECT_EQ(Lignes{}, ListTree(dst));
}

// A copy that cannot complete leaves the old destination and no temporary file.
TEST_F(CopieTest, FailedCopiesKeepOldDestination) {
  // Two ways a copy can fail: a link whose target does not exist, and a file name already taken by
  // a folder holding a file.
  const std::string src = tmp.MakeDir("src");
  // A source gone since the listing: a link that leads nowhere, where links can be made.
  bool sansLien = false;
  const std::string pourquoi =
      test::MakeLink(tmp.Path("src/parti.txt"), tmp.Path("src/lien.txt"), sansLien);
  // Either the link was made, or MakeLink said links cannot be made here; any other reason stops
  // the test.
  ASSERT_TRUE(pourquoi.empty() || sansLien) << pourquoi;
  tmp.WriteFile("src/occupe.txt", "source");
  const std::string dst = tmp.MakeDir("dst");
  tmp.WriteFile("dst/lien.txt", "ancien");
  tmp.WriteFile("dst/occupe.txt/garde.txt", "garde");
  // In update mode the vanished source has no time, so the destination is not older: only the
  // folder in the way is attempted.
  struct Cas {
    const char* mode;
    std::vector<std::string> tentes;
  };
  std::vector<Cas> cas = {
      {"TousAges", {"lien.txt", "occupe.txt"}},
      {"MiseAJour", {"occupe.txt"}},
  };
  // Without the link, every-age mode attempts only the name blocked by the folder.
  if (!pourquoi.empty()) cas[0].tentes = {"occupe.txt"};
  for (const Cas& c : cas) {
    sortie.Efface();
    EXPECT_FALSE(Copie(src, false, "*", c.mode, dst)) << c.mode;
    EXPECT_EQ("ancien", ReadFileBytes(dst + D("/lien.txt"))) << c.mode;
    EXPECT_EQ("garde", ReadFileBytes(dst + D("/occupe.txt/garde.txt"))) << c.mode;
    // No temporary file from a failed copy may remain in the destination.
    EXPECT_EQ(Lignes{}, test::CopyLeftovers(dst)) << c.mode;
    const Lignes rapport = Rapport();
    ASSERT_EQ(c.tentes.size(), rapport.size()) << c.mode;
    // The output holds the counter and one failure line for each attempt.
    ASSERT_EQ(c.tentes.size() + 1, sortie.lignes.size()) << c.mode;
    EXPECT_EQ("0 fichier copié", sortie.lignes[0]) << c.mode;
    // Two files of one folder come in the system's order.
    for (const std::string& nom : c.tentes) {
      const std::string ligne = LigneErreur(src + D("/") + nom, dst + D("/") + nom);
      EXPECT_EQ(1, std::count(rapport.begin(), rapport.end(), ligne)) << c.mode << " " << nom;
      const std::string echec = LigneEchecSortie(src + D("/") + nom);
      EXPECT_EQ(1, std::count(sortie.lignes.begin(), sortie.lignes.end(), echec))
          << c.mode << " " << nom;
    }
  }
}

// Nothing is written into the folder the program runs in; each file is reported.
TEST_F(CopieTest, EmptyDestinationCopiesNothingHere) {
  // With an empty destination, each file's destination is only its relative path. The test runs in
  // its own folder to check that nothing is written there; every file fails in both modes.
  tmp.WriteFile("src/a.txt", "a");
  tmp.WriteFile("src/sub/b.txt", "b");
  const std::string src = tmp.Path("src");
  const std::string ici = tmp.MakeDir("ici");
  const std::filesystem::path ancien = std::filesystem::current_path();
  // The path is rebuilt from UTF-8 bytes so that non-ASCII characters in the temporary path
  // survive the conversion.
  std::filesystem::current_path(std::filesystem::path(std::u8string(ici.begin(), ici.end())));
  const bool ok = Copie(src, true, "*", "TousAges", "");
  const bool okMaj = Copie(src, true, "*", "MiseAJour", "");
  // The working folder is restored before any check, so later tests run where they started.
  std::filesystem::current_path(ancien);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(okMaj);
  EXPECT_EQ(Lignes{}, ListTree(ici));
  const Lignes une = {LigneErreur(src + D("/a.txt"), "a.txt"),
                      LigneErreur(src + D("/sub/b.txt"), D("sub/b.txt"))};
  Lignes deux = une;
  deux.insert(deux.end(), une.begin(), une.end());
  EXPECT_EQ(deux, Rapport());
  EXPECT_EQ((Lignes{"0 fichier copié", LigneEchecSortie(src + D("/a.txt")),
                    LigneEchecSortie(src + D("/sub/b.txt")), "0 fichier copié",
                    LigneEchecSortie(src + D("/a.txt")), LigneEchecSortie(src + D("/sub/b.txt"))}),
            sortie.lignes);
}

// An invalid filter throws EMaskError after the counter line is written and before any folder is
// made or reported.
TEST_F(CopieTest, InvalidFilterStopsBeforeAnyFolder) {
  tmp.WriteFile("src/sub/a.txt", "a");
  const std::string dst = tmp.MakeDir("dst");
  EXPECT_THROW(Copie(tmp.Path("src"), true, "[-a]", "TousAges", dst), EMaskError);
  EXPECT_EQ((Lignes{"0 fichier copié"}), sortie.lignes);
  EXPECT_EQ(Lignes{}, ListTree(dst));
  EXPECT_EQ(Lignes{}, Rapport());
}

// The counter is appended after output written earlier; it does not replace it.
TEST_F(CopieTest, CounterFollowsAnEarlierOutput) {
  sortie.Ajoute("Tâche 1");
  tmp.WriteFile("src/a.txt", "a");
  EXPECT_TRUE(Copie(tmp.Path("src"), false, "*", "TousAges", tmp.MakeDir("dst")));
  EXPECT_EQ((Lignes{"Tâche 1", "1 fichiers copiés"}), sortie.lignes);
}

// The task step could not make the destination: each folder and each file is attempted and
// reported.
TEST_F(CopieTest, MissingDestinationFolderFailsEveryFile) {
  tmp.WriteFile("src/a.txt", "a");
  tmp.WriteFile("src/sub/b.txt", "b");
  const std::string src = tmp.Path("src");
  // The destination does not exist; the copy still attempts and reports each folder and file, and
  // it does not create the destination itself.
  const std::string dst = tmp.Path("absent");
  EXPECT_FALSE(Copie(src, true, "*", "TousAges", dst));
  EXPECT_EQ(
      (Lignes{LigneDossier(dst + D("/sub")), LigneErreur(src + D("/a.txt"), dst + D("/a.txt")),
              LigneErreur(src + D("/sub/b.txt"), dst + D("/sub/b.txt"))}),
      Rapport());
  EXPECT_FALSE(Exists(dst));
}

// The copy on several threads writes, line for line, what it writes on one: the counter at each
// step, every failure in its place, the report in the list's order.
TEST_F(CopieTest, SeveralThreadsWriteWhatOneWrites) {
  struct Fichier {
    std::string nom;
    bool cibleProtegee;  // a read-only file of that name stands in the destination
  };
  // 6 folders of 45 files give 270 files. Index i = d * 45 + f is protected when i % 17 == 5: 5,
  // 22, …, 260, which is 16 files. That leaves 254 copies and 16 failure lines under the counter.
  std::vector<Fichier> fichiers;
  for (int d = 0; d < 6; ++d) {
    for (int f = 0; f < 45; ++f) {
      fichiers.push_back(
          {"d" + std::to_string(d) + D("/f") + std::to_string(f) + ".txt", (d * 45 + f) % 17 == 5});
    }
  }
  for (const Fichier& f : fichiers) tmp.WriteFile("src/" + f.nom, "contenu de " + f.nom);
  // Records every rewrite of the counter along with the number of lines at that moment, so both
  // runs must rewrite the counter at the same steps and in the same order.
  class SortieSuivie : public test::SortieMemoire {
   public:
    void Remplace(int index, const std::string& ligne) override {
      SortieMemoire::Remplace(index, ligne);
      etapes.push_back(ligne + " / " + std::to_string(lignes.size()));
    }
    std::vector<std::string> etapes;  // the counter at each rewrite, with the lines below it
  };
  struct Resultat {
    bool ok;
    Lignes sortie, etapes, rapport;
  };
  auto copie = [&](int fils) {
    // Each run starts from an empty destination holding only the protected files.
    test::RemoveTree(tmp.Path("dst"));
    for (const Fichier& f : fichiers) {
      if (f.cibleProtegee) SetReadOnly(tmp.WriteFile("dst/" + f.nom, "protégé"), true);
    }
    SortieSuivie suivie;
    ContexteTache ctx(suivie, horloge, canal);
    // The first run uses `fils` 0 and the second uses 3; every captured result must be identical.
    ctx.fils = fils;
    const bool ok = CopieDossier(ctx, tmp.Path("src"), true, "*", "TousAges", tmp.Path("dst"));
    return Resultat{ok, suivie.lignes, suivie.etapes, Rapport()};
  };
  const Resultat seul = copie(0);
  const Resultat plusieurs = copie(3);
  EXPECT_FALSE(seul.ok);
  EXPECT_EQ(seul.ok, plusieurs.ok);
  EXPECT_EQ(seul.sortie, plusieurs.sortie);
  EXPECT_EQ(seul.etapes, plusieurs.etapes);
  EXPECT_EQ(seul.rapport, plusieurs.rapport);
  EXPECT_EQ(seul.sortie.front(), "254 fichiers copiés");
  EXPECT_EQ(seul.sortie.size(), 1u + 16u);
  // The check covers the whole temporary tree, not just the destination.
  EXPECT_TRUE(test::CopyLeftovers(tmp.path()).empty());
}

}  // namespace
}  // namespace quernel
