#include "fileops/compte_rendu.h"

#include "textio/esd.h"

namespace quernel {

namespace {

bool EstControle(char c) {
  const auto octet = static_cast<unsigned char>(c);
  return octet < 0x20 || octet == 0x7F;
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
      case '\t':
        r += "\\t";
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

void CompteRendu(ContexteTache& ctx, int n, bool ok, const std::string& appel) {
  if (ok) {
    ctx.sortie.Ajoute(LigneTacheExecutee(n, appel));
    ctx.rapport.Ecris(appel);
  } else {
    ctx.sortie.Ajoute(LigneErreurTache(n, appel));
    ctx.rapport.Ecris("ERREUR " + appel);
  }
}

void Refus(ContexteTache& ctx, const std::string& message, const std::string& appel) {
  ctx.sortie.Ajoute(message);
  ctx.rapport.Ecris("ERREUR " + appel);
}

bool CheminInvalide(const std::string& chemin) { return chemin.find('\0') != std::string::npos; }

std::string MessageCheminInvalide(const std::string& chemin) {
  return "Erreur; le dossier " + Guillemets(chemin) +
         " n'est pas un chemin valide (il contient un octet nul) : rien n'est fait.";
}

}  // namespace quernel
