#include "runner/dossiers_travail.h"

#include <string_view>
#include <utility>

#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/folder.h"
#include "platform/paths.h"

namespace quernel {
namespace {

constexpr const char* kTaches = "Tâches";

// `dossier` without its trailing delimiters (the root keeps its own).
std::string SansDelimiteurFinal(std::string dossier) {
  while (dossier.size() > 1 && platform::IsPathDelimiter(dossier.back())) dossier.pop_back();
  return dossier;
}

std::string ACoteDeLExecutable(const std::string& dossierExe) {
  return platform::AppendPathDelim(dossierExe) + kTaches;
}

}  // namespace

std::string DossierAppDataParDefaut() {
  const std::string donnees = platform::UserDataDir();
  if (donnees.empty()) return platform::ExecutableDir();
  std::string dossier = platform::AppendPathDelim(platform::AppendPathDelim(donnees) + "quernel");
  // A fresh account may not have the data folder yet; a failure shows later as an unwritten report.
  (void)platform::ForceDirectories(dossier);
  return dossier;
}

bool ProgrammeInstalle(const std::string& dossierExe) {
  // Favourites kept beside an installed program would go with it when it is uninstalled.
  if (platform::FileExistsUTF8(platform::AppendPathDelim(dossierExe) + kDesinstalleur)) return true;
  const std::string bin = SansDelimiteurFinal(dossierExe);
  if (platform::NamePart(bin) != "bin") return false;
  return platform::FileExistsUTF8(platform::AppendPathDelim(platform::ContainingFolder(bin)) +
                                  "share/applications/quernel.desktop");
}

std::string DossierTachesUtilisateur(const std::string& dossierExe) {
  const std::string donnees = platform::UserDataDir();
  if (donnees.empty()) return ACoteDeLExecutable(dossierExe);
  return platform::AppendPathDelim(platform::AppendPathDelim(donnees) + "quernel") + kTaches;
}

std::string DossierTaches(const std::string& dossierExe) {
  if (ProgrammeInstalle(dossierExe)) return DossierTachesUtilisateur(dossierExe);
  std::string aCote = ACoteDeLExecutable(dossierExe);
  if (platform::DirectoryExistsUTF8(aCote)) return aCote;
  return DossierTachesUtilisateur(dossierExe);
}

std::string DossierTaches() { return DossierTaches(platform::ExecutableDir()); }

std::string DossierFavorites(const std::string& dossierExe) {
  return platform::AppendPathDelim(DossierTaches(dossierExe)) + "favorites";
}

std::string DossierFavorites() { return DossierFavorites(platform::ExecutableDir()); }

void CreeDossiersDeTravail(const std::string& dossierExe) {
  const std::string aCote = ACoteDeLExecutable(dossierExe);
  std::string taches = aCote;
  // The attempt decides, not the permission bits: an administrator may write anywhere, and a
  // read-only medium or a file named "Tâches" refuses everyone.
  const bool portable = !ProgrammeInstalle(dossierExe) &&
                        (platform::DirectoryExistsUTF8(aCote) || platform::CreateDirUTF8(aCote));
  if (!portable) {
    taches = DossierTachesUtilisateur(dossierExe);
    // The data folder of a fresh account may not exist yet.
    if (!platform::DirectoryExistsUTF8(taches)) (void)platform::ForceDirectories(taches);
  }
  const std::string favorites = platform::AppendPathDelim(taches) + "favorites";
  if (!platform::DirectoryExistsUTF8(favorites)) (void)platform::CreateDirUTF8(favorites);
}

void CreeDossiersDeTravail() { CreeDossiersDeTravail(platform::ExecutableDir()); }

std::vector<std::string> ListeDesFavoris(const std::string& dossierFavoris) {
  const platform::Folder dossier = platform::Folder::Open(dossierFavoris);
  std::vector<platform::DirEntry> entrees;
  // A listing that broke off shows what it read.
  (void)dossier.Read(entrees);
  std::vector<std::string> noms;
  for (platform::DirEntry& entree : entrees) {
    // Hidden files (a leading dot, as POSIX hides them) are not task files: a save's temporary
    // file is one, until it takes its name.
    if (entree.name.empty() || entree.name[0] == '.') continue;
    // A link counts by what it leads to: the user put it there to name a task file kept
    // elsewhere.
    const bool fichier = entree.type == platform::EntryType::Link
                             ? dossier.Stat(entree.name, true).isRegular
                             : entree.type == platform::EntryType::File;
    if (fichier) noms.push_back(std::move(entree.name));
  }
  return noms;
}

std::string DossierDeDepartDuChoix(const std::string& saisi, const std::string& parDefaut) {
  return !saisi.empty() && platform::DirectoryExistsUTF8(saisi) ? saisi : parDefaut;
}

}  // namespace quernel
