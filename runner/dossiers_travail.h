// Where the program keeps its files: the report folder, and the task folders "Tâches" and
// "Tâches/favorites". A portable copy keeps the task folders beside its executable; an installed
// program, or one whose folder cannot hold them, keeps them in the user's data folder
// ($XDG_DATA_HOME/quernel, else ~/.local/share/quernel; on Windows quernel in the local
// application data). Also what the window asks the disk about folders: the favourites it lists,
// the folder a chooser opens in.
#ifndef QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_
#define QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_

#include <string>
#include <vector>

namespace quernel {

// The per-user folder of the report file, with a trailing delimiter: the user's data folder +
// "quernel", created with its missing parents (failure ignored); the executable's folder when the
// platform has no user data folder.
std::string DossierAppDataParDefaut();

// The uninstaller that the Windows installer writes beside the programs (windows/quernel.nsi).
inline constexpr const char* kDesinstalleur = "Désinstaller Quernel.exe";

// True when the executable in `dossierExe` was installed: it sits in a folder named "bin" whose
// parent holds "share/applications/quernel.desktop", as `cmake --install` and the package leave
// it, or beside the uninstaller kDesinstalleur, as the Windows installer leaves it. Such a folder
// is never written to, even by an administrator who could; the uninstaller removes it whole.
bool ProgrammeInstalle(const std::string& dossierExe);

// "Tâches" in the user's data folder, without creating anything; "Tâches" in `dossierExe` when the
// platform has no user data folder. No trailing delimiter.
std::string DossierTachesUtilisateur(const std::string& dossierExe);

// Where the task folders are, without creating anything: the user's data folder for an installed
// program, else beside the executable once "Tâches" exists there, else the user's data folder
// (the executable's folder could not hold it, or nothing was created yet: no favourite can be
// beside it). `dossierExe` is the executable's folder, with or without trailing delimiter; the
// running executable's by default. No trailing delimiter.
std::string DossierTaches(const std::string& dossierExe);
std::string DossierTaches();

// "favorites" inside DossierTaches. No trailing delimiter.
std::string DossierFavorites(const std::string& dossierExe);
std::string DossierFavorites();

// Makes the task folders where DossierTaches then finds them: beside the executable when "Tâches"
// is there or can be created there (one level; the attempt decides, so that a folder refused by
// the system, a read-only medium or a file in the way sends them to the user's data folder), in
// the user's data folder (with its missing parents) for an installed program or when the attempt
// failed. Failures are ignored: they show when a save or a favourite needs the folder.
void CreeDossiersDeTravail(const std::string& dossierExe);
void CreeDossiersDeTravail();

// The favourite task files of the folder `dossierFavoris`, by name, in the order the system lists
// them: the regular files and the links that lead to one, whatever their extension; folders,
// hidden files (a leading dot) and anything else left out. A listing that breaks off gives what
// it read; a folder that is missing or cannot be read gives none.
std::vector<std::string> ListeDesFavoris(const std::string& dossierFavoris);

// The folder a folder chooser opens in: `saisi`, as it is, when it names an existing folder (a
// link to one counts), else `parDefaut`.
std::string DossierDeDepartDuChoix(const std::string& saisi, const std::string& parDefaut);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_
