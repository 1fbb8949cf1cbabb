/*
 * Tests the builders of task-list lines. It covers the minute count of an age, the exact text of
 * each kind of line, and whether each line, read back as the runner reads it (kind, then fields
 * from the right), returns every typed field. The age cases trace how days, hours and minutes are
 * summed, given a sign by the choice, and held at the 32-bit ends instead of wrapping. The last
 * test records that a '|' typed into a field is taken as a separator and shifts the fields.
 */
#include "tasks/constructeurs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tasks/ligne.h"
#include "tasks/nombre.h"

namespace quernel {
namespace {

// The ends of a 32-bit minute count, where MinutesDeLAge holds any sum that does not fit.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A path written with '/' as this system writes it.
std::string Chemin(std::string texte) {
  // Only '/' is replaced, so on a system whose delimiter is '/' the text comes back unchanged.
  for (char& c : texte) {
    if (c == '/') c = platform::kPathDelim;
  }
  return texte;
}

// The delimiter of the other family of systems: an ordinary byte of a name here.
constexpr char kAutreDelimiteur = platform::kPathDelim == '/' ? '\\' : '/';

TEST(ConstructeursAge, MinutesSignedAndHeldInRange) {
  struct Cas {
    const char* nom;
    Age age;
    std::int32_t minutes;
  };
  // 1 day 2 hours 3 minutes is 1440 + 120 + 3 = 1563, positive for newer and negative for older.
  // Mixed signs: 1440 − 24×60 + 5 = 5. At the top end, 1491308 × 1440 = 2147483520, and adding 120
  // and 7 gives 2147483647, which is kMax; one minute more is held there.
  const Cas cas[] = {
      {"récents 1 j 2 h 3 min", {ChoixAge::PlusRecents, 1, 2, 3}, 1563},
      {"anciens 1 j 2 h 3 min", {ChoixAge::PlusAnciens, 1, 2, 3}, -1563},
      {"récents, champs vides", {ChoixAge::PlusRecents, 0, 0, 0}, 0},
      {"anciens, champs vides", {ChoixAge::PlusAnciens, 0, 0, 0}, 0},
      {"25 heures", {ChoixAge::PlusRecents, 0, 25, 0}, 1500},
      {"minutes au-delà de 59", {ChoixAge::PlusRecents, 0, 0, 90}, 90},
      {"-1 jour récents", {ChoixAge::PlusRecents, -1, 0, 0}, -1440},
      {"-1 jour anciens", {ChoixAge::PlusAnciens, -1, 0, 0}, 1440},
      {"signes mêlés", {ChoixAge::PlusRecents, 1, -24, 5}, 5},
      // The largest sum that fits, and one more: held at the end, not wrapped to the other sign.
      {"plus grande somme", {ChoixAge::PlusRecents, 1491308, 2, 7}, kMax},
      {"une de plus, bornée", {ChoixAge::PlusRecents, 1491308, 2, 8}, kMax},
      {"plus petite somme", {ChoixAge::PlusAnciens, 1491308, 2, 8}, kMin},
      {"une de moins, bornée", {ChoixAge::PlusAnciens, 1491308, 2, 9}, kMin},
      {"2 000 000 jours récents", {ChoixAge::PlusRecents, 2000000, 0, 0}, kMax},
      {"2 000 000 jours anciens", {ChoixAge::PlusAnciens, 2000000, 0, 0}, kMin},
      {"valeurs extrêmes récentes", {ChoixAge::PlusRecents, kMax, kMax, kMax}, kMax},
      {"valeurs extrêmes négatives", {ChoixAge::PlusRecents, kMin, kMin, kMin}, kMin},
      // The negation happens before the bound: -(-2^31 minutes) is held at 2^31 - 1.
      {"minutes minimales anciennes", {ChoixAge::PlusAnciens, 0, 0, kMin}, kMax},
      {"minutes minimales récentes", {ChoixAge::PlusRecents, 0, 0, kMin}, kMin},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(MinutesDeLAge(c.age), c.minutes) << c.nom;
    // The field is the plain decimal text of that sum, read back whole.
    const std::string champ = ChampAge(c.age);
    // relu starts at 1, not 0, so a read that leaves it untouched cannot pass in the cases whose
    // sum is 0.
    std::int32_t relu = 1;
    EXPECT_TRUE(LitEntier(champ, relu)) << c.nom << ": " << champ;
    EXPECT_EQ(relu, c.minutes) << c.nom;
    // The field must also equal to_string of the sum, which rules out a leading '+', padding, or
    // "-0".
    EXPECT_EQ(champ, std::to_string(c.minutes)) << c.nom;
  }
}

TEST(ConstructeursAge, WordsIgnoreTheValues) {
  // Only these two choices are written as words. An older age with a zero sum still gives the
  // plain number.
  EXPECT_EQ(ChampAge({ChoixAge::TousAges, 1, 2, 3}), "TousAges");
  EXPECT_EQ(ChampAge({ChoixAge::MiseAJour, 1, 2, 3}), "MiseAJour");
  EXPECT_EQ(ChampAge({ChoixAge::PlusAnciens, 0, 0, 0}), "0");  // never "-0"
}

// Each builder's line, exactly as appended to the task list.
TEST(ConstructeursLignes, ExactLines) {
  struct Cas {
    const char* nom;
    std::string ligne;
    std::string attendue;
  };
  // An age of MiseAJour, with the other fields left at their defaults; together with the source,
  // filter and destination it gives the base entry every copy case starts from.
  const Age miseAJour{ChoixAge::MiseAJour};
  const SaisieCopie copie{.source = Chemin("/a"),
                          .sousDossiers = true,
                          .filtre = "*",
                          .age = miseAJour,
                          .destination = Chemin("/b")};
  // Each copy case changes some fields of a copy of the base entry, so the fields it leaves alone
  // stay as in debutCopie.
  const auto copieAvec = [&](auto change) {
    SaisieCopie c = copie;
    change(c);
    return LigneCopieDossier(c);
  };
  // The five fields shared by the copy cases; each case appends a '|' and its sixth field, the
  // date-time option.
  const std::string debutCopie =
      "CopieDossier|" + Chemin("/a") + "|Inclure les sous-dossiers|*|MiseAJour|" + Chemin("/b");
  // A trailing delimiter on the parent is not doubled, an empty parent gives the bare name, and an
  // empty name still gets the delimiter. The other family's delimiter is an ordinary byte, so the
  // system's own delimiter is added after it.
  const Cas cas[] = {
      {"création, parent et nom", LigneCreateDir(Chemin("/a"), "b"),
       "CreateDirUTF8|" + Chemin("/a/b")},
      {"création, parent avec délimiteur final", LigneCreateDir(Chemin("/a/"), "b"),
       "CreateDirUTF8|" + Chemin("/a/b")},
      {"création, parent vide", LigneCreateDir("", "b"), "CreateDirUTF8|b"},
      {"création, nom vide", LigneCreateDir(Chemin("/a"), ""), "CreateDirUTF8|" + Chemin("/a/")},
      {"création, tout vide", LigneCreateDir("", ""), "CreateDirUTF8|"},
      {"création, seul le délimiteur du système compte",
       LigneCreateDir(std::string("a") + kAutreDelimiteur, "b"),
       std::string("CreateDirUTF8|a") + kAutreDelimiteur + platform::kPathDelim + "b"},

      {"suppression de dossier", LigneDeleteDirectory(Chemin("/x"), false),
       "DeleteDirectory|" + Chemin("/x") + "|"},
      {"suppression de dossier, vider seulement", LigneDeleteDirectory(Chemin("/x"), true),
       "DeleteDirectory|" + Chemin("/x") + "|Vider seulement"},

      {"copie, état initial de la page", LigneCopieDossier(copie), debutCopie + "|"},
      {"copie, plus récents que", copieAvec([](SaisieCopie& c) {
         c.age = {ChoixAge::PlusRecents, 1, 2, 3};
       }),
       "CopieDossier|" + Chemin("/a") + "|Inclure les sous-dossiers|*|1563|" + Chemin("/b") + "|"},
      {"copie, plus anciens que", copieAvec([](SaisieCopie& c) {
         c.age = {ChoixAge::PlusAnciens, 1, 2, 3};
       }),
       "CopieDossier|" + Chemin("/a") + "|Inclure les sous-dossiers|*|-1563|" + Chemin("/b") + "|"},
      {"copie, tous âges sans sous-dossiers, filtre", copieAvec([](SaisieCopie& c) {
         // TousAges is written as its word even though 5 days are given, and the unticked
         // subfolders box leaves its field empty.
         c.age = {ChoixAge::TousAges, 5, 0, 0};
         c.sousDossiers = false;
         c.filtre = "*.doc;*.txt";
       }),
       "CopieDossier|" + Chemin("/a") + "||*.doc;*.txt|TousAges|" + Chemin("/b") + "|"},
      {"copie, date-heure sans sous-dossier",
       copieAvec([](SaisieCopie& c) { c.dossierDateHeure = true; }),
       debutCopie + "|Créer dossier date-heure"},
      {"copie, date-heure et sous-dossier", copieAvec([](SaisieCopie& c) {
         c.dossierDateHeure = true;
         c.sousDossierDateHeure = "x";
       }),
       debutCopie + "|Créer dossier date-heure" + Chemin("/x")},
      {"copie, sous-dossier de blancs écrit", copieAvec([](SaisieCopie& c) {
         // A subfolder of blanks is not trimmed away: it is written after the delimiter like any
         // other name.
         c.dossierDateHeure = true;
         c.sousDossierDateHeure = "  ";
       }),
       debutCopie + "|Créer dossier date-heure" + Chemin("/  ")},
      {"copie, sous-dossier sans la case",
       copieAvec([](SaisieCopie& c) { c.sousDossierDateHeure = "x"; }), debutCopie + "|"},
      {"copie, champs vides et séparateur tapé",
       LigneCopieDossier({.sousDossiers = true, .filtre = "a|b", .age = miseAJour}),
       "CopieDossier||Inclure les sous-dossiers|a|b|MiseAJour||"},

      {"suppression de fichiers, état initial de la page",
       LigneSupprimeFichiers(Chemin("/x"), false, "*", {}),
       "SupprimeFichiers|" + Chemin("/x") + "||*|TousAges"},
      {"suppression de fichiers récents, sous-dossiers",
       LigneSupprimeFichiers(Chemin("/x"), true, "*", {ChoixAge::PlusRecents, 1, 2, 3}),
       "SupprimeFichiers|" + Chemin("/x") + "|Inclure les sous-dossiers|*|1563"},
      {"suppression de fichiers anciens",
       LigneSupprimeFichiers(Chemin("/x"), false, "*.tmp", {ChoixAge::PlusAnciens, 0, 0, 90}),
       "SupprimeFichiers|" + Chemin("/x") + "||*.tmp|-90"},

      {"attributs, sous-dossiers", LigneOteAttributs(Chemin("/x"), true, "*"),
       "OteAttributs|" + Chemin("/x") + "|Inclure les sous-dossiers|*"},
      {"attributs, sans sous-dossiers", LigneOteAttributs(Chemin("/x"), false, "*"),
       "OteAttributs|" + Chemin("/x") + "||*"},

      {"commande, paramètres vides", LigneExec("/bin/prog", ""), "Exec|/bin/prog|"},
      {"commande avec paramètres", LigneExec("/bin/sh", "-c \"echo a\""),
       "Exec|/bin/sh|-c \"echo a\""},
      {"commande, tout vide", LigneExec("", ""), "Exec||"},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.ligne, c.attendue) << c.nom;
}

// A built line read back as the runner reads it: its kind, then its fields from the right.
struct Relue {
  GenreTache genre;
  std::vector<std::string> champs;
  std::string reste;
};

// reste must come back as the bare kind word in the checks below, which shows that no typed text
// spilled over past the fields.
Relue Relis(const std::string& ligne) {
  Relue r;
  r.genre = GenreDeLigne(ligne);
  r.champs = ExtraisChamps(ligne, NombreDeChamps(r.genre), &r.reste);
  return r;
}

// Texts a user may type into any field, except the separator: each comes back as it was put in.
const std::vector<std::string>& Textes() {
  // Covers the empty text, blanks kept at both ends, quotes and backslashes, a filter list,
  // non-ASCII bytes, and option and age words (one with a trailing blank) that must come back as
  // plain text.
  static const std::vector<std::string> textes = {"",
                                                  " ",
                                                  "a",
                                                  " a b ",
                                                  "\"C:\\Program Files\\x\"",
                                                  "*.doc;*.txt *.md",
                                                  "é\xC2\xA0ü",
                                                  "Inclure les sous-dossiers ",
                                                  "TousAges",
                                                  "-"};
  return textes;
}

TEST(ConstructeursRelecture, CreateDirAndDeleteDirectory) {
  for (const std::string& texte : Textes()) {
    const Relue cree = Relis(LigneCreateDir("", texte));
    EXPECT_EQ(cree.genre, GenreTache::CreateDirUTF8);
    // With an empty parent the field is the name alone, because no delimiter is put before it.
    EXPECT_EQ(cree.champs, std::vector<std::string>{texte});
    EXPECT_EQ(cree.reste, "CreateDirUTF8");
    // A parent with or without a final delimiter gets exactly one before the name, as
    // AppendPathDelim gives.
    EXPECT_EQ(Relis(LigneCreateDir(texte, "n")).champs[0], platform::AppendPathDelim(texte) + "n");

    for (bool vider : {false, true}) {
      const Relue r = Relis(LigneDeleteDirectory(texte, vider));
      EXPECT_EQ(r.genre, GenreTache::DeleteDirectory);
      // Asserted before indexing, so a short field list stops this case instead of reading past
      // the end.
      ASSERT_EQ(r.champs.size(), 2u);
      EXPECT_EQ(r.champs[0], texte);
      // The step empties the folder only when the field is the option word exactly.
      EXPECT_EQ(r.champs[1] == ViderSeulement, vider) << texte;
    }
  }
}

TEST(ConstructeursRelecture, CopieDossier) {
  const Age ages[] = {{ChoixAge::TousAges},
                      {ChoixAge::MiseAJour},
                      {ChoixAge::PlusRecents, 1, 2, 3},
                      {ChoixAge::PlusAnciens, 0, 0, 45}};
  for (const std::string& texte : Textes()) {
    for (const Age& age : ages) {
      for (bool sousDossiers : {false, true}) {
        for (bool dateHeure : {false, true}) {
          // Each field is built from the same typed text with its own prefix or suffix, so the
          // fields differ and a shift between them would show.
          const SaisieCopie c{.source = texte,
                              .sousDossiers = sousDossiers,
                              .filtre = texte + "*",
                              .age = age,
                              .destination = "d" + texte,
                              .dossierDateHeure = dateHeure,
                              .sousDossierDateHeure = texte};
          const Relue r = Relis(LigneCopieDossier(c));
          ASSERT_EQ(r.genre, GenreTache::CopieDossier);
          ASSERT_EQ(r.champs.size(), 6u);
          EXPECT_EQ(r.reste, "CopieDossier");
          EXPECT_EQ(r.champs[0], c.source);
          EXPECT_EQ(r.champs[1] == InclureSousDossiers, sousDossiers);
          EXPECT_EQ(r.champs[2], c.filtre);
          EXPECT_EQ(r.champs[3], ChampAge(age));
          EXPECT_EQ(r.champs[4], c.destination);
          // The date-time option is recognised on its first 25 bytes; the rest is the suffix.
          const std::string& p6 = r.champs[5];
          // Only the prefix is compared, because the subfolder follows the option word inside the
          // same field.
          const bool option =
              p6.compare(0, CreerDossierDateHeure.size(), CreerDossierDateHeure) == 0;
          EXPECT_EQ(option, dateHeure) << p6;
          if (dateHeure) {
            const std::string suffixe = p6.substr(CreerDossierDateHeure.size());
            // An empty subfolder adds nothing, not even the delimiter; any other text, blanks
            // included, follows a single delimiter.
            EXPECT_EQ(suffixe, texte.empty() ? "" : platform::kPathDelim + texte);
          } else {
            EXPECT_EQ(p6, "");
          }
        }
      }
    }
  }
}

TEST(ConstructeursRelecture, SupprimeOteAttributsExec) {
  const Age recents{ChoixAge::PlusRecents, 0, 1, 0};
  for (const std::string& texte : Textes()) {
    for (bool sousDossiers : {false, true}) {
      const Relue s = Relis(LigneSupprimeFichiers(texte, sousDossiers, "f" + texte, recents));
      EXPECT_EQ(s.genre, GenreTache::SupprimeFichiers);
      // Newer by 1 hour is written as 60 minutes, and the unticked box gives an empty field.
      const std::vector<std::string> attendus = {
          texte, sousDossiers ? std::string(InclureSousDossiers) : "", "f" + texte, "60"};
      EXPECT_EQ(s.champs, attendus);
      EXPECT_EQ(s.reste, "SupprimeFichiers");

      const Relue o = Relis(LigneOteAttributs(texte, sousDossiers, "f" + texte));
      EXPECT_EQ(o.genre, GenreTache::OteAttributs);
      EXPECT_EQ(o.champs, (std::vector<std::string>{texte, attendus[1], "f" + texte}));
      EXPECT_EQ(o.reste, "OteAttributs");
    }
    const Relue e = Relis(LigneExec(texte, "p" + texte));
    EXPECT_EQ(e.genre, GenreTache::Exec);
    EXPECT_EQ(e.champs, (std::vector<std::string>{texte, "p" + texte}));
    EXPECT_EQ(e.reste, "Exec");
  }
}

// A '|' typed into a field is written as it is and read back as a separator.
TEST(ConstructeursRelecture, SeparatorInAFieldShiftsTheFields) {
  // In the parameters of a program: the program path is lost.
  EXPECT_EQ(Relis(LigneExec("/bin/prog", "-a|b")).champs, (std::vector<std::string>{"-a", "b"}));
  // In the filter of a copy: the source is lost, the fields before the '|' move left.
  const Relue r = Relis(LigneCopieDossier(
      {.source = "/a", .sousDossiers = true, .filtre = "x|y", .age = {}, .destination = "/b"}));
  // The line is "CopieDossier|/a|Inclure les sous-dossiers|x|y|TousAges|/b|". Taking six fields
  // from the right yields these, and the typed '|' pushes the source into reste.
  EXPECT_EQ(r.champs, (std::vector<std::string>{"Inclure les sous-dossiers", "x", "y", "TousAges",
                                                "/b", ""}));
  EXPECT_EQ(r.reste, "CopieDossier|/a");
  // In the name of a folder to create: one field only, the last piece.
  EXPECT_EQ(Relis(LigneCreateDir("", "a|b")).champs, std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace quernel
