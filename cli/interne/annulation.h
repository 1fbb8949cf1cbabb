// The trash on the command line: what `run --trash` keeps of a run for undo, and `undo`.
// Private to the command line.
#ifndef QUERNEL_CLI_INTERNE_ANNULATION_H_
#define QUERNEL_CLI_INTERNE_ANNULATION_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/interne/options.h"
#include "runner/execution.h"

namespace quernel::cli {

inline constexpr Option kOptionCorbeille{"--trash", 0, ""};
inline constexpr Option kOptionExecution{"--run", 1, "le nom d'une exécution de l'historique"};
inline constexpr Option kOptionsUndo[] = {kOptionExecution};

// Keeps in the history of `dossierAppData` the run `r` of `taches` (from `fichiers`), with the
// files it sent to the trash, so that `undo` finds them. A failure is said on `err`.
void GardeCorbeille(const std::string& dossierAppData, const std::vector<std::string>& taches,
                    const std::vector<std::string>& fichiers, std::int64_t debut,
                    std::int64_t fin, int codeSortie, const ResultatExecution& r,
                    std::ostream& err);

// `undo [--run NAME]`: puts back the files that the last run of the history (or the run NAME)
// sent to the trash, and prints a line for each. 0 when every one went back, 1 when one could
// not, 2 for no such run.
int Annule(const LigneAnalysee& lue, std::ostream& out, std::ostream& err,
           const std::string& dossierAppData);

}  // namespace quernel::cli

#endif  // QUERNEL_CLI_INTERNE_ANNULATION_H_
