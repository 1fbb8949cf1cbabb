// The reasons users read: the system's codes of each platform, and the copy's own refusals.
#include "platform/status.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#endif

#include <string>

namespace quernel::platform {
namespace {

// A success status carries no reason at all: Reason() gives the empty string, not a wording of its
// own.
TEST(Status, SuccessSaysNothing) {
  const Status s = Status::Ok();
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(s.Reason(), "");
}

// Several codes can share one reason, as ENOSPC and EDQUOT both read "disque plein". A code with
// no wording of its own falls back to "erreur du système n° " followed by its number, as
// ERROR_INVALID_FUNCTION (1) and EXDEV show.
TEST(Status, SystemCodes) {
  const struct {
    long code;
    std::string raison;
  } kCas[] = {
#ifdef _WIN32
      {ERROR_DISK_FULL, "disque plein"},
      {ERROR_HANDLE_DISK_FULL, "disque plein"},
      {ERROR_ACCESS_DENIED, "accès refusé"},
      {ERROR_FILE_NOT_FOUND, "introuvable"},
      {ERROR_PATH_NOT_FOUND, "introuvable"},
      {ERROR_WRITE_PROTECT, "support en lecture seule"},
      {ERROR_SHARING_VIOLATION, "fichier utilisé par un autre programme"},
      {ERROR_DIR_NOT_EMPTY, "dossier non vide"},
      {ERROR_ALREADY_EXISTS, "existe déjà"},
      {ERROR_INVALID_FUNCTION, "erreur du système n° 1"},
#else
      {ENOSPC, "disque plein"},
      {EDQUOT, "disque plein"},
      {EACCES, "accès refusé"},
      {EPERM, "accès refusé"},
      {ENOENT, "introuvable"},
      {EROFS, "support en lecture seule"},
      {EBUSY, "fichier utilisé par un autre programme"},
      {ENOTEMPTY, "dossier non vide"},
      {EEXIST, "existe déjà"},
      {EIO, "erreur d'entrée-sortie du disque"},
      {EXDEV, "erreur du système n° " + std::to_string(EXDEV)},
#endif
  };
  for (const auto& c : kCas) {
    // The operation and path are the same in every case, so each case also checks that SystemError
    // keeps the code, path and operation next to the reason.
    const Status s = SystemError(Operation::kDeleteFile, "/d/f", c.code);
    EXPECT_FALSE(s.ok()) << "code " << c.code;
    EXPECT_EQ(s.Reason(), c.raison) << "code " << c.code;
    EXPECT_EQ(s.code(), c.code);
    EXPECT_EQ(s.path(), "/d/f");
    EXPECT_EQ(s.operation(), Operation::kDeleteFile);
  }
}

// A copy that refused by itself says why in its own terms; where the system refused, the system's
// reason comes first.
TEST(Status, CopyRefusals) {
  // CopyRefused uses the copy's own wording. SystemError with a non-zero code gives the system's
  // reason over the CopyStatus: ENOSPC with kWriteFailed reads "disque plein". With code 0 it
  // falls back to the CopyStatus's wording: "échec de la lecture ou de l'écriture". Refused with
  // kReadOnlyFile shares its text with kDestReadOnly.
  const struct {
    Status statut;
    const char* raison;
  } kCas[] = {
      {Status::CopyRefused("a", CopyStatus::kSourceChanged), "la source a changé pendant la copie"},
      {Status::CopyRefused("a", CopyStatus::kDestReadOnly), "fichier en lecture seule"},
      {Status::CopyRefused("a", CopyStatus::kDestIsFolder), "la cible est un dossier"},
      {Status::CopyRefused("a", CopyStatus::kSourceReplaced),
       "la source a été remplacée depuis le listage"},
      {Status::CopyRefused("a", CopyStatus::kSourceNotFile),
       "la source n'est pas un fichier ordinaire"},
      {Status::CopyRefused("a", CopyStatus::kNoDestFolder), "dossier de destination inaccessible"},
#ifdef _WIN32
      {SystemError(Operation::kCopy, "a", ERROR_DISK_FULL, CopyStatus::kWriteFailed),
       "disque plein"},
#else
      {SystemError(Operation::kCopy, "a", ENOSPC, CopyStatus::kWriteFailed), "disque plein"},
      {SystemError(Operation::kCopy, "a", EACCES, CopyStatus::kTempFailed), "accès refusé"},
#endif
      {SystemError(Operation::kCopy, "a", 0, CopyStatus::kWriteFailed),
       "échec de la lecture ou de l'écriture"},
      {Status::Refused(Operation::kDeleteFile, "a", ErrorKind::kReadOnlyFile),
       "fichier en lecture seule"},
  };
  // Every case must be a failure; a mismatch names the expected reason, since the statuses
  // themselves do not print.
  for (const auto& c : kCas) {
    EXPECT_FALSE(c.statut.ok()) << c.raison;
    EXPECT_EQ(c.statut.Reason(), c.raison);
  }
}

}  // namespace
}  // namespace quernel::platform
