#include "fileops/compte_rendu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/attributs.h"
#include "fileops/etapes.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::Exists;
using test::ScopedTempDir;
using Lignes = std::vector<std::string>;

TEST(VisibleTest, ControlBytesAndBytesOfNoCharacterShownOthersKept) {
  const struct {
    std::string texte;
    std::string attendu;
  } cas[] = {
      {"", ""},
      {"a b", "a b"},
      {"a\nb", "a\\nb"},
      {"\r\n", "\\r\\n"},
      // A tab cannot break a line: it stays, and the name reads as it is.
      {"a\tb", "a\tb"},
      {"\t\v\f", "\t\\x0b\\x0c"},
      {std::string("\0", 1), "\\x00"},
      {"\x01\x1b\x1f", "\\x01\\x1b\\x1f"},
      {"\x7f", "\\x7f"},
      {" ~", " ~"},                                            // 0x20 and 0x7E are printable
      {"Tâches été \xe2\x82\xac", "Tâches été \xe2\x82\xac"},  // UTF-8 as it stands
      {"\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
      // Bytes of no character: each shown, so that the name cannot pass for another.
      {"\x80\xff", "\\x80\\xff"},
      {"caf\xe9.txt", "caf\\xe9.txt"},          // another encoding than UTF-8
      {"a\xed\xa0\x80z", "a\\xed\\xa0\\x80z"},  // a Windows surrogate alone, in WTF-8
      {"\xed\xb0\x80\xed\xa0\x80", "\\xed\\xb0\\x80\\xed\\xa0\\x80"},
      {"\xc3", "\\xc3"},                             // cut short
      {"\xc3\xa9\xc3", "\xc3\xa9\\xc3"},             //
      {"\xe2\x82z", "\\xe2\\x82z"},                  //
      {"\xc0\xaf", "\\xc0\\xaf"},                    // longer than needed
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},              // U+FFFD is a character like any
      {"C:\\Dossier\\n", "C:\\Dossier\\n"},          // the backslash is a delimiter
      {"dit \"oui\"", "dit \"oui\""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Visible(c.texte), c.attendu) << c.attendu;
    EXPECT_EQ(Guillemets(c.texte), "\"" + c.attendu + "\"") << c.attendu;
  }
}

#ifndef _WIN32
// Real files and folders whose names hold control characters: every action stays one line, in the
// output list and in the report. Windows names no file with a control character; its Exec
// parameters are the test below.
class NomsDeControle : public test::AvecRapport {
 protected:
  ScopedTempDir t;
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge{1700000000};
  ContexteTache ctx{sortie, horloge, canal};
};

TEST_F(NomsDeControle, Suppression) {
  const std::string dossier = t.MakeDir("vieux");
  const std::string f = t.WriteFile("vieux/a\nb", "x");
  const std::string appel = "SupprimeFichiers( \"" + dossier + "\", \"\", \"*\", \"TousAges\" ).";
  EXPECT_TRUE(EtapeSupprimeFichiers(ctx, 1, "SupprimeFichiers|" + dossier + "||*|TousAges"));
  EXPECT_EQ(sortie.lignes, (Lignes{"Tâche 1", "1 fichiers supprimés"}));
  EXPECT_EQ(Rapport(), (Lignes{appel, "DeleteFileUTF8( \"" + dossier + "/a\\nb\" )"}));
  EXPECT_FALSE(Exists(f));

  // A failed deletion: its output line too.
  test::SetReadOnly(t.WriteFile("vieux/c\rd", "x"), true);
  sortie.lignes.clear();
  EXPECT_FALSE(EtapeSupprimeFichiers(ctx, 2, "SupprimeFichiers|" + dossier + "||*|TousAges"));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"Tâche 2", "0 fichier supprimé",
                    "Erreur; le fichier \"" + dossier + "/c\\rd\" n'a pas été supprimé."}));
  EXPECT_EQ(Rapport(), (Lignes{appel, "ERREUR DeleteFileUTF8( \"" + dossier + "/c\\rd\" )"}));
}

