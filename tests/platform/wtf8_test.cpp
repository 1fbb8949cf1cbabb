// The names of Windows as the program carries them: UTF-16 to WTF-8 and back.
#include "platform/common/wtf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quernel::platform::internal {
namespace {

// The units of a text, for the failure messages.
std::string Units(const std::u16string& text) {
  std::string r;
  for (const char16_t u : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%04X", r.empty() ? "" : " ", static_cast<unsigned>(u));
    r += hex;
  }
  return r;
}

std::string Bytes(const std::string& text) {
  std::string r;
  for (const char b : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(b));
    r += hex;
  }
  return r;
}

TEST(Wtf8, BothWays) {
  const struct {
    std::u16string utf16;
    std::string wtf8;
  } kCas[] = {
      {u"", ""},
      {u"a.txt", "a.txt"},
      {u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},  // on either side of the surrogates
      // A pair is one code point, written whole.
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      // Surrogates alone: the form of their own code point, never U+FFFD.
      {u"a\xD800z", "a\xED\xA0\x80z"},
      {u"\xDBFF", "\xED\xAF\xBF"},
      {u"\xDC00", "\xED\xB0\x80"},
      {u"\xDFFF.txt", "\xED\xBF\xBF.txt"},
      {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // low then high: no pair
      {u"\xD800\xD800\xDC00", "\xED\xA0\x80\xF0\x90\x80\x80"},
      {u"\xDC00\xD800\xDC00\xDC00", "\xED\xB0\x80\xF0\x90\x80\x80\xED\xB0\x80"},
      {u"\uFFFD", "\xEF\xBF\xBD"},  // the replacement character is a name of its own
  };
  for (const auto& c : kCas) {
    EXPECT_EQ(Wtf8FromUtf16(std::u16string_view(c.utf16)), c.wtf8) << Units(c.utf16);
    const std::optional<std::u16string> back = Utf16FromWtf8<char16_t>(c.wtf8);
    ASSERT_TRUE(back.has_value()) << Bytes(c.wtf8);
    EXPECT_EQ(*back, c.utf16) << Bytes(c.wtf8);
  }
}

// Bytes that no UTF-16 text gives: read as a name, they would name a file other than any listed.
TEST(Wtf8, RefusesWhatNoUtf16Gives) {
  const std::string kRefuses[] = {
      "\x80",                        // a continuation byte first
      "a\xBF",                       //
      "\xC3",                        // cut short
      "\xE2\x82",                    //
      "\xF0\x9F\x98",                //
      "\xC3z",                       // a continuation missing
      "\xC0\xAF",                    // longer than needed
      "\xC1\xBF",                    //
      "\xE0\x80\xAF",                //
      "\xE0\x9F\xBF",                //
      "\xF0\x80\x80\xAF",            //
      "\xF0\x8F\xBF\xBF",            //
      "\xF4\x90\x80\x80",            // beyond U+10FFFF
      "\xF5\x80\x80\x80",            //
      "\xF8\x88\x80\x80\x80",        //
      "\xFE",                        //
      "\xFF",                        //
      "\xED\xA0\x80\xED\xB0\x80",    // a pair written as two surrogates alone
      "\xED\xAF\xBF\xED\xBF\xBF",    //
      "a\xED\xA0\x80\xED\xB0\x80z",  //
  };
  for (const std::string& bytes : kRefuses) {
    EXPECT_EQ(Utf16FromWtf8<char16_t>(bytes), std::nullopt) << Bytes(bytes);
  }
}

// Every text of up to three units drawn from the edges of each form, surrogates of both kinds in
// every order included, and every single unit, comes back unchanged.
TEST(Wtf8, EveryUtf16TextComesBack) {
  std::vector<std::u16string> texts;
  for (char32_t u = 0; u <= 0xFFFF; ++u) texts.emplace_back(1, static_cast<char16_t>(u));
  const char16_t kEdges[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF,
                             0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  for (const char16_t a : kEdges) {
    for (const char16_t b : kEdges) {
      texts.push_back({a, b});
      for (const char16_t c : kEdges) texts.push_back({a, b, c});
    }
  }
  for (const std::u16string& text : texts) {
    const std::string wtf8 = Wtf8FromUtf16(std::u16string_view(text));
    const std::optional<std::u16string> back = Utf16FromWtf8<char16_t>(wtf8);
    ASSERT_TRUE(back.has_value()) << Units(text) << " gave " << Bytes(wtf8);
    ASSERT_EQ(*back, text) << Units(text) << " gave " << Bytes(wtf8);
  }
}

}  // namespace
}  // namespace quernel::platform::internal
