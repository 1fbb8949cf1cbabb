// Where the program keeps its files: the report folder and the task folders beside the executable.
#ifndef QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_
#define QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_

#include <string>

namespace quernel {

// The per-user folder of the report file, with a trailing delimiter: the user's data folder +
// "quernel", created with its missing parents (failure ignored); the executable's folder when the
// platform has no user data folder.
std::string DossierAppDataParDefaut();

// The folder "Tâches" in `dossierExe` (with or without trailing delimiter), or beside the running
// executable; no trailing delimiter.
std::string DossierTaches(const std::string& dossierExe);
std::string DossierTaches();

// The folder "Tâches/favorites" in `dossierExe`, or beside the running executable; no trailing
// delimiter.
std::string DossierFavorites(const std::string& dossierExe);
std::string DossierFavorites();

// Creates "Tâches" and "Tâches/favorites" in `dossierExe` (by default beside the executable) when
// missing, one level each; failures are ignored.
void CreeDossiersDeTravail(const std::string& dossierExe);
void CreeDossiersDeTravail();

}  // namespace quernel

#endif  // QUERNEL_RUNNER_DOSSIERS_TRAVAIL_H_
