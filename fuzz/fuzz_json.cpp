// The JSON of the run records: UTF-8 validity against a decoder written out from RFC 3629's table,
// and what the reader takes written back and read again unchanged. Input: any bytes, read as a
// JSON text and written as a string.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "runner/json.h"

namespace {

using quernel::EcrisJson;
using quernel::EstUtf8Valide;
using quernel::LisJson;
using quernel::RemplaceUtf8Invalide;
using quernel::ValeurJson;
using quernel::fuzz::CheckEqual;
using quernel::fuzz::Fail;
using quernel::fuzz::Show;

// The length of the character that starts `s` when it is well formed: its code point decoded in
// full, then held to the shortest form, outside the surrogates and at most U+10FFFF. 0 otherwise.
std::size_t ModelLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t n = 0;
  std::uint32_t point = 0;
  if (b(0) < 0x80) return 1;
  if ((b(0) & 0xE0) == 0xC0) {
    n = 2;
    point = b(0) & 0x1F;
  } else if ((b(0) & 0xF0) == 0xE0) {
    n = 3;
    point = b(0) & 0x0F;
  } else if ((b(0) & 0xF8) == 0xF0) {
    n = 4;
    point = b(0) & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (b(i) & 0x3F);
  }
  const std::uint32_t shortest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (point < shortest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return n;
}

std::string ModelReplace(std::string_view s, bool& valid) {
  std::string r;
  valid = true;
  while (!s.empty()) {
    const std::size_t n = ModelLength(s);
    if (n == 0) {
      valid = false;
      r += "\xEF\xBF\xBD";
      s.remove_prefix(1);
    } else {
      r += s.substr(0, n);
      s.remove_prefix(n);
    }
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  bool valid = false;
  const std::string replaced = ModelReplace(input, valid);
  CheckEqual(EstUtf8Valide(input), valid, "EstUtf8Valide", input);
  CheckEqual(RemplaceUtf8Invalide(input), replaced, "RemplaceUtf8Invalide", input);

  // Any bytes as a string: the text written is JSON, and reads back as the bytes with each one
  // outside valid UTF-8 replaced.
  const std::string written = EcrisJson(ValeurJson::Texte(std::string(input)));
  if (!EstUtf8Valide(written)) Fail("string written as invalid UTF-8: " + Show(input));
  const std::optional<ValeurJson> string = LisJson(written);
  if (!string || string->type() != ValeurJson::Type::Texte) {
    Fail("string written not read back: " + Show(input) + " as " + Show(written));
  }
  CheckEqual(string->texte(), replaced, "string read back", input);

  // What the reader takes, written again, is UTF-8 and reads back as the same value; the reader
  // takes nothing that is not UTF-8.
  const std::optional<ValeurJson> value = LisJson(input);
  if (!value) return 0;
  if (!valid) Fail("text that is not UTF-8 read as JSON: " + Show(input));
  const std::string again = EcrisJson(*value);
  if (!EstUtf8Valide(again)) Fail("value written as invalid UTF-8: " + Show(input));
  if (LisJson(again) != value) Fail("value not read back: " + Show(input) + " as " + Show(again));
  return 0;
}
