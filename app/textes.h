// The fixed texts of the window's panes: the status pane's first lines, the help panes and the
// about pane, one entry per line.
#ifndef QUERNEL_APP_TEXTES_H_
#define QUERNEL_APP_TEXTES_H_

#include <string>
#include <vector>

namespace quernel {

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

}  // namespace quernel

#endif  // QUERNEL_APP_TEXTES_H_
