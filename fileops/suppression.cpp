#include "fileops/suppression.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/en_parallele.h"
#include "fileops/etapes.h"
#include "fileops/noms.h"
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

  // Deletions wait on the disk far more than on the processor (a file system mounted with discard
  // waits for every freed block): a few threads delete ahead, in lots of one folder each, while
  // the counter, the lines and the report still follow the list's order.
  enum class Issue : unsigned char { NonChoisi, Supprime, Echec };
  constexpr unsigned kFils = 3;  // besides the calling thread
  constexpr std::size_t kAvance = 256;
  constexpr std::size_t kLot = 32;
  bool aucunEchec = true;
  TraiteEnParallele<platform::FileDeleter>(
      lf.size(), kFils, kAvance,
      [&](std::size_t i) {
        // A lot is a run of files of one folder: threads working in different folders do not
        // wait for each other's folder lock.
        const std::string_view dossier = DossierDe(lf[i]);
        std::size_t fin = i + 1;
        while (fin < lf.size() && fin - i < kLot && DossierDe(lf[fin]) == dossier) ++fin;
        return fin;
      },
      [&](platform::FileDeleter& suppresseur, std::size_t i) {
        const std::string& nom = lf[i];
        if (mode == Mode::PlusRecents && !critere.PlusRecent(platform::FileAgeUTF8(nom))) {
          return Issue::NonChoisi;
        }
        if (mode == Mode::PlusAnciens && !critere.PlusAncien(platform::FileAgeUTF8(nom))) {
          return Issue::NonChoisi;
        }
        return suppresseur.Delete(nom) ? Issue::Supprime : Issue::Echec;
      },
      [&](std::size_t i, Issue issue) {
        const std::string& nom = lf[i];
        if (issue == Issue::Supprime) {
          ++nbreSuppr;
          sortie.Remplace(ligneCompteur, std::to_string(nbreSuppr) + " fichiers supprimés");
          Ecris2("DeleteFileUTF8( " + Guillemets(nom) + " )");
        } else if (issue == Issue::Echec) {
          aucunEchec = false;
          sortie.Ajoute("Erreur; le fichier " + Guillemets(nom) + " n'a pas été supprimé.");
          Ecris2("ERREUR DeleteFileUTF8( " + Guillemets(nom) + " )");
        }
        if (i % 10 == 0) sortie.MontreMaintenant();
      });
  return aucunEchec;
}

bool EtapeSupprimeFichiers(ContexteTache& ctx, int n, const std::string& ligne) {
  ctx.sortie.Ajoute("Tâche " + std::to_string(n));
  const std::vector<std::string> p = ExtraisChamps(ligne, 4);
  Ecris2("SupprimeFichiers( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) + ", " +
         Guillemets(p[2]) + ", " + Guillemets(p[3]) + " ).");
  return SupprimeFichiers(ctx.sortie, ctx.horloge, p[0], p[1] == InclureSousDossiers, p[2], p[3]);
}

}  // namespace quernel
