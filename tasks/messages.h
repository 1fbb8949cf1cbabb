// The texts every line of a run is made of: names shown visibly and quoted, and the two lines
// a task step's outcome takes in the output.
#ifndef QUERNEL_TASKS_MESSAGES_H_
#define QUERNEL_TASKS_MESSAGES_H_

#include <string>

namespace quernel {

// `texte` with every control byte (below 0x20, and 0x7F) but the tab written visibly: \n, \r, or
// \xHH in lower-case hex. A name holding a line break then stays on its one output or report
// line. Every other byte is kept, the tab, the backslash and UTF-8 sequences included.
std::string Visible(const std::string& texte);

// Visible(texte) between double quotes, as names stand in the report lines.
std::string Guillemets(const std::string& texte);

// "Tâche {n} exécutée: {quoi}".
std::string LigneTacheExecutee(int n, const std::string& quoi);
// "Erreur dans la tâche {n}: {quoi}".
std::string LigneErreurTache(int n, const std::string& quoi);

}  // namespace quernel

#endif  // QUERNEL_TASKS_MESSAGES_H_
