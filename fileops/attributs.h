// Read-only attribute removal: for one file, and for the files of a folder selected by filter.
#ifndef QUERNEL_FILEOPS_ATTRIBUTS_H_
#define QUERNEL_FILEOPS_ATTRIBUTS_H_

#include <string>

#include "fileops/etapes.h"

namespace quernel {

// Clears the read-only attribute of `nomFichier`, writing a report line when it changed it or
// failed to. True when the file is not read-only afterwards.
[[nodiscard]] bool OteAttributs(const std::string& nomFichier, CanalSortie& rapport = Canal2());

// OteAttributs for every listed file of `nomDossier` (and its subfolders when asked) that passes
// `filtre`, writing to the report channel of `ctx` (channel 2 without one). True when every call
// answered true, an empty list included. Throws EMaskError for an
// invalid filter before any attribute is read. The root of the file system with its subfolders is
// refused (false) before anything is touched. With a task context, it stops between two files once
// `ctx->arret` is set (false), and calls `ctx->apresListage`.
[[nodiscard]] bool EnleveAttributs(const std::string& nomDossier, bool aussiDansSousDossiers,
                                   const std::string& filtre, const ContexteTache* ctx = nullptr);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_ATTRIBUTS_H_
