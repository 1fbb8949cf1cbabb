#include "platform/text_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DeleteFile
#include <filesystem>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::ScopedTempDir;

const char* Nom(OpenStatus s) {
  switch (s) {
    case OpenStatus::kOk:
      return "kOk";
    case OpenStatus::kNotFound:
      return "kNotFound";
    case OpenStatus::kFolder:
      return "kFolder";
    case OpenStatus::kNotRegular:
      return "kNotRegular";
    case OpenStatus::kAccessDenied:
      return "kAccessDenied";
    case OpenStatus::kFailed:
      return "kFailed";
  }
  return "?";
}

#ifdef _WIN32

TEST(OpenStatusFromErrorTest, Table) {
  const struct {
    int error;
    OpenStatus status;
  } cas[] = {
      {ERROR_FILE_NOT_FOUND, OpenStatus::kNotFound},
      {ERROR_PATH_NOT_FOUND, OpenStatus::kNotFound},
      {ERROR_INVALID_NAME, OpenStatus::kNotFound},
      {ERROR_DIRECTORY, OpenStatus::kFolder},
      {ERROR_ACCESS_DENIED, OpenStatus::kAccessDenied},
      {ERROR_SHARING_VIOLATION, OpenStatus::kAccessDenied},
      {ERROR_PIPE_BUSY, OpenStatus::kNotRegular},
      {ERROR_TOO_MANY_OPEN_FILES, OpenStatus::kFailed},
      {ERROR_CRC, OpenStatus::kFailed},
  };
  for (const auto& c : cas) {
    EXPECT_STREQ(Nom(OpenStatusFromError(c.error)), Nom(c.status)) << c.error;
  }
}

TEST(ReadFileTest, OnlyARegularFileIsOpened) {
  ScopedTempDir dir;
  const std::string fichier = dir.WriteFile("t.txt", "abc");
  const struct {
    std::string chemin;
    OpenStatus status;
  } cas[] = {
      {fichier, OpenStatus::kOk},
      {dir.Path("absent.txt"), OpenStatus::kNotFound},
      {fichier + "\\x", OpenStatus::kNotFound},  // a file in the way of a folder
      {"", OpenStatus::kNotFound},
      {dir.path(), OpenStatus::kFolder},
      {"NUL", OpenStatus::kNotRegular},  // a device: its reads would never mean a file
  };
  for (const auto& c : cas) {
    ReadFile f;
    EXPECT_STREQ(Nom(f.Open(c.chemin)), Nom(c.status)) << c.chemin;
    EXPECT_EQ(f.IsOpen(), c.status == OpenStatus::kOk) << c.chemin;
  }
  ReadFile f;
  ASSERT_EQ(f.Open(fichier), OpenStatus::kOk);
  char tampon[16];
  EXPECT_EQ(f.Read(tampon, sizeof tampon), 3);
  EXPECT_EQ(std::string(tampon, 3), "abc");
}

