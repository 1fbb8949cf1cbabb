#include "tasks/dossiers_travail.h"

#include "platform/dirs.h"
#include "platform/paths.h"

namespace quernel {

std::string DossierAppDataParDefaut() {
  const std::string donnees = platform::UserDataDir();
  if (donnees.empty()) return platform::ExecutableDir();
  const std::string dossier =
      platform::AppendPathDelim(platform::AppendPathDelim(donnees) + "quernel");
  // A fresh account may not have the data folder yet; a failure shows later as an unwritten report.
  platform::ForceDirectories(dossier);
  return dossier;
}

std::string DossierTaches() { return platform::ExecutableDir() + "Tâches"; }

void CreeDossiersDeTravail() {
  const std::string taches = DossierTaches();
  if (!platform::DirectoryExistsUTF8(taches)) platform::CreateDirUTF8(taches);
  const std::string favorites = platform::AppendPathDelim(taches) + "favorites";
  if (!platform::DirectoryExistsUTF8(favorites)) platform::CreateDirUTF8(favorites);
}

}  // namespace quernel
