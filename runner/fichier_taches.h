// Reading a task file: its lines, as the window's loading and the command line take them.
#ifndef QUERNEL_RUNNER_FICHIER_TACHES_H_
#define QUERNEL_RUNNER_FICHIER_TACHES_H_

#include <string>
#include <vector>

namespace quernel {

enum class LectureTaches {
  Lue,                  // every line read
  Introuvable,          // no such file, or no name: nothing read
  Dossier,              // a folder: nothing read
  PasUnFichier,         // a pipe, a device or a socket: refused unread
  AccesRefuse,          // the system refused access: nothing read
  OuvertureImpossible,  // the file could not be opened for another reason: nothing read
  ErreurLecture         // the reading broke off: the lines read until then were appended
};

// Appends the lines of the task file `nom` to `lignes`, through the reading channel.
[[nodiscard]] LectureTaches LisFichierDeTaches(const std::string& nom,
                                               std::vector<std::string>& lignes);

// The one-line message about that reading, the same in the window's status pane and on the
// command line.
std::string MessageLecture(LectureTaches lecture, const std::string& nom);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_FICHIER_TACHES_H_
