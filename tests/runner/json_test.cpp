/*
 * Tests the JSON layer: a UTF-8 validity check and a repair that swaps bad bytes for replacement
 * characters, and a strict reader that returns an empty optional for anything outside the grammar.
 * It also covers the ValeurJson tree that the reader builds, whose members keep their order and
 * whose numbers keep their written text, and the writer EcrisJson. The reader is checked against
 * tables of accepted and refused texts. Each writer test reads the writer's output back with
 * LisJson, so the two are held to the same grammar.
 */
#include "runner/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quernel {
namespace {

using namespace std::string_literals;

// A nesting of `n` arrays: "[[[...]]]".
std::string Imbrication(int n) { return std::string(n, '[') + std::string(n, ']'); }

// Each case pairs bytes with the verdict of EstUtf8Valide. Both sides of each limit are tried: the
// top code point and one above it, and the code point just below the surrogates and the first
// surrogate.
TEST(Utf8Test, ValidityAsRfc3629HasIt) {
  struct Cas {
    std::string texte;
    bool valide;
  };
  const Cas cas[] = {
      {"", true},
      {"abc", true},
      {"\xC3\xA9t\xC3\xA9", true},  // "été"
      {"\xE2\x82\xAC", true},       // U+20AC
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xED\x9F\xBF", true},       // U+D7FF, just below the surrogates
      {"\xC3", false},              // cut short
      {"\xE2\x82", false},          // cut short
      {"\x80", false},              // a continuation byte alone
      {"\xC0\x80", false},          // overlong NUL
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong '/'
      {"\xF0\x80\x80\xAF", false},  // overlong
      {"\xED\xA0\x80", false},      // U+D800, a surrogate
      {"\xED\xBF\xBF", false},      // U+DFFF
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"a\xC3(b", false},
  };
  for (const Cas& c : cas) EXPECT_EQ(EstUtf8Valide(c.texte), c.valide) << c.texte;
}

