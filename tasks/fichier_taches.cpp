/*
 * Opens the file through the textio/esd reading channel and appends each line read to the caller's
 * vector. The results of opening and closing tell whether the file was found and whether it was
 * read whole.
 */
#include "tasks/fichier_taches.h"

#include "textio/esd.h"

namespace quernel {

LectureTaches LisFichierDeTaches(const std::string& nom, std::vector<std::string>& lignes) {
  if (!OuvreLect(nom)) return LectureTaches::Introuvable;
  std::string ligne;
  while (LisStr(ligne)) lignes.push_back(ligne);
  // Lines appended before a failed close stay in `lignes`.
  return FermeLect() ? LectureTaches::Lue : LectureTaches::ErreurLecture;
}

}  // namespace quernel
