// The texts every line of a run is made of: names shown visibly and quoted, and the two lines
// a task step's outcome takes in the output.
#ifndef QUERNEL_TASKS_MESSAGES_H_
#define QUERNEL_TASKS_MESSAGES_H_

#include <string>

namespace quernel {

// `texte` with every control byte (below 0x20, and 0x7F) but the tab written visibly: \n, \r, or
// \xHH in lower-case hex; and every byte that belongs to no UTF-8 character as \xHH too. A name
// holding a line break then stays on its one output or report line, and a name whose bytes are
// no text (on Windows a surrogate alone, carried in WTF-8 as ED A0 80; elsewhere a name in
// another encoding) shows them, rather than a replacement sign that another name could show as
// well. Every other byte is kept, the tab, the backslash and UTF-8 characters included.
std::string Visible(const std::string& texte);

// Visible(texte) between double quotes, as names stand in the report lines.
std::string Guillemets(const std::string& texte);

// "Tâche {n} exécutée: {quoi}".
std::string LigneTacheExecutee(int n, const std::string& quoi);
// "Erreur dans la tâche {n}: {quoi}".
std::string LigneErreurTache(int n, const std::string& quoi);

}  // namespace quernel

#endif  // QUERNEL_TASKS_MESSAGES_H_
