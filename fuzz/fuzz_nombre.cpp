// Whole-number reading (LitEntier) against a reader written out plainly from its rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "tasks/nombre.h"
#include "textio/esd.h"

namespace {

using quernel::fuzz::CheckEqual;

// The value of `c` as a digit, in any base up to 16; 16 when it is no digit at all.
unsigned DigitValue(char c) {
  const std::string_view digits = "0123456789ABCDEF";
  const std::string_view lower = "0123456789abcdef";
  for (unsigned d = 0; d < 16; ++d) {
    if (c == digits[d] || c == lower[d]) return d;
  }
  return 16;
}

// Whether `digits` (no leading zero) stays at or under `limit`, itself written in digits of the
// same base without leading zero: a shorter text is smaller, one of equal length compares as text.
bool AtMost(std::string_view digits, std::string_view limit) {
  if (digits.size() != limit.size()) return digits.size() < limit.size();
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const unsigned a = DigitValue(digits[i]);
    const unsigned b = DigitValue(limit[i]);
    if (a != b) return a < b;
  }
  return true;
}

// Blanks and tabs, at most one sign, an optional base prefix, then only digits of that base, at
// least one. Decimal must fit the signed 32-bit range (one more on the negative side); hexadecimal,
// binary and octal give a 32-bit pattern, negated by a minus sign. More than 255 bytes: no number.
bool ModelRead(std::string_view text, std::int32_t& value) {
  value = 0;
  if (text.size() > 255) return false;
  std::string_view rest = text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  bool minus = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    minus = rest.front() == '-';
    rest.remove_prefix(1);
  }
  unsigned base = 10;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    rest.remove_prefix(2);
  } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
    base = 16;
    rest.remove_prefix(1);
  } else if (rest.starts_with("%")) {
    base = 2;
    rest.remove_prefix(1);
  } else if (rest.starts_with("&")) {
    base = 8;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return false;
  for (char c : rest) {
    if (DigitValue(c) >= base) return false;
  }
  while (rest.size() > 1 && rest.front() == '0') rest.remove_prefix(1);

  std::string_view limit;
  switch (base) {
    case 10:
      limit = minus ? "2147483648" : "2147483647";
      break;
    case 16:
      limit = "FFFFFFFF";
      break;
    case 8:
      limit = "37777777777";
      break;
    default:
      limit = "11111111111111111111111111111111";
      break;
  }
  if (!AtMost(rest, limit)) return false;

  std::uint64_t magnitude = 0;
  for (char c : rest) magnitude = magnitude * base + DigitValue(c);
  // Both cases come down to the same 32-bit two's complement pattern.
  std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
  if (minus) pattern = ~pattern + 1u;
  value = static_cast<std::int32_t>(pattern);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::int32_t expected = 0;
  const bool expectedOk = ModelRead(text, expected);
  std::int32_t got = 12345;
  const bool gotOk = quernel::LitEntier(text, got);
  CheckEqual(gotOk, expectedOk, "LitEntier: success", text);
  CheckEqual(got, expected, "LitEntier: value", text);

  // What the builders write with LongIntToStr reads back as the same number.
  if (gotOk) {
    const std::string written = quernel::LongIntToStr(got);
    std::int32_t back = 0;
    CheckEqual(quernel::LitEntier(written, back), true, "LitEntier(LongIntToStr): success",
               written);
    CheckEqual(back, got, "LitEntier(LongIntToStr): value", written);
  }
  return 0;
}
