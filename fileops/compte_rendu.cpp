#include "fileops/compte_rendu.h"

#include "tasks/messages.h"

#include "textio/esd.h"

namespace quernel {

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

std::string LigneRaison(const std::string& nom, const platform::Status& statut) {
  return Visible(nom) + " : " + statut.Reason();
}

void DisRaison(ContexteTache& ctx, const std::string& nom, const platform::Status& statut) {
  if (ctx.raison && !statut.ok()) ctx.raison(LigneRaison(nom, statut));
}

bool CheminInvalide(const std::string& chemin) { return chemin.find('\0') != std::string::npos; }

std::string MessageCheminInvalide(const std::string& chemin) {
  return "Erreur; le dossier " + Guillemets(chemin) +
         " n'est pas un chemin valide (il contient un octet nul) : rien n'est fait.";
}

}  // namespace quernel
