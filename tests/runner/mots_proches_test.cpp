// The near-miss word matcher of the check, on its own: what it folds, what it counts as one slip,
// and where a word stops being near.
#include "runner/interne/mots_proches.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace quernel::verification {
namespace {

TEST(ReduitTest, Table) {
  const struct {
    const char* entree;
    const char* attendu;
  } cas[] = {
      {"TousAges", "tousages"},
      {"Tous Âges", "tousages"},
      {"tous-ages_", "tousages"},
      {"\tMise à jour ", "miseajour"},
      {"ÉÈÊËéèêë", "eeeeeeee"},
      {"àâäçîïôöùûüÇ", "aaaciioouuuc"},
      {"Œuvre", "Œuvre"},    // no accent of a French letter folded: kept as it is
      {"ñ", "ñ"},            // nor another language's
      {"a\x01z", "a\x01z"},  // only blanks, hyphens and underscores go
      {"\xC3", "\xC3"},      // a lone first byte stays
      {"", ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Reduit(c.entree), c.attendu) << "input: \"" << c.entree << "\"";
  }
}

TEST(DistanceTest, Table) {
  const struct {
    const char* a;
    const char* b;
    std::size_t attendu;
  } cas[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"abc", "abd", 1},
      {"abc", "ab", 1},
      {"ab", "abc", 1},
      {"abc", "bac", 1},  // two neighbours swapped: one edit
      {"abcd", "badc", 2},
      {"abc", "cba", 2},
      {"tousages", "tuosagse", 2},
      {"kitten", "sitting", 3},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Distance(c.a, c.b), c.attendu) << "\"" << c.a << "\" to \"" << c.b << "\"";
    EXPECT_EQ(Distance(c.b, c.a), c.attendu) << "\"" << c.b << "\" to \"" << c.a << "\"";
  }
}

// One slip per five letters of the word (at least one), the text at most twice as long.
TEST(ProcheTest, Table) {
  const struct {
    const char* texte;
    const char* mot;
    bool proche;
  } cas[] = {
      {"TousAges", "TousAges", true},
      {"tous ages", "TousAges", true},
      {"Tous-Âges", "TousAges", true},
      {"TousAge", "TousAges", true},
      {"TuosAges", "TousAges", true},  // swapped: one slip
      {"TosAes", "TousAges", false},   // two slips in eight letters
      {"MiseAJour", "MiseAJour", true},
      {"Mise a jouur", "MiseAJour", true},
      {"Mse a jouur", "MiseAJour", false},
      {"Inclure les sous-dossiers", "Inclure les sous-dossiers", true},
      {"inclure les sous dosiers", "Inclure les sous-dossiers", true},
      {"inclure le sou dosiers", "Inclure les sous-dossiers", true},  // three in twenty-two
      {"inclur le sou dosiers", "Inclure les sous-dossiers", true},   // four in twenty-two
      {"incl le sou dosiers", "Inclure les sous-dossiers", false},
      {"Exec", "Exec", true},
      {"Exce", "Exec", true},
      {"Ex", "Exec", false},
      {"x", "a", true},  // a word of one letter still allows one slip
      {"", "Exec", false},
      {" - _", "Exec", false},  // nothing left once reduced
      {"ExecExecE", "Exec", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Proche(c.texte, c.mot), c.proche) << "\"" << c.texte << "\" near \"" << c.mot << "\"";
  }
}

}  // namespace
}  // namespace quernel::verification
