#include <gtest/gtest.h>

#include <string>

#include "fileops/selection.h"

namespace quernel {
namespace {

struct CasMasque {
  const char* filtre;
  const char* nom;
  bool attendu;
};

// "é" is C3 A9 and "É" is C3 89 in UTF-8.
constexpr CasMasque kCas[] = {
    // No mask at all: every name.
    {"", "abc", true},
    {";; ;", "abc", true},
    {"*", "abc", true},
    {"*", "", true},
    {"**", "", true},
    {"*?", "", false},
    // A dot is required by "*.*", wherever it stands.
    {"*.*", "readme", false},
    {"*.*", ".bashrc", true},
    {"*.*", "a.b", true},
    {"*.*", "fin.", true},
    {"*.txt", "notes.TXT", true},
    {"*.txt", "NOTES.tXt", true},
    {"*.txt", ".txt", true},
    {"*.txt", "txt", false},
    {"*.txt", "notes.txt.bak", false},
    {"*.txt", "notes_txt", false},
    // ';' and blanks separate masks alike.
    {"*.doc;*.txt", "a.txt", true},
    {"*.doc *.txt", "a.doc", true},
    {"*.doc *.txt", "a.pdf", false},
    {"  *.doc ;; *.txt  ", "b.TXT", true},
    {"mon fichier.txt", "mon fichier.txt", false},
    {"mon fichier.txt", "mon", true},
    {"mon fichier.txt", "FICHIER.TXT", true},
    {"mon?fichier.txt", "mon fichier.txt", true},
    {"mon*", "mon fichier.txt", true},
    // Folding covers a-z only; other bytes match exactly.
    {"ABC", "abc", true},
    {"abc", "ABC", true},
    {"\xC3\x89t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt", false},
    {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9T\xC3\xA9.TXT", true},
    {"\xC3\xA9.txt", "\xC3\x89.txt", false},
    // One '?' is one byte: an accented letter needs two.
    {"?.txt", "\xC3\xA9.txt", false},
    {"??.txt", "\xC3\xA9.txt", true},
    {"???", "ab", false},
    {"???", "abcd", false},
    {"???", "abc", true},
    // Sets, negation and ranges.
    {"[abc].txt", "b.txt", true},
    {"[abc].txt", "B.TXT", true},
    {"[abc].txt", "d.txt", false},
    {"[a-c]x", "Bx", true},
    {"[a-c]x", "dx", false},
    {"[!a-c]x", "dx", true},
    {"[!a-c]x", "bx", false},
    {"[!a-c]x", "x", false},
    {"[0-9][0-9]", "42", true},
    {"[0-9][0-9]", "4a", false},
    {"[a-z]", "Q", true},
    {"[A-Z]", "q", true},
    {"[z-a]", "z", true},
    {"[z-a]", "m", false},
    {"[z-a]", "a", false},
    {"[a-]", "-", true},
    {"[a-]", "b", false},
    {"[a-c-e]", "d", true},
    {"[[]", "[", true},
    {"[!!]", "!", false},
    {"[!!]", "?", true},
    {"[\xC3\xA9]", "\xC3\xA9", false},
    {"[\xC3\xA9][\xC3\xA9]", "\xC3\xA9", true},
    // ']' and '!' outside a set stand for themselves.
    {"a]b", "a]b", true},
    {"a]b", "axb", false},
    {"!a", "!A", true},
    // Stars and backtracking.
    {"a*", "a", true},
    {"*a", "a", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXcYb", false},
    {"*ab", "aab", true},
    {"*a?c", "abac", false},
    {"*a?c", "xxaxc", true},
    {"*a*b", "abab", true},
    {"*.t?t", "x.tar.txt", true},
    {"a*?", "a", false},
    {"a*?", "ab", true},
};

TEST(Masque, TableDeCas) {
  for (const CasMasque& c : kCas) {
    const TMaskList m(c.filtre);
    EXPECT_EQ(m.Matches(c.nom), c.attendu)
        << "filtre \"" << c.filtre << "\", nom \"" << c.nom << "\"";
  }
}

TEST(Masque, PremierMasqueQuiCorrespondSuffit) {
  const TMaskList m("*.doc x*");
  EXPECT_EQ(m.Count(), 2);
  EXPECT_TRUE(m.Matches("xy.txt"));
  EXPECT_FALSE(m.Matches("yx.txt"));
}

TEST(Masque, EnsemblesInvalides) {
  struct CasInvalide {
    const char* filtre;
    const char* masque;  // the one mask the message names
  };
  constexpr CasInvalide kInvalides[] = {
      {"*.txt [abc", "[abc"},     // unclosed
      {"x[]y", "x[]y"},           // empty
      {"a.doc;[!]", "[!]"},       // negated and empty
      {"[-z].txt", "[-z].txt"},   // '-' first
      {"[!-z]*;*.a", "[!-z]*"},   // '-' first after '!'
      {"ok [a-c]x[", "[a-c]x["},  // a good set, then an unclosed one
  };
  for (const CasInvalide& c : kInvalides) {
    try {
      TMaskList m(c.filtre);
      ADD_FAILURE() << "no error for filtre \"" << c.filtre << "\"";
    } catch (const EMaskError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("The char set in mask \"") + c.masque + "\" is not valid!")
          << "filtre \"" << c.filtre << "\"";
    }
  }
}

TEST(Masque, EtoilesMultiplesRestentLineaires) {
  const TMaskList m("*a*a*a*a*a*a*b");
  const std::string sansB(5000, 'a');
  EXPECT_FALSE(m.Matches(sansB));
  EXPECT_TRUE(m.Matches(sansB + "b"));
  // Six 'a' are needed before the 'b'.
  EXPECT_TRUE(m.Matches("aaaaaab"));
  EXPECT_FALSE(m.Matches("aaaaab"));
}

}  // namespace
}  // namespace quernel
