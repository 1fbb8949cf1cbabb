// The near-miss word matcher: accent folding and edit distance.
#include "runner/interne/mots_proches.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/blanks.h"

namespace quernel::verification {

namespace {

char Minuscule(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letter without its accent of a French accented letter, given the second byte of its UTF-8
// form (the first is 0xC3); 0 for any other.
char SansAccent(unsigned char second) {
  switch (second | 0x20) {  // upper and lower case differ by this bit
    case 0xA0:              // à
    case 0xA2:              // â
    case 0xA4:              // ä
      return 'a';
    case 0xA7:  // ç
      return 'c';
    case 0xA8:  // è
    case 0xA9:  // é
    case 0xAA:  // ê
    case 0xAB:  // ë
      return 'e';
    case 0xAE:  // î
    case 0xAF:  // ï
      return 'i';
    case 0xB4:  // ô
    case 0xB6:  // ö
      return 'o';
    case 0xB9:  // ù
    case 0xBB:  // û
    case 0xBC:  // ü
      return 'u';
    default:
      return 0;
  }
}

}  // namespace

std::string Reduit(std::string_view texte) {
  std::string r;
  r.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    if (platform::IsBlank(c) || c == '-' || c == '_') continue;
    if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < texte.size()) {
      const char sans = SansAccent(static_cast<unsigned char>(texte[i + 1]));
      if (sans != 0) {
        r += sans;
        ++i;
        continue;
      }
    }
    r += Minuscule(c);
  }
  return r;
}

std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> avant(b.size() + 1), precedente(b.size() + 1), courante(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) precedente[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    courante[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t remplace = a[i - 1] == b[j - 1] ? 0 : 1;
      courante[j] =
          std::min({precedente[j] + 1, courante[j - 1] + 1, precedente[j - 1] + remplace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        courante[j] = std::min(courante[j], avant[j - 2] + 1);
      }
    }
    std::swap(avant, precedente);
    std::swap(precedente, courante);
  }
  return precedente[b.size()];
}

bool Proche(std::string_view texte, std::string_view mot) {
  const std::string t = Reduit(texte);
  const std::string m = Reduit(mot);
  if (t.empty() || t.size() > 2 * m.size()) return false;
  return Distance(t, m) <= std::max<std::size_t>(1, m.size() / 5);
}

}  // namespace quernel::verification
