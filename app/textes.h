// The texts of the window's panes: the status pane's first lines, the help panes and the about
// pane, one entry per line, and the status line under the output pane.
#ifndef QUERNEL_APP_TEXTES_H_
#define QUERNEL_APP_TEXTES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quernel {

// The kinds of task lines (tasks/ligne.h).
enum class GenreTache;

// Where updates are published. The project has no home page yet: a reserved example address.
inline constexpr const char* kAdresseProjet = "https://quernel.example/";

std::vector<std::string> TexteMemoMoniteur();
std::vector<std::string> TexteMemoAideListeDesTaches();
std::vector<std::string> TexteMemoAideCopieDossier();
std::vector<std::string> TexteMemoSupprimeAide();
std::vector<std::string> TexteMemoAttributs();
std::vector<std::string> TexteMemoCommandeExterne();
std::vector<std::string> TexteMemoAide();
std::vector<std::string> TexteMemoAPropos();

// The lines that follow the general help once the task folders are found: where "Tâches" and its
// favourites are on this computer (`dossierTaches`), and why there when it is not beside the
// executable in `dossierExe`.
std::vector<std::string> TexteOuSontLesTaches(const std::string& dossierTaches,
                                              const std::string& dossierExe);

// What the status line under the output pane says of a task: its number out of how many, its
// kind, and the detail of the moment (a running count, a program and its time), left out when
// empty.
std::string TexteEtatTache(int numero, int nombre, GenreTache genre, const std::string& detail);

// A program being waited for: its command line and how long it has been running.
std::string TexteProgrammeEnCours(const std::string& ligneDeCommande, std::int64_t secondes);

// A duration as the user reads it: "12 s", "1 min 05 s", "2 h 03 min 05 s".
std::string Duree(std::int64_t secondes);

}  // namespace quernel

#endif  // QUERNEL_APP_TEXTES_H_
