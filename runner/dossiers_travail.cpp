#include "runner/dossiers_travail.h"

#include "platform/dirs.h"
#include "platform/paths.h"

namespace quernel {

std::string DossierAppDataParDefaut() {
  const std::string donnees = platform::UserDataDir();
  if (donnees.empty()) return platform::ExecutableDir();
  const std::string dossier =
      platform::AppendPathDelim(platform::AppendPathDelim(donnees) + "quernel");
  // A fresh account may not have the data folder yet; a failure shows later as an unwritten report.
  (void)platform::ForceDirectories(dossier);
  return dossier;
}

std::string DossierTaches(const std::string& dossierExe) {
  return platform::AppendPathDelim(dossierExe) + "Tâches";
}

std::string DossierTaches() { return DossierTaches(platform::ExecutableDir()); }

std::string DossierFavorites(const std::string& dossierExe) {
  return platform::AppendPathDelim(DossierTaches(dossierExe)) + "favorites";
}

std::string DossierFavorites() { return DossierFavorites(platform::ExecutableDir()); }

void CreeDossiersDeTravail(const std::string& dossierExe) {
  const std::string taches = DossierTaches(dossierExe);
  // A failure shows later, when a save or a favourite needs the folder.
  if (!platform::DirectoryExistsUTF8(taches)) (void)platform::CreateDirUTF8(taches);
  const std::string favorites = DossierFavorites(dossierExe);
  if (!platform::DirectoryExistsUTF8(favorites)) (void)platform::CreateDirUTF8(favorites);
}

void CreeDossiersDeTravail() { CreeDossiersDeTravail(platform::ExecutableDir()); }

}  // namespace quernel
