// Scheduling a favourite with the system's own scheduler, so that it runs unattended:
// - Linux: a systemd user service that runs `quernel-cli run --favorite NAME`, and a timer with
//   Persistent=true (a run missed while the machine was off runs once at the next start); at
//   logon, the service alone, wanted by default.target. Both in $XDG_CONFIG_HOME/systemd/user
//   (else ~/.config/systemd/user), named "quernel-" + the favourite's name escaped as
//   systemd-escape does. Enabled through the user's service manager when one answers, else the
//   one command that enables it is given.
// - Windows: a task "\Quernel\NAME" of the Task Scheduler, made by `schtasks /Create /XML` from a
//   definition kept in the data folder (which the listing reads back), with StartWhenAvailable
//   and MultipleInstancesPolicy IgnoreNew.
// The system's tools are reached through Commandes only: tests pass their own.
#ifndef QUERNEL_RUNNER_PLANIFICATION_H_
#define QUERNEL_RUNNER_PLANIFICATION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command.h"

namespace quernel {

enum class Frequence { Quotidienne, Hebdomadaire, Ouverture };

struct Planification {
  Frequence frequence = Frequence::Quotidienne;
  int jour = 1;  // Hebdomadaire: 1 for Monday to 7 for Sunday
  int heure = 0;
  int minute = 0;
  bool operator==(const Planification&) const = default;
};

// "HH:MM" (or "H:MM"), 00:00 to 23:59, as --daily and --weekly take it; nullopt otherwise.
std::optional<Planification> LisHeure(std::string_view texte);

// A day of --weekly: "lundi" to "dimanche", "monday" to "sunday" or "mon" to "sun", in any ASCII
// case; 1 for Monday to 7 for Sunday, nullopt otherwise.
std::optional<int> LisJour(std::string_view texte);

// "chaque jour à 02:30", "chaque lundi à 02:30", "à l'ouverture de session".
std::string TextePlanification(const Planification& p);

// The system's tools (systemctl, schtasks): `arguments[0]` looked up on the PATH.
class Commandes {
 public:
  virtual ~Commandes() = default;
  virtual platform::CommandResult Lance(const std::vector<std::string>& arguments) = 0;
};

// The system's own, through platform::RunCommand.
Commandes& CommandesSysteme();

// --- Linux: systemd -------------------------------------------------------------------------

// `texte` escaped as `systemd-escape` escapes a string for a unit name: '/' becomes '-'; ASCII
// letters, digits, ':' and '_' stay, and '.' but in first place; every other byte is \xhh.
std::string EchappeSystemd(std::string_view texte);
// The reverse; nullopt for a text that no escaping gives.
std::optional<std::string> DesechappeSystemd(std::string_view texte);

// "quernel-" + EchappeSystemd(favorite), without suffix.
std::string NomUniteSystemd(const std::string& favorite);

// $XDG_CONFIG_HOME/systemd/user when that is set to an absolute path, else
// ~/.config/systemd/user; empty without a home folder.
std::string DossierUnitesSystemd();

// The text of the service unit and of its timer (empty for Ouverture, whose service is wanted by
// default.target). `programme` is quernel-cli's absolute path.
struct UnitesSystemd {
  std::string service;
  std::string timer;
};
UnitesSystemd UnitesPour(const std::string& favorite, const Planification& p,
                         const std::string& programme);

// --- Windows: the Task Scheduler -----------------------------------------------------------

// "\Quernel\" + the favourite's name, each character that a task name may not hold ('\', '/',
// ':', '*', '?', '"', '<', '>', '|', control bytes) written '_'.
std::string NomTacheWindows(const std::string& favorite);

// The task's XML definition (UTF-8 text; write it with EnUtf16 for schtasks). `programme` is
// quernel-cli.exe's path; `utilisateur` (DOMAIN\user) the user whose logon starts an Ouverture
// task, and as whom the task runs (while that user is logged on: no password is stored). Its
// first start is the next one after `maintenant`.
std::string XmlTacheWindows(const std::string& favorite, const Planification& p,
                            const std::string& programme, const std::string& utilisateur,
                            std::int64_t maintenant);

// UTF-16LE with its byte-order mark, as schtasks reads an XML file; and back (nullopt for what
// is not that form).
std::string EnUtf16(std::string_view utf8);
std::optional<std::string> DepuisUtf16(std::string_view octets);

// --- Both ----------------------------------------------------------------------------------

struct EnvironnementPlanification {
  Commandes* commandes = nullptr;  // the system's when null
  // Linux: where the units go (DossierUnitesSystemd()).
  std::string dossierUnites;
  // Windows: where the task definitions are kept (the data folder's "Planifications").
  std::string dossierDefinitions;
  std::string programme;    // quernel-cli's absolute path
  std::string utilisateur;  // Windows: DOMAIN\user
};

struct ResultatPlanification {
  bool fait = false;  // the schedule is in place (enabled, or to be enabled by `aFaire`)
  // French lines for the user: what was done, or why not (with the tool's own message).
  std::vector<std::string> messages;
  // Linux without a running service manager: the one command that enables the schedule.
  std::string aFaire;
};

struct FavoritePlanifiee {
  std::string favorite;
  Planification planification;
  bool operator==(const FavoritePlanifiee&) const = default;
};

// Each form, callable on every system (the tests check both); the Planifie, Retire and Liste
// below take the running system's.
ResultatPlanification PlanifieSystemd(const std::string& favorite, const Planification& p,
                                      const EnvironnementPlanification& env);
ResultatPlanification RetireSystemd(const std::string& favorite,
                                    const EnvironnementPlanification& env);
std::vector<FavoritePlanifiee> ListeSystemd(const EnvironnementPlanification& env);

ResultatPlanification PlanifieWindows(const std::string& favorite, const Planification& p,
                                      const EnvironnementPlanification& env);
ResultatPlanification RetireWindows(const std::string& favorite,
                                    const EnvironnementPlanification& env);
std::vector<FavoritePlanifiee> ListeWindows(const EnvironnementPlanification& env);

ResultatPlanification Planifie(const std::string& favorite, const Planification& p,
                               const EnvironnementPlanification& env);
ResultatPlanification RetirePlanification(const std::string& favorite,
                                          const EnvironnementPlanification& env);
// The favourites scheduled, in the order of their names.
std::vector<FavoritePlanifiee> ListePlanifications(const EnvironnementPlanification& env);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_PLANIFICATION_H_
