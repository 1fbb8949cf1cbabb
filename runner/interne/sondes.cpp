// The file-system probes of the check.
#include "runner/interne/sondes.h"

#include "fileops/selection.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "platform/paths.h"

namespace quernel::verification {

// Strictly below: equal texts fail on size. The byte after the prefix must be a delimiter, so
// "/home/ab" is not below "/home/a", unless `dossier` already ends with one, as "/" does.
bool SousLeChemin(const std::string& dedans, const std::string& dossier) {
  if (dedans.size() <= dossier.size() || !dedans.starts_with(dossier)) return false;
  return dossier.back() == platform::kPathDelim || dedans[dossier.size()] == platform::kPathDelim;
}

bool MemeDossier(const std::string& a, const std::string& b) {
  const platform::Folder dossierA = platform::Folder::Open(a);
  if (!dossierA.ok()) return false;
  const platform::Folder dossierB = platform::Folder::Open(b);
  return dossierB.ok() && dossierA.StatSelf().SameObject(dossierB.StatSelf());
}

// The texts are tried first; otherwise each folder above `dedans`, up to and including the root,
// is opened and compared by identity with `dossier`; `dedans` itself is never compared, so the
// relation stays strict.
bool EstDans(const std::string& dedans, const std::string& dossier) {
  if (!platform::IsAbsolutePath(dedans)) return false;
  std::string d = platform::TidyPath(dedans);
  if (SousLeChemin(d, platform::TidyPath(dossier))) return true;
  const platform::Folder cible = platform::Folder::Open(dossier);
  if (!cible.ok()) return false;
  const platform::FileStat identite = cible.StatSelf();
  while (!platform::IsRootPath(d)) {
    d = platform::ContainingFolder(d);
    const platform::Folder parent = platform::Folder::Open(d);
    if (parent.ok() && parent.StatSelf().SameObject(identite)) return true;
  }
  return false;
}

bool EstRacineDuSysteme(const std::string& chemin) {
  return platform::IsRootPath(chemin) || EstRacine(platform::RealFileSystem(), chemin);
}

}  // namespace quernel::verification
