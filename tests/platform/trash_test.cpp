// The freedesktop.org trash on real temporary trees. HOME and XDG_DATA_HOME point into the test's
// own folder: the user's trash is never touched. A second file system is a tmpfs the test mounts
// (as root), skipped with the reason where the machine refuses.
#include "platform/trash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::platform {
namespace {

using test::ScopedTempDir;
using test::VariableTemporaire;

// Reads the whole file as raw bytes; when the file cannot be opened the insertion writes nothing,
// so the result is an empty string rather than an error.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Uses lstat, so a link is not followed: a dangling link counts as present, and a link moved to
// the trash is seen as itself.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Sets access and modification time to the same instant without following a link; the ASSERT only
// leaves this helper, so the calling test goes on after a failure.
void SetTime(const std::string& path, time_t seconds, long nanoseconds) {
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A tree of the test's own, with the home and its data folder inside it.
class TrashTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: tmp must come first so home can be made inside it, and
  // HOME and XDG_DATA_HOME are set before any Trash is built; on destruction the variables are
  // restored before tmp is removed.
  ScopedTempDir tmp;
  std::string home = tmp.MakeDir("maison");
  VariableTemporaire homeVar{"HOME", home};
  VariableTemporaire dataVar{"XDG_DATA_HOME", home + "/données"};
  // Where the home trash is expected: under XDG_DATA_HOME, not under HOME itself.
  std::string trash = home + "/données/Trash";

  // Splits at the last '/': "/t/d/a.txt" opens folder "/t/d" and sends name "a.txt", with the full
  // path passed along for the info file. Callers always pass absolute paths.
  Status SendPath(Trash& t, const std::string& path, TrashedFile* out = nullptr) {
    const Folder dir = Folder::Open(path.substr(0, path.rfind('/')));
    return t.Send(dir, path.substr(path.rfind('/') + 1), path, out);
  }
};

TEST_F(TrashTest, HomeTrashTakesTheFileWithItsInfo) {
  const std::string f = tmp.WriteFile("d/un été %.txt", "contenu");
  Trash t;
  TrashedFile out;
  ASSERT_TRUE(SendPath(t, f, &out).ok());
  EXPECT_FALSE(Exists(f));
  EXPECT_EQ(out.original, f);
  EXPECT_EQ(out.trash, trash);
  EXPECT_EQ(out.trashPath, trash + "/files/un été %.txt");
  EXPECT_EQ(Read(out.trashPath), "contenu");
  const std::string info = Read(trash + "/info/un été %.txt.trashinfo");
  // The path whole and percent-encoded, every byte but the unreserved ones and '/'.
  std::string encoded;
  // Builds the expected Path value: 'é' (UTF-8 bytes C3 A9) becomes "%C3%A9", a space "%20" and
  // '%' itself "%25", as the literal check below spells out.
  for (const char c : f) {
    const auto u = static_cast<unsigned char>(c);
    if (isalnum(u) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      // Room for '%', two hex digits and the terminating NUL.
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", u);
      encoded += hex;
    }
  }
  EXPECT_NE(info.find("[Trash Info]\nPath=" + encoded + "\nDeletionDate="), std::string::npos)
      << info;
  EXPECT_NE(info.find("%C3%A9t%C3%A9%20%25.txt"), std::string::npos) << info;
  const std::size_t d = info.find("DeletionDate=");
  ASSERT_NE(d, std::string::npos);
  // "DeletionDate=" is 13 characters long; the next 19 should read YYYY-MM-DDTHH:MM:SS, with '-'
  // at 4, 'T' at 10 and ':' at 16.
  const std::string date = info.substr(d + 13, 19);
  EXPECT_EQ(date.size(), 19u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[10], 'T');
  EXPECT_EQ(date[16], ':');
  // The trash is its owner's alone.
  struct stat st;
  ASSERT_EQ(stat((trash + "/files").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, NamesThatClashTakeTheNextNumber) {
  // Another program left an info file of that name: its name stays taken.
  tmp.WriteFile("maison/données/Trash/info/a.txt.trashinfo", "[Trash Info]\n");
  // Expected numbering: the stray info file takes "a.txt", so x/a.txt gets a.2.txt, y/a.txt
  // a.3.txt and z/a.txt a.4.txt; a name without an extension gets its number at the end, so the
  // second "sans" becomes sans.2.
  const std::vector<std::string> files = {
      tmp.WriteFile("x/a.txt", "1"), tmp.WriteFile("y/a.txt", "2"), tmp.WriteFile("z/a.txt", "3"),
      tmp.WriteFile("z/sans", "4"), tmp.WriteFile("x/sans", "5")};
  Trash t;
  std::vector<std::string> where;
  for (const std::string& f : files) {
    TrashedFile out;
    ASSERT_TRUE(SendPath(t, f, &out).ok()) << f;
    where.push_back(out.trashPath.substr(trash.size()));
    // The 7 extra characters skip "/files/", leaving the name in the trash, whose info file must
    // sit beside it.
    EXPECT_TRUE(Exists(trash + "/info/" + out.trashPath.substr(trash.size() + 7) + ".trashinfo"));
  }
  EXPECT_EQ(where, (std::vector<std::string>{"/files/a.2.txt", "/files/a.3.txt", "/files/a.4.txt",
                                             "/files/sans", "/files/sans.2"}));
  EXPECT_EQ(Read(trash + "/files/a.3.txt"), "2");
  // A file in files/ whose info is missing keeps its name too.
  tmp.WriteFile("maison/données/Trash/files/b", "orphelin");
  TrashedFile out;
  // b.2 is taken because files/b exists, although no info file names it; the orphan is left as it
  // was and no b.trashinfo is made.
  ASSERT_TRUE(SendPath(t, tmp.WriteFile("b", "nouveau"), &out).ok());
  EXPECT_EQ(out.trashPath, trash + "/files/b.2");
  EXPECT_EQ(Read(trash + "/files/b"), "orphelin");
  EXPECT_FALSE(Exists(trash + "/info/b.trashinfo"));
}

TEST_F(TrashTest, ALinkGoesItselfAndItsTargetStays) {
  const std::string target = tmp.WriteFile("dehors/cible.txt", "à garder");
  tmp.MakeDir("arbre");
  const std::string link = tmp.Path("arbre/lien");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  Trash t;
  TrashedFile out;
  ASSERT_TRUE(SendPath(t, link, &out).ok());
  EXPECT_FALSE(Exists(link));
  EXPECT_EQ(Read(target), "à garder");
  struct stat st;
  ASSERT_EQ(lstat(out.trashPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Each refusal has its own kind, and in each case the file stays where it was.
TEST_F(TrashTest, RefusalsLeaveTheFileWhereItIs) {
  const std::string readOnly = tmp.WriteFile("d/lecture-seule", "x");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const std::string folder = tmp.MakeDir("d/dossier");
  Trash t;
  const Status s = SendPath(t, readOnly);
  EXPECT_EQ(s.kind(), ErrorKind::kReadOnlyFile);
  EXPECT_TRUE(Exists(readOnly));
  EXPECT_EQ(SendPath(t, folder).kind(), ErrorKind::kIsFolder);
  EXPECT_TRUE(Exists(folder));
  EXPECT_EQ(SendPath(t, tmp.Path("d/absent")).kind(), ErrorKind::kNotFound);
}

TEST_F(TrashTest, RoundTripGivesBackContentAndTimes) {
  using namespace std::string_literals;
  struct Cas {
    const char* relative;
    std::string content;
    time_t seconds;
    long nanoseconds;
  };
  // Edge values: nanoseconds 0 and 999999999, content with a NUL byte (kept by the s literal),
  // empty content, and a folder name with a space.
  const Cas cas[] = {{"r/a.txt", "premier", 1000000000, 123456789},
                     {"r/sous/b.bin", "\x01\x02\x00\xff"s, 1500000000, 0},
                     {"r/sous/plus bas/c", "", 86400, 999999999}};
  Trash t;
  std::vector<TrashedFile> sent;
  for (const Cas& c : cas) {
    const std::string f = tmp.WriteFile(c.relative, c.content);
    SetTime(f, c.seconds, c.nanoseconds);
    TrashedFile out;
    ASSERT_TRUE(SendPath(t, f, &out).ok()) << f;
    sent.push_back(out);
  }
  // The folders went too: undo makes them again.
  ASSERT_EQ(system(("rm -rf -- '" + tmp.Path("r") + "'").c_str()), 0);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // Restores in send order, then checks content, times to the nanosecond, and that both the
    // trashed file and its info file are gone.
    ASSERT_TRUE(RestoreFromTrash(sent[i]).ok()) << sent[i].original;
    EXPECT_EQ(Read(sent[i].original), cas[i].content) << sent[i].original;
    struct stat st;
    ASSERT_EQ(stat(sent[i].original.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, cas[i].seconds) << sent[i].original;
    EXPECT_EQ(st.st_mtim.tv_nsec, cas[i].nanoseconds) << sent[i].original;
    EXPECT_FALSE(Exists(sent[i].trashPath));
    EXPECT_FALSE(
        Exists(trash + "/info/" + sent[i].trashPath.substr(trash.size() + 7) + ".trashinfo"));
  }
}

TEST_F(TrashTest, RestoreRefusesWhereAFileNowStands) {
  const std::string f = tmp.WriteFile("p/a.txt", "ancien");
  Trash t;
  TrashedFile out;
  ASSERT_TRUE(SendPath(t, f, &out).ok());
  tmp.WriteFile("p/a.txt", "nouveau");
  // Refuses with kExists and leaves both the new file and the trashed copy untouched.
  const Status s = RestoreFromTrash(out);
  EXPECT_EQ(s.kind(), ErrorKind::kExists);
  EXPECT_EQ(Read(f), "nouveau");
  EXPECT_EQ(Read(out.trashPath), "ancien");
  // Once the place is free, it goes back; a second time it is no longer in the trash.
  ASSERT_EQ(unlink(f.c_str()), 0);
  EXPECT_TRUE(RestoreFromTrash(out).ok());
  EXPECT_EQ(Read(f), "ancien");
  // The first successful restore took the entry out of the trash, so a second one finds nothing.
  EXPECT_EQ(RestoreFromTrash(out).kind(), ErrorKind::kNotFound);
}

// A tmpfs mounted inside the test's folder: another file system than the home's.
class OtherMountTest : public TrashTest {
 protected:
  void SetUp() override {
    mnt = tmp.MakeDir("montage");
    // A 4 MiB tmpfs; without permission to mount, the test is skipped with the reason.
    if (mount("quernel-test", mnt.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here (" << strerror(errno)
                   << "): the trash of another file system is not shown";
    }
    // Records the mount so TearDown detaches only what SetUp mounted; MNT_DETACH unmounts even if
    // something still holds it.
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(mnt.c_str(), MNT_DETACH);
  }
  std::string mnt;
  bool mounted = false;
  std::string uid = std::to_string(geteuid());
};

TEST_F(OtherMountTest, TopDirectoryTrashes) {
  struct Cas {
    const char* setup;  // what stands at $topdir/.Trash before
    std::string expected;
  };
  // A per-user folder inside a shared sticky .Trash, or else the user's own .Trash-$uid at the top
  // of the mount.
  const std::string shared = "/.Trash/" + std::to_string(geteuid());
  const std::string own = "/.Trash-" + std::to_string(geteuid());
  // Only a real sticky .Trash is used; an absent one, one that is not sticky, or a link all lead
  // to the user's own trash.
  const Cas cas[] = {{"sticky", shared}, {"none", own}, {"not-sticky", own}, {"link", own}};
  for (const Cas& c : cas) {
    // Empties the mount between cases; ".T*" is listed because "*" skips names that begin with a
    // dot.
    ASSERT_EQ(system(("rm -rf -- '" + mnt + "'/* '" + mnt + "'/.T*").c_str()), 0);
    const std::string setup = c.setup;
    if (setup == "sticky") {
      ASSERT_EQ(mkdir((mnt + "/.Trash").c_str(), 01777), 0);
      // mkdir's mode passes through the umask, so chmod sets the sticky and write bits for sure.
      ASSERT_EQ(chmod((mnt + "/.Trash").c_str(), 01777), 0);
    } else if (setup == "not-sticky") {
      ASSERT_EQ(mkdir((mnt + "/.Trash").c_str(), 0777), 0);
    } else if (setup == "link") {
      // A sticky folder reached through a link is not the administrator's .Trash.
      ASSERT_EQ(mkdir((mnt + "/ailleurs").c_str(), 01777), 0);
      ASSERT_EQ(chmod((mnt + "/ailleurs").c_str(), 01777), 0);
      ASSERT_EQ(symlink("ailleurs", (mnt + "/.Trash").c_str()), 0);
    }
    ASSERT_EQ(mkdir((mnt + "/d").c_str(), 0755), 0);
    const std::string f = mnt + "/d/f.txt";
    std::ofstream(f) << "sur tmpfs";
    Trash t;
    TrashedFile out;
    ASSERT_TRUE(SendPath(t, f, &out).ok()) << setup;
    EXPECT_EQ(out.trash, mnt + c.expected) << setup;
    EXPECT_EQ(Read(mnt + c.expected + "/files/f.txt"), "sur tmpfs") << setup;
    // Paths relative to the top of the mount.
    EXPECT_NE(Read(mnt + c.expected + "/info/f.txt.trashinfo").find("\nPath=d/f.txt\n"),
              std::string::npos)
        << setup;
    // Any other path on the same mount maps to the same trash.
    EXPECT_EQ(TrashFolderFor(mnt + "/d/autre"), mnt + c.expected) << setup;
    EXPECT_FALSE(Exists(trash + "/files/f.txt")) << setup;
    if (setup == "link") {
      // Nothing was made inside the folder the link leads to.
      EXPECT_FALSE(Exists(mnt + "/ailleurs/" + uid)) << setup;
    }
    ASSERT_TRUE(RestoreFromTrash(out).ok()) << setup;
    EXPECT_EQ(Read(f), "sur tmpfs") << setup;
  }
}

TEST_F(OtherMountTest, NoTrashReachableLeavesTheFile) {
  // No .Trash, and .Trash-$uid taken by a file: the mount has no trash the user may use, and the
  // home trash is on another file system.
  std::ofstream(mnt + "/.Trash-" + uid) << "pas un dossier";
  ASSERT_EQ(mkdir((mnt + "/d").c_str(), 0755), 0);
  const std::string f = mnt + "/d/f.txt";
  std::ofstream(f) << "reste";
  Trash t;
  const Status s = SendPath(t, f);
  EXPECT_EQ(s.kind(), ErrorKind::kNoTrash);
  // The reason is compared word for word, so changing the message breaks this test.
  EXPECT_EQ(s.Reason(), "aucune corbeille utilisable sur ce système de fichiers");
  EXPECT_EQ(Read(f), "reste");
  EXPECT_FALSE(Exists(trash + "/files/f.txt"));
}

}  // namespace
}  // namespace quernel::platform
