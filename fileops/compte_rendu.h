// The lines a task step writes about its outcome, to the output list and the report channel.
#ifndef QUERNEL_FILEOPS_COMPTE_RENDU_H_
#define QUERNEL_FILEOPS_COMPTE_RENDU_H_

#include <string>

#include "fileops/etapes.h"
#include "platform/status.h"
#include "tasks/messages.h"

namespace quernel {

// The usual outcome of a step: its output line over `appel`, and `appel` in the report, preceded
// by "ERREUR " on failure.
void CompteRendu(ContexteTache& ctx, int n, bool ok, const std::string& appel);

// An operation refused before it touched anything: `message` in the output list, and `appel`
// in the report preceded by "ERREUR ".
void Refus(ContexteTache& ctx, const std::string& message, const std::string& appel);

// The line that says why an operation failed on `nom` (a file or a folder, as the output names
// it): "NOM : raison", the name shown as the output shows names, the reason in French.
std::string LigneRaison(const std::string& nom, const platform::Status& statut);

// Hands LigneRaison to whoever listens for reasons (ContexteTache::raison), if anyone.
void DisRaison(ContexteTache& ctx, const std::string& nom, const platform::Status& statut);

// With the trash on, the line that closes a deleting task: how many files it sent to the trash
// and which trashes ("3 fichiers mis à la corbeille : /home/u/.local/share/Trash"), in the output
// list and the report; the files themselves go to ContexteTache::corbeille. Nothing otherwise.
void DisCorbeille(ContexteTache& ctx);

// True for a folder path holding a NUL byte: no system call can name that folder, and one handed
// that text would act on the shorter path before the NUL.
bool CheminInvalide(const std::string& chemin);

// The output line of a folder refused for a NUL byte.
std::string MessageCheminInvalide(const std::string& chemin);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_COMPTE_RENDU_H_
