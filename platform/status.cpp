// The reasons users read, for every system: the only place where a failure becomes French text.
#include <string>

#include "platform/status.h"

namespace quernel::platform {

namespace {

// Turns a system-error kind into its French phrase; nullptr means this kind has no phrase, and
// Reason then falls through to the copy refusal or to the numbered code.
const char* KindText(ErrorKind kind) {
  switch (kind) {
    // kNone gives no text so that a copy's own refusal can speak, and kOther gives none so that
    // the system's number is shown instead.
    case ErrorKind::kNone:
    case ErrorKind::kOther:
      return nullptr;
    case ErrorKind::kDiskFull:
      return "disque plein";
    case ErrorKind::kReadOnlyFile:
      return "fichier en lecture seule";
    case ErrorKind::kReadOnlyMedia:
      return "support en lecture seule";
    case ErrorKind::kAccessDenied:
      return "accès refusé";
    case ErrorKind::kNotFound:
      return "introuvable";
    case ErrorKind::kExists:
      return "existe déjà";
    case ErrorKind::kIsFolder:
      return "c'est un dossier";
    case ErrorKind::kNotEmpty:
      return "dossier non vide";
    case ErrorKind::kInUse:
      return "fichier utilisé par un autre programme";
    case ErrorKind::kNameTooLong:
      return "nom trop long";
    case ErrorKind::kTooManyOpen:
      return "trop de fichiers ouverts";
    case ErrorKind::kInputOutput:
      return "erreur d'entrée-sortie du disque";
    case ErrorKind::kInvalidName:
      return "nom invalide";
    case ErrorKind::kIsLink:
      return "c'est un lien";
    case ErrorKind::kIsRoot:
      return "racine du système de fichiers";
    case ErrorKind::kNotOnDisk:
      return "contenu de la copie non confirmé sur le disque";
    case ErrorKind::kInterrupted:
      return "interrompu";
    case ErrorKind::kNoTrash:
      return "aucune corbeille utilisable sur ce système de fichiers";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; nullptr sends Reason
  // on to its next source.
  return nullptr;
}

// Turns a copy's own refusal into French text; kOk gives nullptr, which is the case for every
// failure built with CopyStatus::kOk, as Refused always is.
const char* RefusalText(CopyStatus refusal) {
  switch (refusal) {
    case CopyStatus::kOk:
      return nullptr;
    case CopyStatus::kNoDestFolder:
      return "dossier de destination inaccessible";
    case CopyStatus::kDestIsFolder:
      return "la cible est un dossier";
    case CopyStatus::kDestReadOnly:
      return "fichier en lecture seule";
    case CopyStatus::kSourceMissing:
      return "source introuvable";
    case CopyStatus::kSourceNotFile:
      return "la source n'est pas un fichier ordinaire";
    case CopyStatus::kSourceChanged:
      return "la source a changé pendant la copie";
    case CopyStatus::kSourceReplaced:
      return "la source a été remplacée depuis le listage";
    case CopyStatus::kTempFailed:
      return "la copie n'a pas pu être créée";
    case CopyStatus::kWriteFailed:
      return "échec de la lecture ou de l'écriture";
    case CopyStatus::kTimeFailed:
      return "la date de la copie n'a pas pu être écrite";
    case CopyStatus::kRenameFailed:
      return "la copie n'a pas pu prendre son nom";
    case CopyStatus::kInterrupted:
      return "copie interrompue";
  }
  return nullptr;
}

}  // namespace

std::string Status::Reason() const {
  // A success has an empty reason, whatever its other fields hold.
  if (ok()) return "";
  // The system's word is the more precise: a copy that could not write says why it could not.
  if (const char* t = KindText(kind_)) return t;
  if (const char* t = RefusalText(refusal_)) return t;
  // A failure with no kind text and no refusal but a code, for instance 5, reads "erreur du
  // système n° 5".
  if (code_ != 0) return "erreur du système n° " + std::to_string(code_);
  // Only a failure with no kind text, no refusal and code 0 lands here, as Refused with
  // ErrorKind::kOther would.
  return "échec";
}

}  // namespace quernel::platform
