#include "fileops/attributs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/dossier_courant.h"
#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/files.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/tree.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

namespace {

// Clears the read-only attribute of `nom` in `dossier`, never through a link; `complet` is the
// name the report shows.
bool OteAttributsDans(CanalSortie& rapport, const platform::Folder& dossier, const std::string& nom,
                      const std::string& complet) {
  const std::int32_t attr = dossier.GetAttr(nom);
  if (attr == -1) {
    rapport.Ecris("ERREUR: OteAttributs= " + Visible(complet));
    return false;
  }
  if ((attr & platform::faReadOnly) == 0) return true;
  // Bit 0 is known to be set: taking 1 away clears it and keeps every other bit as read.
  const bool ok = dossier.SetAttr(nom, attr - 1) == 0;
  rapport.Ecris((ok ? "OteAttributs= " : "ERREUR: OteAttributs= ") + Visible(complet));
  return ok;
}

}  // namespace

bool OteAttributs(const std::string& nomFichier, CanalSortie& rapport) {
  // The folder of the name as given; the name itself is never followed as a link.
  const platform::Folder ouvert = platform::Folder::Open(platform::ContainingFolder(nomFichier));
  return OteAttributsDans(rapport, ouvert, std::string(platform::NamePart(nomFichier)), nomFichier);
}

bool EnleveAttributs(const std::string& nomDossier, bool aussiDansSousDossiers,
                     const std::string& filtre, const ContexteTache* ctx) {
  const std::atomic<bool>* arret = ctx != nullptr ? ctx->arret : nullptr;
  CanalSortie& rapport = ctx != nullptr ? ctx->rapport : Canal2();
  // Every file of the machine, with its subfolders: refused before anything is listed.
  (void)TMaskList(filtre);  // an invalid filter stays the error it is, before any refusal
  // No folder can be named with a NUL byte inside.
  if (CheminInvalide(nomDossier)) return false;
  platform::FileSystem& fs = ctx != nullptr ? ctx->fs : platform::RealFileSystem();
  if (aussiDansSousDossiers && EstRacine(fs, nomDossier)) return false;
  const ListeFichiers lf = ListeLesFichiers(fs, nomDossier, filtre, aussiDansSousDossiers, arret);
  if (ctx != nullptr && ctx->apresListage) ctx->apresListage();
  DossierCourant courant;
  bool ok = true;
  for (std::size_t i = 0; i < lf.Taille(); ++i) {
    if (arret != nullptr && arret->load(std::memory_order_relaxed)) return false;
    const platform::Folder* ouvert = courant.De(lf, i, lf.Racine());
    // A folder no longer reachable as it was listed leaves its files as they are: failures.
    if (ouvert == nullptr) {
      rapport.Ecris("ERREUR: OteAttributs= " + Visible(lf.NomComplet(i)));
      ok = false;
      continue;
    }
    if (!OteAttributsDans(rapport, *ouvert, std::string(lf.Nom(i)), lf.NomComplet(i))) {
      ok = false;
    }
  }
  return ok;
}

bool EtapeOteAttributs(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 3);
  const bool ok = EnleveAttributs(p[0], p[1] == InclureSousDossiers, p[2], &ctx);
  const std::string appel = "EnleveAttributs( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) +
                            ", " + Guillemets(p[2]) + " ).";
  CompteRendu(ctx, n, ok, appel);
  return ok;
}

}  // namespace quernel
