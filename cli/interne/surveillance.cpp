/*
 * Implements the `status` and `schedule` commands over an already parsed command line. Each walks
 * the line's elements, sorts them by option and answers a bad combination with a usage error
 * (kErreur), then hands the work to runner functions and prints the lines they return. `status`
 * reads the history from the default app-data folder and succeeds only when the answer says all
 * went well. `schedule` builds its environment from CommandesDeLaLigne, so tools given through
 * UtiliseCommandes replace the system's for every later call.
 */
#include "cli/interne/surveillance.h"

#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "platform/paths.h"
#include "runner/consigne.h"
#include "runner/dossiers_travail.h"
#include "runner/etat.h"
#include "runner/historique.h"
#include "runner/planification.h"
#include "runner/planification_locale.h"
#include "tasks/messages.h"
#include "tasks/sortie.h"

namespace quernel::cli {

namespace {

// Null means the system's own commands; the pointer is only stored, never owned or freed here.
Commandes* commandesDonnees = nullptr;

int Usage(std::ostream& err, const std::string& message) {
  err << "Erreur: " << message << " (voir quernel-cli --help).\n";
  return kErreur;
}

constexpr Option kOptionJours{"--within", 1, "un nombre de jours"};
constexpr Option kOptionFavoriteEtat{"--favorite", 1, "un nom"};
constexpr Option kOptionsEtat[] = {kOptionJours, kOptionFavoriteEtat};

constexpr Option kOptionFavoritePlanifiee{"--favorite", 1, "un nom"};
constexpr Option kOptionQuotidienne{"--daily", 1, "une heure HH:MM"};
// Two values: Planifie reads the first as the day and the last as the time.
constexpr Option kOptionHebdomadaire{"--weekly", 2, "un jour et une heure HH:MM"};
constexpr Option kOptionOuverture{"--logon", 0, ""};
constexpr Option kOptionListe{"--list", 0, ""};
constexpr Option kOptionRetire{"--remove", 1, "un nom"};
constexpr Option kOptionsPlanification[] = {
    kOptionFavoritePlanifiee, kOptionQuotidienne, kOptionHebdomadaire,
    kOptionOuverture,         kOptionListe,       kOptionRetire};

// A whole number of days, 1 to 36500 (a century is more than any monitoring waits).
std::optional<int> LisJours(std::string_view texte) {
  // Capping the length at 5 digits keeps n at most 99999, so the loop cannot overflow; "36501"
  // passes this test and is refused by the range check, while "007" gives 7.
  if (texte.empty() || texte.size() > 5) return std::nullopt;
  int n = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 36500) return std::nullopt;
  return n;
}

void Imprime(std::ostream& flux, const ResultatPlanification& r) {
  for (const std::string& m : r.messages) flux << m << '\n';
  // The action text goes indented under the messages, and only when there is one.
  if (!r.aFaire.empty()) flux << "  " << r.aFaire << '\n';
  flux.flush();
}

}  // namespace

Commandes& CommandesDeLaLigne() {
  return commandesDonnees != nullptr ? *commandesDonnees : CommandesSysteme();
}

void UtiliseCommandes(Commandes* commandes) { commandesDonnees = commandes; }

std::span<const Option> OptionsEtat() noexcept { return kOptionsEtat; }

int Etat(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool,
         platform::FileSystem*) {
  std::optional<int> jours;
  std::vector<ListeDeTaches> demandees;
  for (const Element& e : ligne.elements) {
    if (e.option == nullptr) {
      // A value without an option is a task file, marked false; favourites below are marked true.
      demandees.push_back({false, CheminDeListe(e.valeurs.front())});
    } else if (e.option->nom == kOptionJours.nom) {
      // A later --within replaces an earlier one, and any invalid one stops the command at once.
      jours = LisJours(e.valeurs.front());
      if (!jours) {
        return Usage(err, "l'option --within attend un nombre entier de jours, de 1 à 36500, pas " +
                              Guillemets(e.valeurs.front()));
      }
    } else {
      // The only option left in kOptionsEtat is --favorite.
      demandees.push_back({true, e.valeurs.front()});
    }
  }
  HorlogeSysteme horloge;
  const ReponseEtat r =
      Etat(LisHistorique(DossierAppDataParDefaut()), demandees, jours, horloge.Maintenant());
  for (const std::string& l : r.lignes) out << l << '\n';
  out.flush();
  return r.toutBon ? kSucces : kTacheEchouee;
}

std::span<const Option> OptionsPlanification() noexcept { return kOptionsPlanification; }

