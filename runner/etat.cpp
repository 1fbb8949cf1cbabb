/*
 * Works out each task list's state from the run history and turns it into the lines `status`
 * prints. EtatDesListes takes the lists asked for, or every list the history names. For each one
 * it scans the history newest first. The first run that includes the list gives its last run and
 * outcome, and the scan stops at the first run where everything succeeded. Lists are matched
 * through Cle, which compares favourite names as written and task file paths once tidied. Etat
 * joins one LigneEtat per list and ANDs their `bon` flags into the verdict.
 */
#include "runner/etat.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "runner/json.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

#ifdef _WIN32
// Windows names ignore case, so keys fold ASCII letters there and nowhere else.
constexpr bool kCasseIgnoree = true;
#else
constexpr bool kCasseIgnoree = false;
#endif

// The text two names are compared by: as the record keeps it (invalid bytes replaced), paths
// tidied, ASCII case folded where the system ignores case.
std::string Cle(const ListeDeTaches& l) {
  // Only task file paths go through TidyPath; a favourite's name is kept as written, apart from
  // invalid UTF-8 being replaced.
  std::string cle = RemplaceUtf8Invalide(l.favorite ? l.nom : platform::TidyPath(l.nom));
  if (kCasseIgnoree) {
    for (char& c : cle) {
      // Only bytes A–Z are lowered; bytes of multibyte UTF-8 characters are left as they are.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return cle;
}

bool Execute(const EnregistrementExecution& e, const ListeDeTaches& liste) {
  const std::vector<std::string>& noms = liste.favorite ? e.favorites : e.fichiers;
  return std::any_of(noms.begin(), noms.end(), [&](const std::string& nom) {
    // The candidate takes the list's own kind, so it is compared through the same key rules as the
    // list itself.
    return MemeListe(ListeDeTaches{liste.favorite, nom}, liste);
  });
}

}  // namespace

bool MemeListe(const ListeDeTaches& liste, const ListeDeTaches& demandee) {
  return liste.favorite == demandee.favorite && Cle(liste) == Cle(demandee);
}

std::vector<EtatListe> EtatDesListes(const std::vector<EntreeHistorique>& historique,
                                     const std::vector<ListeDeTaches>& demandees,
                                     std::optional<int> jours, std::int64_t maintenant) {
  std::vector<ListeDeTaches> listes = demandees;
  if (listes.empty()) {
    // Every list the history names, each once, under the name its latest run gave it.
    for (const bool favorite : {true, false}) {
      std::vector<ListeDeTaches> deCeGenre;
      for (const EntreeHistorique& h : historique) {
        for (const std::string& nom :
             favorite ? h.enregistrement.favorites : h.enregistrement.fichiers) {
          const ListeDeTaches l{favorite, nom};
          // Keeps the first spelling met; since the history is newest first, that is the name its
          // latest run gave.
          if (std::none_of(deCeGenre.begin(), deCeGenre.end(),
                           [&](const ListeDeTaches& d) { return MemeListe(d, l); })) {
            deCeGenre.push_back(l);
          }
        }
      }
      // Sorted by the raw name, not the key. The outer loop handles favourites first, so they come
      // before task files.
      std::sort(deCeGenre.begin(), deCeGenre.end(),
                [](const ListeDeTaches& a, const ListeDeTaches& b) { return a.nom < b.nom; });
      listes.insert(listes.end(), deCeGenre.begin(), deCeGenre.end());
    }
  }

  std::vector<EtatListe> etats;
  for (const ListeDeTaches& liste : listes) {
    EtatListe etat;
    etat.liste = liste;
    for (const EntreeHistorique& h : historique) {
      const EnregistrementExecution& e = h.enregistrement;
      if (!Execute(e, liste)) continue;
      const IssueExecution issue = IssueDe(e);
      // The first matching entry is the newest, so it alone sets the last run and its outcome.
      if (!etat.derniere) {
        etat.derniere = e.debut;
        etat.issue = issue;
      }
      if (issue == IssueExecution::ToutReussi) {
        etat.derniereReussite = e.debut;
        // Older entries cannot change anything once a full success is found. When the latest run
        // itself succeeded, both dates are the same.
        break;
      }
    }
    // With jours = 2 the limit is 172800 s: a success 172801 s ago is too old, while one exactly
    // 172800 s ago is not. Without jours, or without any success, this stays false.
    etat.reussiteTropAncienne =
        jours && etat.derniereReussite &&
        maintenant - *etat.derniereReussite > static_cast<std::int64_t>(*jours) * 86400;
    etat.bon =
        etat.derniere && etat.issue == IssueExecution::ToutReussi && !etat.reussiteTropAncienne;
    etats.push_back(etat);
  }
  return etats;
}

std::string LigneEtat(const EtatListe& etat, std::optional<int> jours) {
  std::string ligne = (etat.liste.favorite ? "Tâche favorite " : "Fichier de tâches ") +
                      Guillemets(etat.liste.nom) + " : ";
  if (!etat.derniere) return ligne + "aucune exécution dans l'historique.";
  ligne +=
      "dernière exécution " + DateEnClair(*etat.derniere) + ", " + TexteIssue(etat.issue) + " ; ";
  if (!etat.derniereReussite) return ligne + "aucune réussite dans l'historique.";
  ligne += "dernière réussite " + DateEnClair(*etat.derniereReussite) + ".";
  if (jours && etat.reussiteTropAncienne) {
    ligne +=
        " Aucune réussite depuis " + std::to_string(*jours) + (*jours > 1 ? " jours." : " jour.");
  }
  return ligne;
}

ReponseEtat Etat(const std::vector<EntreeHistorique>& historique,
                 const std::vector<ListeDeTaches>& demandees, std::optional<int> jours,
                 std::int64_t maintenant) {
  ReponseEtat r;
  const std::vector<EtatListe> etats = EtatDesListes(historique, demandees, jours, maintenant);
  // Empty only when no list was asked for and the history names none; the verdict then stays
  // false.
  if (etats.empty()) {
    r.lignes.push_back(kAucuneExecution);
    return r;
  }
  r.toutBon = true;
  for (const EtatListe& e : etats) {
    r.lignes.push_back(LigneEtat(e, jours));
    r.toutBon = r.toutBon && e.bon;
  }
  return r;
}

}  // namespace quernel
