/*
 * Checks which texts LitEntier accepts as a 32-bit integer and the value it then stores. Decimal
 * text must fit the signed range. The prefixes $, x, X or 0x (hexadecimal), % (binary) and &
 * (octal) take any 32-bit pattern.
 */
#include "tasks/nombre.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quernel {
namespace {

TEST(LitEntier, ValidTexts) {
  struct Cas {
    std::string texte;
    std::int32_t valeur;
  };
  // Leading spaces and tabs are skipped. A text of 255 zeros is still accepted.
  const Cas cas[] = {
      {"0", 0},
      {"90", 90},
      {"-1440", -1440},
      {"+7", 7},
      {" 7", 7},
      {"\t 7", 7},
      {"007", 7},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"%101", 5},
      {"&17", 15},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},  // other bases are a 32-bit pattern
      {"$80000000", INT32_MIN},
      {std::string(255, '0'), 0},
  };
  for (const Cas& c : cas) {
    // Presetting 12345 catches a call that reports success without storing a value.
    std::int32_t v = 12345;
    EXPECT_TRUE(LitEntier(c.texte, v)) << "texte: '" << c.texte << "'";
    EXPECT_EQ(v, c.valeur) << "texte: '" << c.texte << "'";
  }
}

TEST(LitEntier, InvalidTexts) {
  const std::string invalides[] = {
      "",          " ",          "-",           "+",          "$",   "0x",
      "%",         "&",          "12a",         "7 ",         "1 2", "TousAges",
      "MiseAJour", "2147483648", "-2147483649", "$100000000", "%2",  "&8",
      "--1",       "+-1",        "1.5",         "0x-1",       "\n7", std::string(256, '0'),
      "xg",        "00x1",
  };
  // Trailing blanks, a leading newline, digits outside the base, overflow and a 256-character text
  // are all refused.
  for (const std::string& t : invalides) {
    std::int32_t v = 12345;
    EXPECT_FALSE(LitEntier(t, v)) << "texte: '" << t << "'";
    // On refusal the output is set to 0 rather than left as it was.
    EXPECT_EQ(v, 0) << "texte: '" << t << "'";
  }
}

}  // namespace
}  // namespace quernel
