#include "tasks/messages.h"

namespace quernel {

namespace {

// A tab stays as it is: it cannot break a line, and people and scripts read the name as it
// stands.
bool EstControle(char c) {
  const auto octet = static_cast<unsigned char>(c);
  return (octet < 0x20 && c != '\t') || octet == 0x7F;
}

}  // namespace

std::string Visible(const std::string& texte) {
  std::string r;
  r.reserve(texte.size());
  for (const char c : texte) {
    if (!EstControle(c)) {
      r += c;
      continue;
    }
    switch (c) {
      case '\n':
        r += "\\n";
        break;
      case '\r':
        r += "\\r";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto octet = static_cast<unsigned char>(c);
        r += "\\x";
        r += kHex[octet >> 4];
        r += kHex[octet & 0xF];
      }
    }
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
