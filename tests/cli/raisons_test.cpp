// Why each failed file failed, on standard error: a full disk, a read-only target and a source
// that changed while it was copied give three different lines, where the output and the report
// say the same for all three.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_file_system.h"

namespace quernel::cli {
namespace {

using test::ScopedTempDir;

// Builds one CopieDossier task line from source to destination with mask *.*; the empty fields
// stay as they are.
std::string Copie(const std::string& source, const std::string& destination) {
  return "CopieDossier|" + source + "||*.*|TousAges|" + destination + "|";
}

struct Issue {
  int statut;
  std::string sortie;
  std::string erreurs;
};

// The report goes into the test's folder so no real user file is touched. fs is passed to Main
// unchanged; by default it is null.
Issue Lance(ScopedTempDir& dir, const std::string& taches, platform::FileSystem* fs = nullptr) {
  const std::string fichier = dir.WriteFile("taches.txt", taches);
  std::ostringstream out;
  std::ostringstream err;
  const int statut =
      Main({"run", "--report", dir.Path("rapport.txt"), fichier}, out, err, false, fs);
  return {statut, out.str(), err.str()};
}

// The destination file exists and is read-only, so the copy fails. The output gives the general
// line, standard error gives the reason, and the old content stays.
TEST(RaisonsSurLaSortieDErreur, UneCibleEnLectureSeule) {
  ScopedTempDir dir;
  const std::string a = dir.WriteFile("src/a.txt", "neuf");
  dir.WriteFile("dst/a.txt", "ancien");
  test::SetReadOnly(dir.Path("dst/a.txt"), true);
  const Issue r = Lance(dir, Copie(dir.Path("src"), dir.Path("dst")));
  EXPECT_EQ(r.statut, kTacheEchouee);
  EXPECT_NE(r.sortie.find("Erreur; le fichier \"" + a + "\" n'a pas été copié."), std::string::npos)
      << r.sortie;
  EXPECT_EQ(r.erreurs, a + " : fichier en lecture seule\n");
  EXPECT_EQ(test::ReadFileBytes(dir.Path("dst/a.txt")), "ancien");
}

TEST(RaisonsSurLaSortieDErreur, UneSourceQuiChangePendantLaCopie) {
#ifdef _WIN32
  GTEST_SKIP() << "the copy holds its source against writers there: no write can reach it mid-copy";
#endif
  ScopedTempDir dir;
  const std::string a = dir.WriteFile("src/a.txt", "première version");
  dir.WriteFile("dst/a.txt", "ancien");
  test::TestFileSystem fs;
  // Written to once its content went over: the copy matches neither version.
  fs.afterCopyContent = [&](const std::string&) {
    dir.WriteFile("src/a.txt", "seconde, plus longue");
  };
  const Issue r = Lance(dir, Copie(dir.Path("src"), dir.Path("dst")), &fs);
  EXPECT_EQ(r.statut, kTacheEchouee);
  EXPECT_EQ(r.erreurs, a + " : la source a changé pendant la copie\n");
  EXPECT_EQ(test::ReadFileBytes(dir.Path("dst/a.txt")), "ancien");
}

TEST(RaisonsSurLaSortieDErreur, UnDisquePlein) {
#ifdef _WIN32
  GTEST_SKIP() << "no small volume can be made here; the codes of a full disk are in status_test";
#else
  // The test is skipped unless it runs as root. Writing .garde first creates the plein folder that
  // the tmpfs is mounted on.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs takes root";
  ScopedTempDir dir;
  const std::string plein = dir.Path("plein");
  dir.WriteFile("plein/.garde");
  // 64 KiB: a 1 MiB source cannot fit.
  if (mount("tmpfs", plein.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here (a container without the right to mount)";
  }
  const std::string a = dir.WriteFile("src/gros.bin", std::string(1 << 20, 'x'));
  const Issue r = Lance(dir, Copie(dir.Path("src"), plein));
  std::vector<std::string> reste;
  // Unmounting comes before the assertions, so the small volume is gone even if an expectation
  // fails.
  const bool vide = ::umount(plein.c_str()) == 0;
  EXPECT_TRUE(vide);
  EXPECT_EQ(r.statut, kTacheEchouee);
  EXPECT_NE(r.sortie.find("Erreur; le fichier \"" + a + "\" n'a pas été copié."), std::string::npos)
      << r.sortie;
  EXPECT_EQ(r.erreurs, a + " : disque plein\n");
#endif
}

}  // namespace
}  // namespace quernel::cli
