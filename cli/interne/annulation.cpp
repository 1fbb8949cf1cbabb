/*
 * Carries out undo: reads the history of the data folder, picks its first entry, or the one named
 * by --run, and hands that entry's record to AnnuleSuppressions, printing each line it returns. It
 * answers 2 for a stray operand or no matching run, 1 when any file was refused, and 0 otherwise.
 */
#include "cli/interne/annulation.h"

#include <string>
#include <vector>

#include "runner/annulation.h"
#include "runner/historique.h"
#include "tasks/messages.h"

namespace quernel::cli {

int Annule(const LigneAnalysee& lue, std::ostream& out, std::ostream& err,
           const std::string& dossierAppData) {
  std::string nom;
  for (const Element& e : lue.elements) {
    if (e.option == nullptr) {
      err << "Erreur: argument inattendu " << Guillemets(e.valeurs.front()) << "\n";
      return 2;
    }
    // The undo table holds only --run, so every option item is that one; a repeated --run keeps
    // the last name.
    nom = e.valeurs.front();
  }
  const std::vector<EntreeHistorique> historique = LisHistorique(dossierAppData);
  const EntreeHistorique* choisie = nullptr;
  for (const EntreeHistorique& h : historique) {
    // With no name, the first entry in the order LisHistorique gives is chosen.
    if (nom.empty() || h.nom == nom) {
      choisie = &h;
      break;
    }
  }
  if (choisie == nullptr) {
    err << "Erreur: "
        << (nom.empty() ? std::string("l'historique ne contient aucune exécution")
                        : "l'historique ne contient pas l'exécution " + Guillemets(nom))
        << " (" << DossierHistorique(dossierAppData) << ").\n";
    return 2;
  }
  out << "Exécution " << Guillemets(choisie->nom) << " :\n";
  const ResultatAnnulation r = AnnuleSuppressions(choisie->enregistrement);
  for (const std::string& ligne : r.lignes) out << ligne << '\n';
  if (r.refuses > 0) {
    err << r.refuses
        << (r.refuses > 1 ? " fichiers n'ont pas été remis en place.\n"
                          : " fichier n'a pas été remis en place.\n");
    return 1;
  }
  return 0;
}

}  // namespace quernel::cli
