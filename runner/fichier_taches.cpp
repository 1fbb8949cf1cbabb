/*
 * Reads a task file through the shared reading channel (OuvreLect, LisStr, FermeLect) and turns
 * the outcome into a LectureTaches value. MessageLecture phrases that value as one French line for
 * either interface.
 */
#include "runner/fichier_taches.h"

#include "platform/text_file.h"
#include "tasks/messages.h"
#include "textio/esd.h"

namespace quernel {

LectureTaches LisFichierDeTaches(const std::string& nom, std::vector<std::string>& lignes) {
  platform::OpenStatus cause = platform::OpenStatus::kOk;
  if (!OuvreLect(nom, &cause)) {
    switch (cause) {
      // OuvreLect failing while the cause is still kOk means the file opened but its first read
      // failed.
      case platform::OpenStatus::kOk:  // opened, but the first read failed
        return LectureTaches::ErreurLecture;
      case platform::OpenStatus::kNotFound:
        return LectureTaches::Introuvable;
      case platform::OpenStatus::kFolder:
        return LectureTaches::Dossier;
      case platform::OpenStatus::kNotRegular:
        return LectureTaches::PasUnFichier;
      case platform::OpenStatus::kAccessDenied:
        return LectureTaches::AccesRefuse;
      // kFailed leaves the switch and, like any value not listed, ends as OuvertureImpossible.
      case platform::OpenStatus::kFailed:
        break;
    }
    return LectureTaches::OuvertureImpossible;
  }
  std::string ligne;
  while (LisStr(ligne)) lignes.push_back(ligne);
  // A failed close turns an otherwise complete read into ErreurLecture; the lines stay appended.
  return FermeLect() ? LectureTaches::Lue : LectureTaches::ErreurLecture;
}

std::string MessageLecture(LectureTaches lecture, const std::string& nom) {
  // A name holding a line break must not make the message two lines.
  const std::string n = Guillemets(nom);
  switch (lecture) {
    case LectureTaches::Lue:
      return "Le fichier " + n + " a été lu et chargé dans la \"Liste des tâches\".";
    case LectureTaches::Introuvable:
      return "Erreur: le fichier " + n + " n'a pas été trouvé.";
    case LectureTaches::Dossier:
      return "Erreur: " + n + " est un dossier, pas un fichier de tâches.";
    case LectureTaches::PasUnFichier:
      return "Erreur: " + n + " n'est pas un fichier ordinaire (tube, périphérique ou socket).";
    case LectureTaches::AccesRefuse:
      return "Erreur: l'accès au fichier " + n + " est refusé.";
    case LectureTaches::OuvertureImpossible:
      return "Erreur: le fichier " + n + " n'a pas pu être ouvert.";
    case LectureTaches::ErreurLecture:
      // ErreurLecture, and any value not listed, gets the generic reading-error message below.
      break;
  }
  return "Erreur à la lecture du fichier " + n + ".";
}

}  // namespace quernel