int Planifie(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool,
             platform::FileSystem*) {
  const Element* favorite = nullptr;
  const Element* frequence = nullptr;
  const Element* liste = nullptr;
  const Element* retire = nullptr;
  for (const Element& e : ligne.elements) {
    if (e.option == nullptr) {
      return Usage(err, "schedule ne prend pas d'argument " + Guillemets(e.valeurs.front()));
    }
    // Every option other than favourite, list and remove is a frequency, so --daily, --weekly and
    // --logon share one slot and at most one of them is accepted.
    const Element** place = e.option->nom == kOptionFavoritePlanifiee.nom ? &favorite
                            : e.option->nom == kOptionListe.nom           ? &liste
                            : e.option->nom == kOptionRetire.nom          ? &retire
                                                                          : &frequence;
    // A slot already taken means the option, or another frequency, came twice.
    if (*place != nullptr) {
      return Usage(err, "schedule prend une seule option " + std::string(e.option->nom) +
                            (place == &frequence ? " parmi --daily, --weekly et --logon" : ""));
    }
    *place = &e;
  }
  const int actions = (favorite != nullptr) + (liste != nullptr) + (retire != nullptr);
  // Exactly one action is required, and a frequency only goes with --favorite: "--list --daily
  // 08:00" counts 1 action but has a frequency with no favourite, and "--favorite X --list" counts
  // 2; both are refused.
  if (actions != 1 || (favorite == nullptr && frequence != nullptr)) {
    return Usage(err,
                 "schedule attend --favorite NOM avec --daily, --weekly ou --logon, ou bien "
                 "--list, ou bien --remove NOM");
  }
  const EnvironnementPlanification env = EnvironnementPlanificationLocale(&CommandesDeLaLigne());

  if (liste != nullptr) {
    const std::vector<FavoritePlanifiee> planifiees = ListePlanifications(env);
    if (planifiees.empty()) out << "Aucune tâche favorite n'est planifiée.\n";
    for (const FavoritePlanifiee& p : planifiees) {
      out << Guillemets(p.favorite) << " : " << TextePlanification(p.planification) << '\n';
    }
    out.flush();
    return kSucces;
  }
  if (retire != nullptr) {
    const ResultatPlanification r = RetirePlanification(retire->valeurs.front(), env);
    Imprime(r.fait ? out : err, r);
    return r.fait ? kSucces : kTacheEchouee;
  }

  // Only --favorite is left here, which still needs a frequency.
  if (frequence == nullptr) {
    return Usage(err, "schedule --favorite attend --daily HH:MM, --weekly JOUR HH:MM ou --logon");
  }
  Planification p;
  p.frequence = Frequence::Ouverture;
  if (frequence->option->nom != kOptionOuverture.nom) {
    // back() is the time for both --daily (one value) and --weekly (day, then time).
    const std::string& heure = frequence->valeurs.back();
    const std::optional<Planification> lue = LisHeure(heure);
    if (!lue) {
      return Usage(err,
                   "l'heure " + Guillemets(heure) + " n'est pas de la forme HH:MM (00:00 à 23:59)");
    }
    // The parsed value replaces all of p, so the frequency and day are set only after it.
    p = *lue;
    p.frequence = Frequence::Quotidienne;
    if (frequence->option->nom == kOptionHebdomadaire.nom) {
      const std::optional<int> jour = LisJour(frequence->valeurs.front());
      if (!jour) {
        return Usage(err, "le jour " + Guillemets(frequence->valeurs.front()) +
                              " n'est pas un jour de la semaine (lundi à dimanche)");
      }
      p.frequence = Frequence::Hebdomadaire;
      p.jour = *jour;
    }
  }
  const std::string& nom = favorite->valeurs.front();
  // A schedule of a favourite that is not there would fail every night, silently.
  const std::vector<std::string> favoris = ListeDesFavoris(DossierFavorites());
  bool existe = false;
  // The name must match a favourite exactly, byte for byte.
  for (const std::string& f : favoris) existe = existe || f == nom;
  if (!existe) {
    err << "Erreur: la tâche favorite " << Guillemets(nom) << " n'existe pas dans "
        << Guillemets(DossierFavorites()) << ".\n";
    return kErreur;
  }
  // Qualified so that it calls the runner's Planifie, not this command of the same name.
  const ResultatPlanification r = quernel::Planifie(nom, p, env);
  Imprime(r.fait ? out : err, r);
  return r.fait ? kSucces : kTacheEchouee;
}

}  // namespace quernel::cli
