#include "fileops/compte_rendu.h"

#include "textio/esd.h"

namespace quernel {

std::string Guillemets(const std::string& texte) { return "\"" + texte + "\""; }

std::string LigneTacheExecutee(int n, const std::string& quoi) {
  return "Tâche " + std::to_string(n) + " exécutée: " + quoi;
}

std::string LigneErreurTache(int n, const std::string& quoi) {
  return "Erreur dans la tâche " + std::to_string(n) + ": " + quoi;
}

void CompteRendu(ContexteTache& ctx, int n, bool ok, const std::string& appel) {
  if (ok) {
    ctx.sortie.Ajoute(LigneTacheExecutee(n, appel));
    Ecris2(appel);
  } else {
    ctx.sortie.Ajoute(LigneErreurTache(n, appel));
    Ecris2("ERREUR " + appel);
  }
}

}  // namespace quernel
