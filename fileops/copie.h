// The folder copy: copies the files of a folder that pass a filter and an age mode, mirroring the
// subfolders that hold them, and reports every action.
#ifndef QUERNEL_FILEOPS_COPIE_H_
#define QUERNEL_FILEOPS_COPIE_H_

#include <string>

#include "fileops/etapes.h"

namespace quernel {

// The text of `n` before its last path delimiter (platform::FolderPart).
std::string ExtraisDossier(const std::string& n);

// The rest of `filename` behind `baseDirectory` and the delimiter that follows it; the leading
// part is compared without regard to ASCII letter case and one trailing delimiter of the base is
// ignored. Empty when `filename` names the base itself; `filename` unchanged when it is not below.
std::string CreateRelativePath(const std::string& filename, const std::string& baseDirectory);

// Copies the files of `dSource` (and of its subfolders when asked) that pass `filtre` and the age
// criterion `depuisMinutes` into `dDest`, keeping their times; reports to `sortie` and the report
// channel. False when any selected file could not be copied. Throws EMaskError for an invalid
// filter, before any folder is created. Stops between two files once `ctx.arret` is set.
[[nodiscard]] bool CopieDossier(ContexteTache& ctx, const std::string& dSource,
                                bool avecSousDossiers, const std::string& filtre,
                                const std::string& depuisMinutes, const std::string& dDest);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_COPIE_H_
