#include "fileops/suppression.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/dossier_courant.h"
#include "fileops/en_parallele.h"
#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/folder.h"
#include "platform/tree.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

bool SupprimeFichiers(ContexteTache& ctx, const std::string& dossier, bool avecSousDossiers,
                      const std::string& filtre, const std::string& ageLim) {
  ListeSortie& sortie = ctx.sortie;
  int nbreSuppr = 0;
  sortie.Ajoute("0 fichier supprimé");
  const int ligneCompteur = sortie.Nombre() - 1;

  const CritereAge critere = LitCritereAge(ageLim, ctx.horloge.Maintenant());
  const auto appel = [&] {
    return "SupprimeFichiers( " + Guillemets(dossier) + ", " +
           Guillemets(std::string(avecSousDossiers ? InclureSousDossiers : "")) + ", " +
           Guillemets(filtre) + ", " + Guillemets(ageLim) + " ).";
  };
  (void)TMaskList(filtre);  // an invalid filter stays the error it is, before any refusal
  if (CheminInvalide(dossier)) {
    Refus(ctx, MessageCheminInvalide(dossier), appel());
    return false;
  }
  // The whole file system with its subfolders would take every file of the machine, this
  // program included: refused before anything is listed.
  if (avecSousDossiers && EstRacine(ctx.fs, dossier)) {
    Refus(ctx,
          "Erreur; le dossier " + Guillemets(dossier) +
              " est la racine du système de fichiers : aucun fichier n'est supprimé avec ses "
              "sous-dossiers.",
          appel());
    return false;
  }
  const ListeFichiers lf = ListeLesFichiers(ctx.fs, dossier, filtre, avecSousDossiers, ctx.arret);
  if (ctx.apresListage) ctx.apresListage();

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
  struct Resultat {
    Issue issue = Issue::NonChoisi;
    platform::Status statut;  // why a file was not deleted
  };
  constexpr unsigned kFils = 3;  // besides the calling thread
  constexpr std::size_t kAvance = 256;
  constexpr std::size_t kLot = 32;
  bool aucunEchec = true;
  // Each thread reaches the folders from the listed one, never through a link.
  TraiteEnParallele<DossierCourant>(
      lf.Taille(), ctx.fils < 0 ? kFils : static_cast<unsigned>(ctx.fils), kAvance,
      [&](std::size_t i) { return lf.FinDuLot(i, kLot); },
      [&](DossierCourant& courant, std::size_t i) {
        if (ctx.ArretDemande()) return Resultat{};  // stopped: left as it is, unsaid
        const platform::Folder* ouvert = courant.De(lf, i, lf.Racine());
        // A folder no longer reachable as it was listed (gone, or swapped for a link): its files
        // are not looked at, only reported as not deleted.
        if (ouvert == nullptr) {
          if (mode != Mode::Tous) return Resultat{};
          return Resultat{Issue::Echec,
                          platform::Status::Refused(platform::Operation::kDeleteFile, "",
                                                    platform::ErrorKind::kNotFound)};
        }
        const std::string nom(lf.Nom(i));
        if (mode != Mode::Tous) {
          // The time of what a link leads to, as for any name given to the age test.
          const platform::FileTime t = ouvert->Stat(nom, true).Time();
          if (mode == Mode::PlusRecents ? !critere.PlusRecent(t) : !critere.PlusAncien(t)) {
            return Resultat{};
          }
        }
        platform::Status statut = ctx.fs.RemoveFile(*ouvert, nom, lf.NomComplet(i));
        const Issue issue = statut.ok() ? Issue::Supprime : Issue::Echec;
        return Resultat{issue, std::move(statut)};
      },
      [&](std::size_t i, const Resultat& r) {
        const Issue issue = r.issue;
        if (issue == Issue::Supprime) {
          ++nbreSuppr;
          sortie.Remplace(ligneCompteur, std::to_string(nbreSuppr) + " fichiers supprimés");
          ctx.rapport.Ecris("DeleteFileUTF8( " + Guillemets(lf.NomComplet(i)) + " )");
        } else if (issue == Issue::Echec) {
          aucunEchec = false;
          const std::string nom = lf.NomComplet(i);
          sortie.Ajoute("Erreur; le fichier " + Guillemets(nom) + " n'a pas été supprimé.");
          ctx.rapport.Ecris("ERREUR DeleteFileUTF8( " + Guillemets(nom) + " )");
          DisRaison(ctx, nom, r.statut);
        }
        if (i % 10 == 0) sortie.MontreMaintenant();
      },
      ctx.arret);
  DisCorbeille(ctx);
  return aucunEchec;
}

bool EtapeSupprimeFichiers(ContexteTache& ctx, int n, const std::string& ligne) {
  ctx.sortie.Ajoute("Tâche " + std::to_string(n));
  const std::vector<std::string> p = ExtraisChamps(ligne, 4);
  ctx.rapport.Ecris("SupprimeFichiers( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) + ", " +
                    Guillemets(p[2]) + ", " + Guillemets(p[3]) + " ).");
  return SupprimeFichiers(ctx, p[0], p[1] == InclureSousDossiers, p[2], p[3]);
}

}  // namespace quernel
