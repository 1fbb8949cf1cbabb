// The command line: `quernel run [--report FILE] TASKFILE...` for unattended runs, and
// `quernel check TASKFILE...` to find the lines that would not do what they seem to.
#ifndef QUERNEL_CLI_CLI_H_
#define QUERNEL_CLI_CLI_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
namespace quernel {
class Commandes;
}

namespace quernel::cli {

// Exit statuses.
inline constexpr int kSucces = 0;           // every active task succeeded
inline constexpr int kTacheEchouee = 1;     // at least one task failed
inline constexpr int kErreur = 2;           // run broken off, unreadable task file, usage error
inline constexpr int kRapportNonEcrit = 3;  // the report could not be written (2 comes first)
inline constexpr int kDejaEnCours = 4;      // refused: one of its lists is already running

// `check` answers kSucces when it found nothing, kErreur for an unreadable task file, and:
inline constexpr int kProblemesTrouves = 1;  // at least one problem found

// Whether the program's arguments (without the program name) are for the command line. Options
// other than -h and --help are left to the window's toolkit (-platform, -style, -session...).
bool PourLaLigneDeCommande(const std::vector<std::string>& args);

// Runs the command line `args` (without the program name). Output lines go to `out`, error lines
// to `err`; `terminal` lets the counter line update in place. `fs`, when given, is the file system
// the tasks reach instead of the disk (a test injects faults there). Answers the exit status.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
         platform::FileSystem* fs = nullptr);

// The system tools (systemctl, schtasks) that `schedule` calls from now on; null gives back the
// system's own. Tests pass theirs, so that no real scheduler is touched.
void UtiliseCommandes(Commandes* commandes);

// The French help text of `quernel --help`.
std::string TexteAide();

}  // namespace quernel::cli

#endif  // QUERNEL_CLI_CLI_H_