// Another program holding the file without letting it be read: access refused, whoever we are.
TEST(ReadFileTest, AccessRefusedByAnotherHolder) {
  ScopedTempDir dir;
  const std::string fichier = dir.WriteFile("verrou.txt", "x");
  const HANDLE h = CreateFileW(
      std::filesystem::path(std::u8string(fichier.begin(), fichier.end())).wstring().c_str(),
      GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ReadFile f;
  EXPECT_STREQ(Nom(f.Open(fichier)), "kAccessDenied");
  CloseHandle(h);
  EXPECT_FALSE(f.IsOpen());
}

#else

TEST(OpenStatusFromErrorTest, Table) {
  const struct {
    int error;
    OpenStatus status;
  } cas[] = {
      {ENOENT, OpenStatus::kNotFound},     {ENOTDIR, OpenStatus::kNotFound},
      {EISDIR, OpenStatus::kFolder},       {EACCES, OpenStatus::kAccessDenied},
      {EPERM, OpenStatus::kAccessDenied},  {ENXIO, OpenStatus::kNotRegular},
      {ENODEV, OpenStatus::kNotRegular},   {ELOOP, OpenStatus::kFailed},
      {EMFILE, OpenStatus::kFailed},       {EIO, OpenStatus::kFailed},
      {ENAMETOOLONG, OpenStatus::kFailed},
  };
  for (const auto& c : cas) {
    EXPECT_STREQ(Nom(OpenStatusFromError(c.error)), Nom(c.status)) << std::strerror(c.error);
  }
}

// Kills the test if an open blocks, instead of letting it hang until the runner's time limit.
class LimiteDeTemps {
 public:
  LimiteDeTemps() { alarm(20); }
  ~LimiteDeTemps() { alarm(0); }
};

TEST(ReadFileTest, OnlyARegularFileIsOpened) {
  ScopedTempDir dir;
  const std::string fichier = dir.WriteFile("t.txt", "abc");
  const std::string fifo = dir.Path("tube");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = dir.Path("prise");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof adresse.sun_path);
  std::strcpy(adresse.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  const std::string boucle = dir.Path("boucle");
  QUERNEL_MAKE_LINK(boucle, boucle);

  const struct {
    std::string chemin;
    OpenStatus status;
  } cas[] = {
      {fichier, OpenStatus::kOk},
      {dir.Path("absent.txt"), OpenStatus::kNotFound},
      {fichier + "/x", OpenStatus::kNotFound},  // a file in the way of a folder
      {"", OpenStatus::kNotFound},
      {dir.path(), OpenStatus::kFolder},
      {fifo, OpenStatus::kNotRegular},  // no writer: refused at once
      {socketPath, OpenStatus::kNotRegular},
      {"/dev/zero", OpenStatus::kNotRegular},
      {"/dev/null", OpenStatus::kNotRegular},
      {boucle, OpenStatus::kFailed},
  };
  LimiteDeTemps limite;
  for (const auto& c : cas) {
    ReadFile f;
    EXPECT_STREQ(Nom(f.Open(c.chemin)), Nom(c.status)) << c.chemin;
    EXPECT_EQ(f.IsOpen(), c.status == OpenStatus::kOk) << c.chemin;
  }
  close(sock);

  // The file opened is read as usual.
  ReadFile f;
  ASSERT_EQ(f.Open(fichier), OpenStatus::kOk);
  char tampon[16];
  EXPECT_EQ(f.Read(tampon, sizeof tampon), 3);
  EXPECT_EQ(std::string(tampon, 3), "abc");
}

TEST(ReadFileTest, AccessRefusedByPermissions) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads a file whatever its permission bits say; "
                    "OpenStatusFromErrorTest covers EACCES";
  }
  ScopedTempDir dir;
  const std::string fichier = dir.WriteFile("secret.txt", "x");
  ASSERT_EQ(chmod(fichier.c_str(), 0), 0);
  ReadFile f;
  EXPECT_STREQ(Nom(f.Open(fichier)), "kAccessDenied");
  EXPECT_FALSE(f.IsOpen());
}

#endif  // _WIN32

// A run killed while it wrote its report left the file under a hidden name: the next report
// written there takes it away, and the report itself is whole.
TEST(WriteFileAtomicallyTest, LeftoverOfAKilledWriterGoes) {
  ScopedTempDir t;
  const std::string reste = t.WriteFile(".quernel-tmp-4242-1-abc", "moitié d'un rapport");
  const std::string autre = t.WriteFile(".cache", "à l'utilisateur");
  ASSERT_TRUE(WriteFileAtomically(t.Path("rapport.txt"), "Tâche 1"));
  EXPECT_EQ(test::ReadFileBytes(t.Path("rapport.txt")), "Tâche 1");
  EXPECT_FALSE(test::Exists(reste));
  EXPECT_TRUE(test::Exists(autre));
  EXPECT_TRUE(test::CopyLeftovers(t.path()).empty());
}

// Records the steps of a replacement in order, and refuses the one it is told to.
class RecordedSteps : public ReplaceSteps {
 public:
  bool Make(ReplaceStep step, const std::function<bool()>& make) override {
    made.push_back(step);
    return step != refused && make();
  }
  std::vector<ReplaceStep> made;
  std::optional<ReplaceStep> refused;
};

// What a replacement must make, in this order: the content reaches the disk before it takes the
// name, and (on POSIX) the folder holding the new name reaches the disk after it. On Windows the
// rename itself is written through.
const std::vector<ReplaceStep> kDurableSteps = {
    ReplaceStep::kWrite,
    ReplaceStep::kSyncContent,
    ReplaceStep::kName,
#ifndef _WIN32
    ReplaceStep::kSyncFolder,
#endif
};

