#include "fileops/suppression.h"

#include <cstddef>
#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/files.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

bool SupprimeFichiers(ListeSortie& sortie, Horloge& horloge, const std::string& dossier,
                      bool avecSousDossiers, const std::string& filtre, const std::string& ageLim) {
  int nbreSuppr = 0;
  sortie.Ajoute("0 fichier supprimé");
  const int ligneCompteur = sortie.Nombre() - 1;

  const CritereAge critere = LitCritereAge(ageLim, horloge.Maintenant());
  const std::vector<std::string> lf = FindAllFiles(dossier, filtre, avecSousDossiers);

  enum class Mode { Tous, PlusRecents, PlusAnciens };
  Mode mode;
  if (ageLim == TousAges) {
    mode = Mode::Tous;
  } else if (critere.nbreMinutes > 0) {
    mode = Mode::PlusRecents;
  } else if (critere.nbreMinutes < 0) {
    mode = Mode::PlusAnciens;
  } else {
    return true;  // not an age at all: nothing is tested, nothing deleted
  }

  bool aucunEchec = true;
  platform::FileDeleter suppresseur;  // the files of one folder follow each other in the list
  for (std::size_t i = 0; i < lf.size(); ++i) {
    const std::string& nom = lf[i];
    bool choisi = true;
    if (mode == Mode::PlusRecents) {
      choisi = critere.PlusRecent(platform::FileAgeUTF8(nom));
    } else if (mode == Mode::PlusAnciens) {
      choisi = critere.PlusAncien(platform::FileAgeUTF8(nom));
    }
    if (choisi) {
      if (suppresseur.Delete(nom)) {
        ++nbreSuppr;
        sortie.Remplace(ligneCompteur, std::to_string(nbreSuppr) + " fichiers supprimés");
        Ecris2("DeleteFileUTF8( \"" + nom + "\" )");
      } else {
        aucunEchec = false;
        sortie.Ajoute("Erreur; le fichier \"" + nom + "\" n'a pas été supprimé.");
        Ecris2("ERREUR DeleteFileUTF8( \"" + nom + "\" )");
      }
    }
    if (i % 10 == 0) sortie.MontreMaintenant();
  }
  return aucunEchec;
}

bool EtapeSupprimeFichiers(ContexteTache& ctx, int n, const std::string& ligne) {
  ctx.sortie.Ajoute("Tâche " + std::to_string(n));
  const std::vector<std::string> p = ExtraisChamps(ligne, 4);
  Ecris2("SupprimeFichiers( \"" + p[0] + "\", \"" + p[1] + "\", \"" + p[2] + "\", \"" + p[3] +
         "\" ).");
  return SupprimeFichiers(ctx.sortie, ctx.horloge, p[0], p[1] == InclureSousDossiers, p[2], p[3]);
}

}  // namespace quernel
