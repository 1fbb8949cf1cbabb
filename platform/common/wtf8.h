// WTF-8: UTF-8 that also carries the unpaired surrogates a Windows name may hold, each written as
// UTF-8 would write its code point (U+D800 as ED A0 80). Every UTF-16 text has one such form and
// comes back from it unchanged, so that a name read from a folder names that very file again;
// UTF-8 is its own form, so a name without a stray surrogate is the UTF-8 it always was. The
// forms hold no other bytes than UTF-8 does, and a pair of surrogates is always written whole.
#ifndef QUERNEL_PLATFORM_COMMON_WTF8_H_
#define QUERNEL_PLATFORM_COMMON_WTF8_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quernel::platform::internal {

inline constexpr char32_t kFirstHighSurrogate = 0xD800;
inline constexpr char32_t kFirstLowSurrogate = 0xDC00;
inline constexpr char32_t kLastLowSurrogate = 0xDFFF;

// The WTF-8 of UTF-16 text (`Unit` is a 16-bit character type: wchar_t on Windows, char16_t).
template <class Unit>
std::string Wtf8FromUtf16(std::basic_string_view<Unit> text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 units");
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<std::uint16_t>(text[i]);
    const bool high = c >= kFirstHighSurrogate && c < kFirstLowSurrogate;
    if (high && i + 1 < text.size()) {
      const char32_t next = static_cast<std::uint16_t>(text[i + 1]);
      if (next >= kFirstLowSurrogate && next <= kLastLowSurrogate) {
        c = 0x10000 + ((c - kFirstHighSurrogate) << 10) + (next - kFirstLowSurrogate);
        ++i;
      }
    }
    // Any other surrogate stands alone: it is written as the code point it is.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The UTF-16 of WTF-8 text; nullopt for bytes that are not WTF-8: a byte that starts no
// sequence, a sequence cut short or longer than needed, a code point beyond U+10FFFF, or a high
// surrogate followed by a low one each written alone (the pair has a form of its own: one text,
// one form).
template <class Unit>
std::optional<std::basic_string<Unit>> Utf16FromWtf8(std::string_view text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 units");
  std::basic_string<Unit> out;
  out.reserve(text.size());
  bool afterHigh = false;  // the last code point was a high surrogate written alone
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char b0 = byte(0);
    std::size_t length = 0;
    char32_t c = 0;
    // The bounds of the second byte exclude the sequences longer than needed and those beyond
    // U+10FFFF; surrogates (ED A0..BF) are let through.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 < 0x80) {
      length = 1;
      c = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      c = b0 & 0x0F;
      if (b0 == 0xE0) low = 0xA0;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      c = b0 & 0x07;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char b = byte(k);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return std::nullopt;
      c = (c << 6) | (b & 0x3F);
    }
    i += length;
    const bool isHigh = c >= kFirstHighSurrogate && c < kFirstLowSurrogate;
    const bool isLow = c >= kFirstLowSurrogate && c <= kLastLowSurrogate;
    if (isLow && afterHigh) return std::nullopt;
    afterHigh = isHigh;
    if (c < 0x10000) {
      out += static_cast<Unit>(c);
    } else {
      c -= 0x10000;
      out += static_cast<Unit>(kFirstHighSurrogate + (c >> 10));
      out += static_cast<Unit>(kFirstLowSurrogate + (c & 0x3FF));
    }
  }
  return out;
}

}  // namespace quernel::platform::internal

#endif  // QUERNEL_PLATFORM_COMMON_WTF8_H_