TEST(WriteFileAtomicallyTest, ContentThenNameThenFolderReachTheDisk) {
  ScopedTempDir t;
  const std::string existant = t.WriteFile("rapport.txt", "ancien");
  for (const std::string& f : {existant, t.Path("nouveau.txt")}) {
    RecordedSteps steps;
    EXPECT_TRUE(WriteFileAtomically(f, "Tâche 1", steps)) << f;
    EXPECT_EQ(steps.made, kDurableSteps) << f;
    EXPECT_EQ(test::ReadFileBytes(f), "Tâche 1") << f;
  }
}

// A step that fails stops the replacement there: before the name is taken the old file stays
// whole and nothing is left beside it; a folder that cannot be synced is said.
TEST(WriteFileAtomicallyTest, FailedStepStopsTheReplacement) {
  for (std::size_t i = 0; i < kDurableSteps.size(); ++i) {
    const ReplaceStep refused = kDurableSteps[i];
    SCOPED_TRACE(static_cast<int>(refused));
    ScopedTempDir t;
    const std::string f = t.WriteFile("rapport.txt", "ancien");
    RecordedSteps steps;
    steps.refused = refused;
    const WriteResult r = WriteFileAtomically(f, "neuf", steps);
    EXPECT_EQ(steps.made,
              std::vector<ReplaceStep>(kDurableSteps.begin(), kDurableSteps.begin() + i + 1));
    EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"rapport.txt"});
    if (refused == ReplaceStep::kSyncFolder) {
      EXPECT_EQ(r.status, WriteStatus::kNotSynced);
      EXPECT_EQ(test::ReadFileBytes(f), "neuf");
    } else {
      EXPECT_EQ(r.status, WriteStatus::kFailed);
      EXPECT_EQ(test::ReadFileBytes(f), "ancien");
    }
  }
}

#ifndef _WIN32
bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The user's own links keep working wherever they lead: a chain, a relative link through "..",
// a link standing for a folder of the path. The bytes land at the end; every link stays a link.
TEST(WriteFileAtomicallyTest, OwnLinksAreFollowed) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("cible.txt", "ancien");
  t.MakeDir("sous");
  ASSERT_EQ(symlink("../cible.txt", t.Path("sous/remonte").c_str()), 0);
  ASSERT_EQ(symlink("sous/remonte", t.Path("chaine.txt").c_str()), 0);
  ASSERT_EQ(symlink(t.Path("sous").c_str(), t.Path("vers-sous").c_str()), 0);
  ASSERT_EQ(symlink(t.Path("absent.txt").c_str(), t.Path("vers-absent").c_str()), 0);
  const struct {
    std::string chemin;
    std::string ecrit;  // where the bytes land
  } cas[] = {
      {t.Path("chaine.txt"), cible},
      {t.Path("vers-sous/remonte"), cible},
      {t.Path("vers-sous/r.txt"), t.Path("sous/r.txt")},
      {t.Path("vers-sous/../cible.txt"), cible},      // ".." from the folder the link led to
      {t.Path("vers-absent"), t.Path("absent.txt")},  // created where the link points
  };
  for (const auto& c : cas) {
    EXPECT_TRUE(WriteFileAtomically(c.chemin, c.chemin)) << c.chemin;
    EXPECT_EQ(test::ReadFileBytes(c.ecrit), c.chemin);
  }
  for (const char* lien : {"sous/remonte", "chaine.txt", "vers-sous", "vers-absent"}) {
    EXPECT_TRUE(IsLink(t.Path(lien))) << lien;
  }
}

// The user who may give a link away to another one (lchown): only root can, as CI runs.
constexpr uid_t kAutre = 65534;
bool DonneALAutre(const std::string& chemin) {
  return lchown(chemin.c_str(), kAutre, static_cast<gid_t>(-1)) == 0;
}
#define QUERNEL_NEEDS_ROOT()                                                     \
  do {                                                                           \
    if (geteuid() != 0) {                                                        \
      GTEST_SKIP() << "only root can give a link to another user (lchown) here"; \
    }                                                                            \
  } while (0)

