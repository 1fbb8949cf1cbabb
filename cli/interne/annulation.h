// The trash on the command line: the option of `run`, and `undo`.
// Private to the command line.
#ifndef QUERNEL_CLI_INTERNE_ANNULATION_H_
#define QUERNEL_CLI_INTERNE_ANNULATION_H_

#include <ostream>
#include <string>
#include <vector>

#include "cli/interne/options.h"

namespace quernel::cli {

inline constexpr Option kOptionCorbeille{"--trash", 0, ""};
inline constexpr Option kOptionExecution{"--run", 1, "le nom d'une exécution de l'historique"};
inline constexpr Option kOptionsUndo[] = {kOptionExecution};

// `undo [--run NAME]`: puts back the files that the last run of the history (or the run NAME)
// sent to the trash, and prints a line for each. 0 when every one went back, 1 when one could
// not, 2 for no such run.
int Annule(const LigneAnalysee& lue, std::ostream& out, std::ostream& err,
           const std::string& dossierAppData);

}  // namespace quernel::cli

#endif  // QUERNEL_CLI_INTERNE_ANNULATION_H_
