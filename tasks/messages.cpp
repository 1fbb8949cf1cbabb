#include "tasks/messages.h"

#include <cstddef>
#include <string>

namespace quernel {

namespace {

// A tab stays as it is: it cannot break a line, and people and scripts read the name as it
// stands.
bool EstControle(char c) {
  const auto octet = static_cast<unsigned char>(c);
  return (octet < 0x20 && c != '\t') || octet == 0x7F;
}

// The length of the UTF-8 character that starts at `i`; 0 when none does: a byte that starts
// none, a character cut short or written longer than needed, a surrogate, or beyond U+10FFFF.
std::size_t CaractereUtf8(const std::string& texte, std::size_t i) {
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(texte[i + k]); };
  const unsigned char premier = octet(0);
  std::size_t longueur = 0;
  // The bounds of the second byte are what excludes the forms too long, the surrogates and what
  // lies beyond U+10FFFF.
  unsigned char bas = 0x80, haut = 0xBF;
  if (premier < 0x80) return 1;
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
    if (premier == 0xE0) bas = 0xA0;
    if (premier == 0xED) haut = 0x9F;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
    if (premier == 0xF0) bas = 0x90;
    if (premier == 0xF4) haut = 0x8F;
  } else {
    return 0;
  }
  if (texte.size() - i < longueur) return 0;
  for (std::size_t k = 1; k < longueur; ++k) {
    if (octet(k) < (k == 1 ? bas : 0x80) || octet(k) > (k == 1 ? haut : 0xBF)) return 0;
  }
  return longueur;
}

void AjouteHex(std::string& r, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto octet = static_cast<unsigned char>(c);
  r += "\\x";
  r += kHex[octet >> 4];
  r += kHex[octet & 0xF];
}

}  // namespace

std::string Visible(const std::string& texte) {
  std::string r;
  r.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const char c = texte[i];
    if (EstControle(c)) {
      if (c == '\n') {
        r += "\\n";
      } else if (c == '\r') {
        r += "\\r";
      } else {
        AjouteHex(r, c);
      }
      ++i;
      continue;
    }
    const std::size_t longueur = CaractereUtf8(texte, i);
    if (longueur == 0) {
      AjouteHex(r, c);
      ++i;
      continue;
    }
    r.append(texte, i, longueur);
    i += longueur;
  }
  return r;
}

std::string Guillemets(const std::string& texte) { return "\"" + Visible(texte) + "\""; }

std::string LigneTacheExecutee(int n, const std::string& quoi) {
  return "Tâche " + std::to_string(n) + " exécutée: " + quoi;
}

std::string LigneErreurTache(int n, const std::string& quoi) {
  return "Erreur dans la tâche " + std::to_string(n) + ": " + quoi;
}

}  // namespace quernel
