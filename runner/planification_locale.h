// Where this installation schedules its favourites: the user's unit folder (Linux) or the data
// folder's "Planifications" (Windows), quernel-cli beside the running program, the user it runs as.
#ifndef QUERNEL_RUNNER_PLANIFICATION_LOCALE_H_
#define QUERNEL_RUNNER_PLANIFICATION_LOCALE_H_

#include "runner/planification.h"

namespace quernel {

inline constexpr const char* kDossierPlanifications = "Planifications";

// The environment of the schedules of this user and this program; `commandes` the system's when
// null. quernel-cli is taken from the running program's folder, so that the window (quernel)
// schedules the command line installed beside it.
EnvironnementPlanification EnvironnementPlanificationLocale(Commandes* commandes = nullptr);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_PLANIFICATION_LOCALE_H_
