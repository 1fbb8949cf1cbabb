/*
 * Merges the files each task sent to the trash into a run's record, then puts them back on undo.
 * AjouteCorbeille matches each task number of the result to a task in the record, creating one
 * where none exists. AnnuleSuppressions walks the record's tasks in their stored order and
 * restores each file through RestoreFromTrash, counting successes and refusals.
 */
#include "runner/annulation.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/trash.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

// Text before the first '|', so "Copie|a|b" gives "Copie"; a line without '|' gives an empty kind.
std::string GenreDe(const std::string& ligne) {
  const std::size_t fin = ligne.find('|');
  return fin == std::string::npos ? std::string() : ligne.substr(0, fin);
}

}  // namespace

void AjouteCorbeille(EnregistrementExecution& e, const std::vector<std::string>& taches,
                     const ResultatExecution& r) {
  for (const auto& [numero, fichiers] : r.corbeille) {
    if (fichiers.empty()) continue;
    auto t = std::find_if(e.taches.begin(), e.taches.end(),
                          [n = numero](const TacheExecutee& x) { return x.numero == n; });
    if (t == e.taches.end()) {
      TacheExecutee nouvelle;
      nouvelle.numero = numero;
      // Task 1 is taches[0]; a number outside 1..size leaves the line and the kind empty.
      if (numero >= 1 && numero <= static_cast<int>(taches.size())) {
        nouvelle.ligne = taches[static_cast<std::size_t>(numero - 1)];
        nouvelle.genre = GenreDe(nouvelle.ligne);
      }
      nouvelle.supprimes = static_cast<std::int64_t>(fichiers.size());
      // Inserted before the first greater number, so the numbers 1,4 with a new 3 become 1,3,4.
      t = e.taches.insert(
          std::find_if(e.taches.begin(), e.taches.end(),
                       [n = numero](const TacheExecutee& x) { return x.numero > n; }),
          std::move(nouvelle));
    }
    for (const platform::TrashedFile& f : fichiers) {
      t->corbeille.push_back(FichierCorbeille{f.original, f.trashPath, f.trash});
    }
  }
}

ResultatAnnulation AnnuleSuppressions(const EnregistrementExecution& e) {
  ResultatAnnulation r;
  for (const TacheExecutee& t : e.taches) {
    for (const FichierCorbeille& f : t.corbeille) {
      const platform::Status s =
          platform::RestoreFromTrash(platform::TrashedFile{f.original, f.chemin, f.corbeille});
      if (s.ok()) {
        ++r.remis;
        r.lignes.push_back("Remis en place : " + Visible(f.original));
      } else {
        ++r.refuses;
        r.lignes.push_back("Non remis en place : " + Visible(f.original) + " : " + s.Reason());
      }
    }
  }
  // Only when nothing was tried: a run whose every restore failed gets no such line.
  if (r.remis == 0 && r.refuses == 0) {
    r.lignes.emplace_back("Cette exécution n'a mis aucun fichier à la corbeille.");
  }
  return r;
}

}  // namespace quernel
