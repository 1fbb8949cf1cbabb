// File deletion: the files of a folder selected by filter and age, deleted one by one.
#ifndef QUERNEL_FILEOPS_SUPPRESSION_H_
#define QUERNEL_FILEOPS_SUPPRESSION_H_

#include <string>

#include "tasks/sortie.h"

namespace quernel {

// Deletes the listed files of `dossier` (and its subfolders when asked) that pass `filtre` and the
// age criterion `ageLim`, showing a running count and each failure in `sortie` and writing one
// report line per attempt. True when no deletion failed. Throws EMaskError for an invalid filter,
// after the counter line and before any file is touched.
bool SupprimeFichiers(ListeSortie& sortie, Horloge& horloge, const std::string& dossier,
                      bool avecSousDossiers, const std::string& filtre, const std::string& ageLim);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_SUPPRESSION_H_
