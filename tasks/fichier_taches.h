// Reading a task file: its lines, as the window's loading and the command line take them.
#ifndef QUERNEL_TASKS_FICHIER_TACHES_H_
#define QUERNEL_TASKS_FICHIER_TACHES_H_

#include <string>
#include <vector>

namespace quernel {

enum class LectureTaches {
  Lue,           // every line read
  Introuvable,   // the file could not be opened: nothing read
  ErreurLecture  // the reading broke off: the lines read until then were appended
};

// Appends the lines of the task file `nom` to `lignes`, through the reading channel.
LectureTaches LisFichierDeTaches(const std::string& nom, std::vector<std::string>& lignes);

}  // namespace quernel

#endif  // QUERNEL_TASKS_FICHIER_TACHES_H_
