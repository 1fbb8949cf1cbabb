#include "tasks/ligne.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quernel {
namespace {

TEST(GenreDeLigne, PrefixesInFixedOrder) {
  struct Cas {
    const char* ligne;
    GenreTache genre;
  };
  const Cas cas[] = {
      {"CreateDirUTF8|/a", GenreTache::CreateDirUTF8},
      {"DeleteDirectory|/a|", GenreTache::DeleteDirectory},
      {"CopieDossier|a|b|c|d|e|f", GenreTache::CopieDossier},
      {"SupprimeFichiers|a|b|c|d", GenreTache::SupprimeFichiers},
      {"OteAttributs|a|b|c", GenreTache::OteAttributs},
      {"Exec|a|b", GenreTache::Exec},
      {"Exec|", GenreTache::Exec},
      {"Exec", GenreTache::Inactive},  // shorter than the prefix
      {"exec|a|b", GenreTache::Inactive},
      {" Exec|a|b", GenreTache::Inactive},
      {"-Exec|a|b", GenreTache::Inactive},
      {"", GenreTache::Inactive},
      {"\357\273\277Exec|a|b", GenreTache::Inactive},  // after a byte-order mark (EF BB BF)
      {"CopieDossier |a", GenreTache::Inactive},
      {"CreateDirUTF8", GenreTache::Inactive},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(GenreDeLigne(c.ligne), c.genre) << "ligne: " << c.ligne;
  }
}

TEST(ExtraisDernierParam, SplitsAtLastSeparator) {
  struct Cas {
    const char* n;
    const char* resultat;
    const char* debut;
  };
  const Cas cas[] = {
      {"a|b|c", "c", "a|b"}, {"abc", "abc", ""}, {"", "", ""},
      {"a|", "", "a"},       {"|a", "a", ""},    {"||", "", "|"},
  };
  for (const Cas& c : cas) {
    std::string debut = "garbage";
    EXPECT_EQ(ExtraisDernierParam(c.n, debut), c.resultat) << "n: " << c.n;
    EXPECT_EQ(debut, c.debut) << "n: " << c.n;
  }
}

TEST(ExtraisChamps, FieldsTakenFromTheRight) {
  struct Cas {
    const char* ligne;
    int k;
    std::vector<std::string> champs;
    const char* reste;
  };
  const Cas cas[] = {
      // m = k
      {"CopieDossier|/src|Inclure les sous-dossiers|*.doc;*.txt|-1440|/dst|Créer dossier "
       "date-heure/T",
       6,
       {"/src", "Inclure les sous-dossiers", "*.doc;*.txt", "-1440", "/dst",
        "Créer dossier date-heure/T"},
       "CopieDossier"},
      // m > k: seven fields, the first is lost with the rest
      {"CopieDossier|a|b|c|d|e|f|g", 6, {"b", "c", "d", "e", "f", "g"}, "CopieDossier|a"},
      // m < k: the keyword becomes a field, earlier fields are empty
      {"Exec|x", 2, {"Exec", "x"}, ""},
      {"Exec|", 2, {"Exec", ""}, ""},
      {"CreateDirUTF8|", 1, {""}, "CreateDirUTF8"},
      {"CopieDossier|a|b", 6, {"", "", "", "CopieDossier", "a", "b"}, ""},
      // a '|' inside the parameters of an Exec line
      {"Exec|/bin/prog|-a|b", 2, {"-a", "b"}, "Exec|/bin/prog"},
      // fields keep blanks and quotes
      {"DeleteDirectory| /a b |Vider seulement ",
       2,
       {" /a b ", "Vider seulement "},
       "DeleteDirectory"},
  };
  for (const Cas& c : cas) {
    std::string reste;
    EXPECT_EQ(ExtraisChamps(c.ligne, c.k, &reste), c.champs) << "ligne: " << c.ligne;
    EXPECT_EQ(reste, c.reste) << "ligne: " << c.ligne;
  }
}

TEST(OptionWords, ByteLengths) {
  // The date-time option is compared on its first 25 bytes (24 characters in UTF-8).
  EXPECT_EQ(CreerDossierDateHeure.size(), 25u);
  EXPECT_EQ(NombreDeChamps(GenreTache::CopieDossier), 6);
  EXPECT_EQ(PrefixeDe(GenreTache::SupprimeFichiers), "SupprimeFichiers|");
}

}  // namespace
}  // namespace quernel
