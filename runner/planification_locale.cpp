/*
 * Builds the scheduling environment for the current user and this installation: the systemd unit
 * folder, the definitions folder under the default app-data folder, quernel-cli from the running
 * program's folder and, on Windows, the account name the schedules run as.
 */
#include "runner/planification_locale.h"

#include <string>

#include "platform/paths.h"
#include "runner/dossiers_travail.h"

namespace quernel {

EnvironnementPlanification EnvironnementPlanificationLocale(Commandes* commandes) {
  EnvironnementPlanification env;
  env.commandes = commandes;
  env.dossierUnites = DossierUnitesSystemd();
  env.dossierDefinitions = DossierAppDataParDefaut() + kDossierPlanifications;
#ifdef _WIN32
  env.programme = platform::ExecutableDir() + "quernel-cli.exe";
  const std::string domaine = platform::GetEnv("USERDOMAIN");
  const std::string utilisateur = platform::GetEnv("USERNAME");
  env.utilisateur = domaine.empty() ? utilisateur : domaine + "\\" + utilisateur;
#else
  env.programme = platform::ExecutableDir() + "quernel-cli";
#endif
  return env;
}

}  // namespace quernel
