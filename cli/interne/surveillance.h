// The commands around unattended runs: `status` (what the history says of each task list, the
// hook for monitoring) and `schedule` (a favourite run by the system's scheduler). Private to the
// command line.
#ifndef QUERNEL_CLI_INTERNE_SURVEILLANCE_H_
#define QUERNEL_CLI_INTERNE_SURVEILLANCE_H_

#include <ostream>
#include <span>
#include <string>

#include "cli/interne/options.h"
#include "platform/file_system.h"

namespace quernel {
class Commandes;
}

namespace quernel::cli {

// `status [--within DAYS] [--favorite NAME]... [TASKFILE]...`: one line per list; 0 when each
// did well, 1 otherwise, 2 for a usage error.
std::span<const Option> OptionsEtat() noexcept;
int Etat(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool terminal,
         platform::FileSystem* fs);

// `schedule --favorite NAME (--daily HH:MM | --weekly DAY HH:MM | --logon)`, `schedule --list`,
// `schedule --remove NAME`: 0 when done, 1 when the system refused, 2 for a usage error or a
// favourite that does not exist.
std::span<const Option> OptionsPlanification() noexcept;
int Planifie(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool terminal,
             platform::FileSystem* fs);

// The system tools `schedule` calls: the system's own unless UtiliseCommandes gave others.
Commandes& CommandesDeLaLigne();

}  // namespace quernel::cli

#endif  // QUERNEL_CLI_INTERNE_SURVEILLANCE_H_
