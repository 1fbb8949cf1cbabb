// The check of the task list from the window: its problems go to the status pane.
#include <QString>

#include "app/cmd.h"
#include "runner/verification.h"

namespace quernel {

void TForm1::ButtonVerifierClick() {
  const std::vector<Probleme> problemes = VerifieTaches(LignesDesTaches());
  for (const Probleme& probleme : problemes) {
    AjouteAuMoniteur(LigneProbleme("Liste des tâches", probleme));
  }
  if (problemes.empty()) {
    AjouteAuMoniteur("Vérification : aucun problème trouvé dans la \"Liste des tâches\".");
  }
  // The status pane is on the page "Fichier": shown, so that the click visibly answers.
  MontrePage(QStringLiteral("Fichier"));
}

}  // namespace quernel
