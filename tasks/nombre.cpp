/*
 * Parses as follows: skip blanks, take an optional sign, then a base prefix, then digits checked
 * against the base. The digits are accumulated in 64 bits, with a limit checked after each digit,
 * and the sign is applied last in unsigned 32-bit arithmetic.
 */
#include "tasks/nombre.h"

#include <cstddef>

#include "platform/blanks.h"

namespace quernel {

namespace {

int ValeurChiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is at least every base, so any non-digit fails the `d >= base` test.
  return 99;
}

}  // namespace

bool LitEntier(std::string_view texte, std::int32_t& valeur) {
  valeur = 0;
  if (texte.size() > 255) return false;
  std::size_t i = 0;
  while (i < texte.size() && platform::IsBlank(texte[i])) ++i;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) {
    negatif = texte[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < texte.size()) {
    const char c = texte[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '0' && i + 1 < texte.size() && (texte[i + 1] == 'x' || texte[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (c == '%') {
      base = 2;
      ++i;
    } else if (c == '&') {
      base = 8;
      ++i;
    }
  }
  // Nothing left after the sign or prefix, as in "-" or "0x", fails with `valeur` still 0.
  if (i >= texte.size()) return false;
  // Decimal: the magnitude may reach 2^31 for the negative end. Other bases: a 32-bit pattern.
  const std::uint64_t limite =
      base == 10 ? (negatif ? 0x80000000ULL : 0x7FFFFFFFULL) : 0xFFFFFFFFULL;
  std::uint64_t n = 0;
  for (; i < texte.size(); ++i) {
    const int d = ValeurChiffre(texte[i]);
    if (d >= base) return false;
    n = n * base + d;
    // Checking after every digit keeps `n` below 2^32 × 16, so the 64-bit product never overflows.
    if (n > limite) return false;
  }
  std::uint32_t motif = static_cast<std::uint32_t>(n);
  // Unsigned negation wraps: 0x80000000 stays 0x80000000, which becomes INT32_MIN, and "-1" gives
  // 0xFFFFFFFF.
  if (negatif) motif = 0u - motif;
  valeur = static_cast<std::int32_t>(motif);
  return true;
}

}  // namespace quernel