TEST_F(NomsDeControle, Copie) {
  const std::string src = t.MakeDir("src");
  const std::string dst = t.MakeDir("dst");
  t.WriteFile("src/s\tt/a\nb", "contenu");
  const std::string ligne =
      "CopieDossier|" + src + "|Inclure les sous-dossiers|*|TousAges|" + dst + "|";
  const std::string appel = "CopieDossier( \"" + src +
                            "\", \"Inclure les sous-dossiers\", \"*\", \"TousAges\", \"" + dst +
                            "\" ).";
  const std::string copie = "( \"" + src + "/s\tt/a\\nb\", \"" + dst + "/s\tt/a\\nb\", \"True\" )";

  EXPECT_TRUE(EtapeCopieDossier(ctx, 1, ligne, "231114221320"));
  EXPECT_EQ(sortie.lignes, (Lignes{"Tâche 1", "1 fichiers copiés"}));
  EXPECT_EQ(Rapport(),
            (Lignes{appel, "CreateDirUTF8( \"" + dst + "/s\tt\" )", "CopyFile" + copie}));
  EXPECT_EQ(test::ReadFileBytes(dst + "/s\tt/a\nb"), "contenu");

  // A copy refused by a read-only target: its output line too.
  test::SetReadOnly(dst + "/s\tt/a\nb", true);
  sortie.lignes.clear();
  EXPECT_FALSE(EtapeCopieDossier(ctx, 2, ligne, "231114221320"));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"Tâche 2", "0 fichier copié",
                    "Erreur; le fichier \"" + src + "/s\tt/a\\nb\" n'a pas été copié."}));
  EXPECT_EQ(Rapport(), (Lignes{appel, "ERREUR CopyFile" + copie}));
}

TEST_F(NomsDeControle, Attributs) {
  const std::string f = t.WriteFile("x\x01y", "x");
  test::SetReadOnly(f, true);
  EXPECT_TRUE(OteAttributs(f, canal));
  EXPECT_FALSE(OteAttributs(t.Path("absent\n"), canal));
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + t.path() + "/x\\x01y",
                               "ERREUR: OteAttributs= " + t.path() + "/absent\\n"}));

  EXPECT_TRUE(EtapeOteAttributs(ctx, 4, "OteAttributs|" + t.path() + "||x\ty"));
  const std::string appel = "EnleveAttributs( \"" + t.path() + "\", \"\", \"x\ty\" ).";
  EXPECT_EQ(sortie.lignes, Lignes{"Tâche 4 exécutée: " + appel});
  EXPECT_EQ(Rapport(), Lignes{appel});
}

TEST_F(NomsDeControle, DossiersEtProgrammes) {
  const std::string neuf = t.Path("n\neuf");
  EXPECT_TRUE(EtapeCreateDirUTF8(ctx, 1, "CreateDirUTF8|" + neuf));
  const std::string creation = "CreateDirUTF8( \"" + t.path() + "/n\\neuf\" ).";
  EXPECT_TRUE(EtapeDeleteDirectory(ctx, 2, "DeleteDirectory|" + neuf + "|"));
  const std::string suppression = "DeleteDirectory( \"" + t.path() + "/n\\neuf\", \"\" ).";
  EXPECT_FALSE(Exists(neuf));
  EXPECT_TRUE(EtapeExec(ctx, 3, "Exec|/bin/true|a\tb"));
  EXPECT_FALSE(EtapeExec(ctx, 4, "Exec|/bin/false|\x1b[2J"));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"Tâche 1 exécutée: " + creation, "Tâche 2 exécutée: " + suppression,
                    "Tâche 3 exécutée: \"true\".",
                    "Erreur dans la tâche 4: \"Exec|/bin/false|\\x1b[2J\"."}));
  EXPECT_EQ(Rapport(), (Lignes{creation, suppression, "Exec( \"/bin/true\", \"a\tb\" )",
                               "ERREUR Exec( \"/bin/false\", \"\\x1b[2J\" )."}));
}
#endif

// Control characters in a program's parameters: every line stays one line.
TEST(ParametresDeControle, ExecAffichesVisibles) {
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge{1700000000};
  CanalSortie canal;
  ContexteTache ctx{sortie, horloge, canal};
  const std::string programme = test::TestProgram();
  EXPECT_TRUE(EtapeExec(ctx, 3, "Exec|" + programme + "|exit 0\t"));
  EXPECT_FALSE(EtapeExec(ctx, 4, "Exec|" + programme + "|exit 1 \x1b[2J"));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"Tâche 3 exécutée: \"programme_test\".",
                    "Erreur dans la tâche 4: \"Exec|" + programme + "|exit 1 \\x1b[2J\"."}));
  EXPECT_EQ(canal.Lignes(), (Lignes{"Exec( \"" + programme + "\", \"exit 0\t\" )",
                                    "ERREUR Exec( \"" + programme + "\", \"exit 1 \\x1b[2J\" )."}));
}

}  // namespace
}  // namespace quernel