// Someone plants, in a folder that everyone may write to, a link named as the report and
// pointing at a file of the user's: the link is followed only where the system's own protection
// of such folders would follow it.
TEST(WriteFileAtomicallyTest, FollowsALinkOnlyWhereTheSystemWould) {
  QUERNEL_NEEDS_ROOT();
  const struct {
    const char* nom;
    mode_t dossier;     // the permission bits of the link's folder
    bool dossierAutre;  // the folder belongs to the other user
    bool lienAutre;     // the link belongs to the other user
    bool suivi;
  } cas[] = {
      {"planted in a sticky folder anyone may write to", 01777, false, true, false},
      {"planted by the owner of that folder", 01777, true, true, true},
      {"planted in a folder that is not sticky", 0777, false, true, true},
      {"planted in a sticky folder only its owner writes to", 01755, false, true, true},
      {"the user's own link in a sticky folder", 01777, false, false, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ScopedTempDir t;
    const std::string cible = t.WriteFile("cible.txt", "à protéger");
    const std::string partage = t.MakeDir("partage");
    ASSERT_EQ(chmod(partage.c_str(), c.dossier), 0);
    const std::string lien = t.Path("partage/rapport.txt");
    ASSERT_EQ(symlink(cible.c_str(), lien.c_str()), 0);
    if (c.lienAutre) {
      ASSERT_TRUE(DonneALAutre(lien));
    }
    if (c.dossierAutre) {
      ASSERT_TRUE(DonneALAutre(partage));
    }

    const std::vector<std::string> avant = test::ListTree(t.path());

    const WriteResult r = WriteFileAtomically(lien, "Tâche 1");
    if (c.suivi) {
      EXPECT_EQ(r.status, WriteStatus::kOk);
      EXPECT_EQ(test::ReadFileBytes(cible), "Tâche 1");
    } else {
      EXPECT_EQ(r.status, WriteStatus::kLinkRefused);
      EXPECT_EQ(r.link, lien);
      EXPECT_EQ(test::ReadFileBytes(cible), "à protéger");
    }
    EXPECT_TRUE(IsLink(lien));
    EXPECT_EQ(test::ListTree(t.path()), avant);
  }
}

// Every link on the way is held to the rule, not only the report's own name: a link of the
// user's that leads to a planted one, a planted link standing for a folder of the path, a planted
// link to a file not there yet. Nothing is written anywhere.
TEST(WriteFileAtomicallyTest, EveryLinkOnTheWayIsHeldToTheRule) {
  QUERNEL_NEEDS_ROOT();
  ScopedTempDir t;
  const std::string cible = t.WriteFile("cible.txt", "à protéger");
  const std::string dossier = t.MakeDir("dossier");
  const std::string partage = t.MakeDir("partage");
  ASSERT_EQ(chmod(partage.c_str(), 01777), 0);
  const struct {
    const char* lien;
    std::string vers;
  } plantes[] = {
      {"partage/vers-cible", cible},
      {"partage/vers-dossier", dossier},
      {"partage/vers-absent", t.Path("absent.txt")},
  };
  for (const auto& p : plantes) {
    ASSERT_EQ(symlink(p.vers.c_str(), t.Path(p.lien).c_str()), 0);
    ASSERT_TRUE(DonneALAutre(t.Path(p.lien)));
  }
  ASSERT_EQ(symlink("partage/vers-cible", t.Path("mien.txt").c_str()), 0);
  ASSERT_EQ(symlink(t.Path("mien.txt").c_str(), t.Path("mien-du-mien.txt").c_str()), 0);
  const std::vector<std::string> avant = test::ListTree(t.path());

  const struct {
    std::string chemin;
    std::string refuse;  // the link named as refused
  } cas[] = {
      {t.Path("mien.txt"), t.Path("partage/vers-cible")},
      {t.Path("mien-du-mien.txt"), t.Path("partage/vers-cible")},
      {t.Path("partage/vers-dossier/rapport.txt"), t.Path("partage/vers-dossier")},
      {t.Path("partage/vers-absent"), t.Path("partage/vers-absent")},
  };
  for (const auto& c : cas) {
    const WriteResult r = WriteFileAtomically(c.chemin, "Tâche 1");
    EXPECT_EQ(r.status, WriteStatus::kLinkRefused) << c.chemin;
    EXPECT_EQ(r.link, c.refuse) << c.chemin;
  }
  EXPECT_EQ(test::ReadFileBytes(cible), "à protéger");
  EXPECT_EQ(test::ListTree(t.path()), avant);
}
#endif  // links given to another user: POSIX

}  // namespace
}  // namespace quernel::platform
