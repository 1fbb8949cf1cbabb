// The lines a task step writes about its outcome, to the output list and the report channel.
#ifndef QUERNEL_FILEOPS_COMPTE_RENDU_H_
#define QUERNEL_FILEOPS_COMPTE_RENDU_H_

#include <string>

#include "fileops/etapes.h"

namespace quernel {

// `texte` with every control byte (below 0x20, and 0x7F) written visibly: \n, \r, \t, or \xHH
// in lower-case hex. A name holding a line break then stays on its one output or report line.
// Every other byte is kept, the backslash and UTF-8 sequences included.
std::string Visible(const std::string& texte);

// Visible(texte) between double quotes, as names stand in the report lines.
std::string Guillemets(const std::string& texte);

// "Tâche {n} exécutée: {quoi}".
std::string LigneTacheExecutee(int n, const std::string& quoi);
// "Erreur dans la tâche {n}: {quoi}".
std::string LigneErreurTache(int n, const std::string& quoi);

// The usual outcome of a step: its output line over `appel`, and `appel` in the report, preceded
// by "ERREUR " on failure.
void CompteRendu(ContexteTache& ctx, int n, bool ok, const std::string& appel);

// An operation refused before it touched anything: `message` in the output list, and `appel`
// in the report preceded by "ERREUR ".
void Refus(ContexteTache& ctx, const std::string& message, const std::string& appel);

// True for a folder path holding a NUL byte: no system call can name that folder, and one handed
// that text would act on the shorter path before the NUL.
bool CheminInvalide(const std::string& chemin);

// The output line of a folder refused for a NUL byte.
std::string MessageCheminInvalide(const std::string& chemin);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_COMPTE_RENDU_H_
