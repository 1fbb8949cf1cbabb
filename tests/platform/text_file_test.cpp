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
#include <string>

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

}  // namespace
}  // namespace quernel::platform
