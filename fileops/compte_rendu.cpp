/*
 * Writes what a task step reports to the two outputs of a ContexteTache: the output list (sortie)
 * and the report channel (rapport). Failures get "ERREUR " in the report. Optional listeners,
 * raison and corbeille, are called only when set. The trash summary empties the file system's
 * record of trashed files.
 */
#include "fileops/compte_rendu.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/trash.h"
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
  // Only a failed status is passed on, and only when a listener is set.
  if (ctx.raison && !statut.ok()) ctx.raison(LigneRaison(nom, statut));
}

void DisCorbeille(ContexteTache& ctx) {
  // With the trash off, nothing is written and the trashed-file record is left untouched.
  if (!ctx.fs.TrashOn()) return;
  std::vector<platform::TrashedFile> envoyes = ctx.fs.TakeTrashed();
  std::vector<std::string> corbeilles;
  for (const platform::TrashedFile& f : envoyes) {
    // The distinct trash folders, kept in the order they first appear.
    if (std::find(corbeilles.begin(), corbeilles.end(), f.trash) == corbeilles.end()) {
      corbeilles.push_back(f.trash);
    }
  }
  // 1 gives "1 fichier mis à la corbeille", 3 gives "3 fichiers mis…", and an empty record gives
  // "0 fichier mis à la corbeille.".
  std::string ligne = std::to_string(envoyes.size()) +
                      (envoyes.size() > 1 ? " fichiers mis" : " fichier mis") + " à la corbeille";
  if (corbeilles.empty()) {
    ligne += ".";
  } else {
    ligne += " : ";
    for (std::size_t i = 0; i < corbeilles.size(); ++i) {
      if (i > 0) ligne += ", ";
      // A file whose trash folder is unknown is shown with a placeholder, not an empty name.
      ligne += corbeilles[i].empty() ? std::string("(corbeille inconnue)") : corbeilles[i];
    }
  }
  ctx.sortie.Ajoute(ligne);
  ctx.rapport.Ecris(ligne);
  // The files are moved only after the line has used their count.
  if (ctx.corbeille) ctx.corbeille(std::move(envoyes));
}

bool CheminInvalide(const std::string& chemin) { return chemin.find('\0') != std::string::npos; }

std::string MessageCheminInvalide(const std::string& chemin) {
  return "Erreur; le dossier " + Guillemets(chemin) +
         " n'est pas un chemin valide (il contient un octet nul) : rien n'est fait.";
}

}  // namespace quernel
