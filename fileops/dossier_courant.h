// The preamble the copy, the deletion and the attribute step share before they act on a listed
// file: the open folder that holds it, reached from a root without following a link and kept for
// the files of the same folder that follow. Each thread of an operation holds its own.
#ifndef QUERNEL_FILEOPS_DOSSIER_COURANT_H_
#define QUERNEL_FILEOPS_DOSSIER_COURANT_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "fileops/selection.h"
#include "platform/folder.h"
#include "platform/tree.h"

namespace quernel {

class DossierCourant {
 public:
  // The folder below `racine` that holds the file `i` of `lf`, at the file's relative place
  // (the listing's folder, or the same place below a destination). Null when it cannot be reached
  // as it was listed: gone, or swapped for a link. `racine` must be the same at every call and
  // outlive this object. Valid until the next call.
  const platform::Folder* De(const ListeFichiers& lf, std::size_t i,
                             const platform::Folder& racine) {
    if (!curseur_) curseur_.emplace(racine);
    if (dossier_ != lf.NumeroDossier(i)) {
      dossier_ = lf.NumeroDossier(i);
      ouvert_ = curseur_->Reach(lf.DossierRelatif(i));
    }
    return ouvert_;
  }

 private:
  std::optional<platform::FolderCursor> curseur_;
  std::size_t dossier_ = SIZE_MAX;
  const platform::Folder* ouvert_ = nullptr;
};

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_DOSSIER_COURANT_H_
