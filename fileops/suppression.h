// File deletion: the files of a folder selected by filter and age, deleted one by one.
#ifndef QUERNEL_FILEOPS_SUPPRESSION_H_
#define QUERNEL_FILEOPS_SUPPRESSION_H_

#include <string>

#include "fileops/etapes.h"

namespace quernel {

// Deletes the listed files of `dossier` (and its subfolders when asked) that pass `filtre` and the
// age criterion `ageLim`, showing a running count and each failure in `sortie` and writing one
// report line per attempt. True when no deletion failed. Throws EMaskError for an invalid filter,
// after the counter line and before any file is touched. Refuses the root of the file system with
// its subfolders, touching nothing. Stops between two files once `ctx.arret` is set; every file
// deleted until then is reported.
[[nodiscard]] bool SupprimeFichiers(ContexteTache& ctx, const std::string& dossier,
                                    bool avecSousDossiers, const std::string& filtre,
                                    const std::string& ageLim);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_SUPPRESSION_H_