// Replacement is per byte, not per broken sequence: the cut-short "\xE2\x82" gives two replacement
// characters. In "\xC3\xC3\xA9" only the first lead byte is replaced and the valid pair after it
// is kept.
TEST(Utf8Test, EachInvalidByteBecomesOneReplacementCharacter) {
  EXPECT_EQ(RemplaceUtf8Invalide("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(RemplaceUtf8Invalide("a\xFF"
                                 "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(RemplaceUtf8Invalide("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(RemplaceUtf8Invalide("\xC3\xC3\xA9"), "\xEF\xBF\xBD\xC3\xA9");
}

// Imbrication(kProfondeurJsonMax) is the deepest nesting accepted; the refusal table holds the
// same text with one level more.
TEST(LisJsonTest, AcceptsEveryFormOfTheGrammar) {
  const std::string acceptes[] = {
      "{}",
      "[]",
      " \t\r\n{ } \n",
      "null",
      "true",
      "false",
      "0",
      "-0",
      "12",
      "-12.5e+3",
      "1E-2",
      "0.0",
      "\"\"",
      "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u00C9\"",
      "\"\\ud83d\\ude00\"",
      "\"\xC3\xA9\xF0\x9F\x98\x80\"",
      "{\"a\":[1,{\"b\":null}],\"\":\"\"}",
      "[1 , 2 ,3]",
      Imbrication(kProfondeurJsonMax),
  };
  for (const std::string& t : acceptes) EXPECT_TRUE(LisJson(t).has_value()) << t;
}

// The depth limit counts every container: wrapping the deepest accepted array nesting in an object
// is refused. The entries built with the s suffix keep their NUL byte, which a plain char literal
// would cut off.
TEST(LisJsonTest, RefusesWhatIsNotStrictJson) {
  const std::string refuses[] = {
      "",
      " ",
      "{",
      "}",
      "[1,]",
      "[,1]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{a:1}",
      "{'a':1}",
      "{\"a\":1,\"a\":2}",  // a name twice
      "[1]x",
      "[1] [2]",
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "NaN",
      "Infinity",
      "nul",
      "truex",
      "True",
      "\"abc",
      "\"a\x01"
      "b\"",  // a raw control byte
      "\"a\nb\"",
      "\"\xC3\"",          // invalid UTF-8
      "\"\xED\xA0\x80\"",  // a surrogate written as UTF-8
      "\"\\ud800\"",       // an unpaired high surrogate
      "\"\\udc00\"",       // a low surrogate alone
      "\"\\ud800\\u0041\"",
      "\"\\ud800\\n\"",
      "\"\\x41\"",
      "\"\\u12\"",
      "\"\\u12g4\"",
      "\"\\",
      "\xEF\xBB\xBF{}",  // a byte-order mark
      "\x00{}"s,
      "{}\x00"s,
      "\f{}",  // a form feed is no JSON blank
      Imbrication(kProfondeurJsonMax + 1),
      "{\"a\":" + Imbrication(kProfondeurJsonMax) + "}",
  };
  for (const std::string& t : refuses) EXPECT_FALSE(LisJson(t).has_value()) << t;
}

TEST(LisJsonTest, StringsAndNumbersAreReadAsWritten) {
  const std::optional<ValeurJson> v =
      LisJson("{\"t\": \"\\u00e9\\/\\ud83d\\ude00\\u0000x\", \"n\": -12.50, \"e\": 42}");
  ASSERT_TRUE(v.has_value());
  ASSERT_NE(v->Membre("t"), nullptr);
  EXPECT_EQ(v->Membre("t")->texte(), "\xC3\xA9/\xF0\x9F\x98\x80\0x"s);
  EXPECT_EQ(v->Membre("n")->texte(), "-12.50");
  EXPECT_EQ(v->Membre("n")->EnEntier(), std::nullopt);
  EXPECT_EQ(v->Membre("e")->EnEntier(), 42);
  // A name that is not a member gives nullptr rather than a null value.
  EXPECT_EQ(v->Membre("absent"), nullptr);
  // The members keep their order.
  ASSERT_EQ(v->membres().size(), 3u);
  EXPECT_EQ(v->membres()[0].first, "t");
  EXPECT_EQ(v->membres()[2].first, "e");
}

// Whether a value is whole is decided on its written form, not its value: "1.0" and "1e2" give no
// integer. Both ends of int64_t are accepted, and one past INT64_MAX is refused.
TEST(LisJsonTest, WholeNumbersWithinSixtyFourBitsOnly) {
  struct Cas {
    const char* texte;
    std::optional<std::int64_t> valeur;
  };
  const Cas cas[] = {
      {"0", 0},
      {"-0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
  };
  for (const Cas& c : cas) {
    const std::optional<ValeurJson> v = LisJson(c.texte);
    ASSERT_TRUE(v.has_value()) << c.texte;
    EXPECT_EQ(v->EnEntier(), c.valeur) << c.texte;
  }
  // A string holding digits is not a number: EnEntier on a Texte value is empty.
  EXPECT_EQ(ValeurJson::Texte("1").EnEntier(), std::nullopt);
}

TEST(EcrisJsonTest, EscapesWhatAStringCannotHoldAsItIs) {
  struct Cas {
    std::string texte;
    std::string json;
  };
  const Cas cas[] = {
      {"simple", "\"simple\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"/", "\"/\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"\x01\x1f\x7f"s, "\"\\u0001\\u001f\\u007f\""},
      {"\0"s, "\"\\u0000\""},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\""},
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(EcrisJson(ValeurJson::Texte(c.texte)), c.json + "\n") << c.texte;
    // Whatever the bytes, the text is JSON.
    EXPECT_TRUE(LisJson(EcrisJson(ValeurJson::Texte(c.texte))).has_value()) << c.texte;
  }
}

// Ajoute on an object returns a reference to the stored value, so t fills the nested array in
// place. Empty containers are written on one line as {} and [].
TEST(EcrisJsonTest, IndentsByTwoBlanksAndReadsBackTheSameValue) {
  ValeurJson o = ValeurJson::Objet();
  o.Ajoute("a", ValeurJson::Entier(-3));
  ValeurJson& t = o.Ajoute("b", ValeurJson::Tableau());
  t.Ajoute(ValeurJson::Booleen(true));
  t.Ajoute(ValeurJson());
  t.Ajoute(ValeurJson::Texte("x\ny"));
  o.Ajoute("c", ValeurJson::Objet());
  o.Ajoute("d", ValeurJson::Tableau());
  const std::string texte = EcrisJson(o);
  EXPECT_EQ(texte,
            "{\n"
            "  \"a\": -3,\n"
            "  \"b\": [\n"
            "    true,\n"
            "    null,\n"
            "    \"x\\ny\"\n"
            "  ],\n"
            "  \"c\": {},\n"
            "  \"d\": []\n"
            "}\n");
  // The value read back equals the one built, member order included.
  EXPECT_EQ(LisJson(texte), o);
}

}  // namespace
}  // namespace quernel
