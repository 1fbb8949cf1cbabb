/*
 * Takes the locks of one run in two passes. The first pass builds a list of lock keys with the
 * French wording that names each one: task files first, then favourites, each key kept once. The
 * second pass tries each key in that order. A held lock goes into the result. If a list is found
 * already running, everything taken so far is dropped and that one refusal message is returned
 * alone. A lock that cannot be made adds a message, and the loop goes on.
 */
#include "runner/verrous.h"

#include <set>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/run_lock.h"
#include "runner/enregistrement.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

// One lock to try: its key from platform, and how messages name the list it protects.
struct Liste {
  std::string cle;
  std::string designation;  // "le fichier de tâches \"…\"", "la tâche favorite \"…\""
};

// The designation at the start of a sentence: "le" and "la" begin with an ASCII letter.
std::string Majuscule(std::string texte) {
  // Only an ASCII lower-case first byte is raised, so "le fichier…" becomes "Le fichier…". An
  // empty text, or any other first byte, comes back unchanged.
  if (!texte.empty() && texte[0] >= 'a' && texte[0] <= 'z') {
    texte[0] = static_cast<char>(texte[0] - 'a' + 'A');
  }
  return texte;
}

}  // namespace

std::string DossierVerrous(const std::string& dossierAppData) {
  // For example, "/data" gives "/data" plus the platform delimiter plus "Verrous". The delimiter
  // is added only when the folder does not already end with one.
  return platform::AppendPathDelim(dossierAppData) + kDossierVerrous;
}

VerrousExecution PrendVerrous(const std::string& dossierVerrous,
                              const std::vector<std::string>& fichiers,
                              const std::vector<std::string>& favorites) {
  std::vector<Liste> listes;
  std::set<std::string> cles;
  for (const std::string& f : fichiers) {
    std::string cle = platform::TaskFileLockKey(f);
    // Keys are compared, not the texts given, and files and favourites share one key set. So a
    // list named twice keeps its first designation and is tried once.
    if (cles.insert(cle).second) {
      listes.push_back({std::move(cle), "le fichier de tâches " + Guillemets(f)});
    }
  }
  for (const std::string& f : favorites) {
    std::string cle = platform::FavoriteLockKey(f);
    if (cles.insert(cle).second) {
      listes.push_back({std::move(cle), "la tâche favorite " + Guillemets(f)});
    }
  }

  VerrousExecution r;
  for (const Liste& l : listes) {
    platform::LockResult pris = platform::TryLock(dossierVerrous, l.cle);
    switch (pris.status) {
      case platform::LockStatus::kHeld:
        r.verrous.push_back(std::move(pris.lock));
        break;
      case platform::LockStatus::kAlreadyRunning: {
        std::string message = Majuscule(l.designation) + " est déjà en cours d'exécution";
        // Process and start time are added only when a positive process id came back.
        if (pris.holder.processId > 0) {
          message += " (processus " + std::to_string(pris.holder.processId) + ", depuis " +
                     DateEnClair(pris.holder.since) + ")";
        }
        // Clearing drops the locks taken for earlier lists, so a refused run holds none. The
        // single message also replaces any failure notes gathered before.
        r.verrous.clear();
        r.dejaEnCours = true;
        r.messages = {message + " : cette exécution n'a pas été lancée."};
        return r;
      }
      case platform::LockStatus::kFailed:
        r.messages.push_back("Le verrou pour " + l.designation + " n'a pas pu être pris (" +
                             Guillemets(pris.file) +
                             ") : l'exécution a lieu sans lui, une autre exécution de la même "
                             "liste ne serait pas refusée.");
        // The failed list runs unlocked; the next lists are still tried.
        break;
    }
  }
  // When every lock is held, `messages` is empty and `dejaEnCours` stays false.
  return r;
}

}  // namespace quernel
