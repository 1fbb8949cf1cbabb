/*
 * Checks the file helpers: converting seconds to FileTime, deleting by path and through an open
 * Folder, reading and setting attributes on each platform, file age and file existence. Each case
 * builds its files in a ScopedTempDir and makes links with QUERNEL_MAKE_LINK. Deleting and setting
 * attributes act on a link itself, never on its target. FileAgeUTF8 and FileExistsUTF8 answer for
 * the target, so a dangling link gives no time and no file.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::Exists;
using test::ScopedTempDir;

#ifndef _WIN32
// lstat reads the link itself. The 07777 mask keeps the permission, set-id and sticky bits and
// drops the file type bits.
mode_t Mode(const std::string& p) {
  struct stat st;
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}
#endif

// FileTime rounds toward minus infinity, not toward zero: -1 gives -1 rather than the 0 that C++
// division gives, -3 gives -2, and 1700000001 gives 850000000.
TEST(FileTime, PlancherDesDeuxSecondes) {
  struct {
    std::int64_t secondes;
    FileTime attendu;
  } const kCas[] = {{0, 0},   {1, 0},   {2, 1},   {3, 1},
                    {-1, -1}, {-2, -1}, {-3, -2}, {1700000001, 850000000}};
  for (const auto& c : kCas) EXPECT_EQ(FileTimeFromSeconds(c.secondes), c.attendu) << c.secondes;
}

TEST(DeleteFileUTF8, SupprimeUnFichierRefuseLeReste) {
  ScopedTempDir t;
  const std::string f = t.WriteFile("f.txt", "x");
  const std::string ro = t.WriteFile("ro.txt", "x");
  test::SetReadOnly(ro, true);
  const std::string d = t.MakeDir("d");

  EXPECT_TRUE(DeleteFileUTF8(f));
  EXPECT_FALSE(Exists(f));
  // Root could unlink it; the attribute is what refuses.
  EXPECT_FALSE(DeleteFileUTF8(ro));
  EXPECT_TRUE(Exists(ro));
  // A folder is refused even though it exists.
  EXPECT_FALSE(DeleteFileUTF8(d));
  EXPECT_TRUE(Exists(d));
  EXPECT_FALSE(DeleteFileUTF8(f));  // already gone
  EXPECT_FALSE(DeleteFileUTF8(""));
}

// Each link goes whatever its target is: a read-only file, a folder or nothing at all. The targets
// keep their content.
TEST(DeleteFileUTF8, UnLienEstSupprimeJamaisSaCible) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("cible.txt", "garde");
  test::SetReadOnly(cible, true);
  const std::string dossier = t.WriteFile("dossier/dedans.txt", "garde");
  QUERNEL_MAKE_LINK(cible, t.Path("l1"));
  QUERNEL_MAKE_LINK(t.Path("dossier"), t.Path("l2"));
  QUERNEL_MAKE_LINK(t.Path("rien"), t.Path("l3"));
  for (const char* l : {"l1", "l2", "l3"}) {
    EXPECT_TRUE(DeleteFileUTF8(t.Path(l))) << l;
    EXPECT_FALSE(Exists(t.Path(l))) << l;
  }
  EXPECT_EQ(test::ReadFileBytes(cible), "garde");
  EXPECT_EQ(test::ReadFileBytes(dossier), "garde");
}

TEST(FolderDeleteFile, MemeContratQueDeleteFileUTF8) {
  ScopedTempDir t;
  t.WriteFile("a");
  test::SetReadOnly(t.WriteFile("ro"), true);
  t.WriteFile("s/b");
  t.MakeDir("s/d");
  const std::string cible = t.WriteFile("cible", "garde");
  test::SetReadOnly(cible, true);
  QUERNEL_MAKE_LINK(cible, t.Path("s/lien"));
  const Folder racine = Folder::Open(t.path());
  const Folder s = racine.OpenChild("s");
  ASSERT_TRUE(racine.ok());
  ASSERT_TRUE(s.ok());
  struct {
    const Folder& dossier;
    std::string nom;
    bool attendu;
  } const kCas[] = {
      {racine, "a", true},    {racine, "ro", false},  // read-only, even for root
      {s, "b", true},         {s, "d", false},        // a folder
      {s, "lien", true},                              // the link itself
      {racine, "a", false},                           // gone already
      {racine, "s/b", false},                         // not one name: never a path walked through
      {s, "..", false},       {racine, "", false},   {racine, std::string("ro\0x", 4), false},
  };
  // The cases run in table order, so the second "a" finds the file already deleted by the first.
  // The name with an embedded NUL must not be cut down to "ro".
  for (const auto& k : kCas) EXPECT_EQ(k.dossier.DeleteFile(k.nom).ok(), k.attendu) << k.nom;
  // What is left: the read-only file, the link's target and the folders. "a", "s/b" and "s/lien"
  // are gone.
  EXPECT_EQ(test::ListTree(t.path()), (std::vector<std::string>{"cible", "ro", "s/", "s/d/"}));
  EXPECT_EQ(test::ReadFileBytes(cible), "garde");
  // A default-constructed Folder refuses every deletion.
  EXPECT_FALSE(Folder().DeleteFile("a"));
}

// A file that another program holds open, letting it be deleted, loses its name at once: a new
// file may take it straight away.
TEST(DeleteFileUTF8, UnFichierTenuAilleursPerdSonNomAussitot) {
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "wine has no deletion with POSIX semantics (FileDispositionInfoEx answers "
                    "ERROR_INVALID_PARAMETER): a file held keeps its name there until it is "
                    "closed, as on FAT; this case runs on a real Windows";
  }
  ScopedTempDir t;
  const Folder racine = Folder::Open(t.path());
  ASSERT_TRUE(racine.ok());
  // Both routes are checked, by path and through the open folder, each with its own file name.
  for (const bool parChemin : {true, false}) {
    const std::string nom = parChemin ? "par_chemin" : "par_dossier";
    const std::string f = t.WriteFile(nom, "ancien");
    test::HeldFile tenu(f);
    EXPECT_TRUE(parChemin ? DeleteFileUTF8(f) : racine.DeleteFile(nom)) << nom;
    EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{}) << nom;
    // A new file takes the name while the old one is still held open.
    t.WriteFile(nom, "nouveau");
    EXPECT_EQ(test::ReadFileBytes(f), "nouveau") << nom;
    // Its holder still reads it: deleted is not truncated.
    EXPECT_EQ(tenu.Content(), "ancien") << nom;
    // This removes the new file, so the empty-tree check of the next pass is not spoiled by it.
    ASSERT_TRUE(DeleteFileUTF8(f)) << nom;
  }
}

#ifdef _WIN32

// The attributes the system keeps: read-only, hidden, folder, link; a leading dot means nothing.
TEST(FileGetAttrUTF8, MotDAttributs) {
  ScopedTempDir t;
  t.WriteFile("normal");
  t.WriteFile("ro");
  test::SetReadOnly(t.Path("ro"), true);
  t.WriteFile(".point");
  t.MakeDir("d");
  // Only these four bits are compared, so other bits the system may set do not fail a case.
  constexpr std::int32_t kVus = faReadOnly | faHidden | faDirectory | faSymLink;
  struct {
    const char* nom;
    std::int32_t attendu;
  } const kCas[] = {
      {"normal", 0},
      {"ro", faReadOnly},
      // wine shows a dot file of the system below it as hidden, as that system does.
      {".point", test::RunningUnderWine() ? faHidden : 0},
      {"d", faDirectory},
  };
  for (const auto& c : kCas) EXPECT_EQ(FileGetAttrUTF8(t.Path(c.nom)) & kVus, c.attendu) << c.nom;
  EXPECT_EQ(FileGetAttrUTF8(t.Path("absent")), -1);
  EXPECT_EQ(FileGetAttrUTF8(""), -1);
}

TEST(FileSetAttrUTF8, NeChangeQueLAttributLectureSeule) {
  ScopedTempDir t;
  const std::string p = t.WriteFile("f");
  ASSERT_EQ(FileSetAttrUTF8(p, faReadOnly | faHidden), 0);
  // Hidden was asked for but not kept. Only read-only changes.
  EXPECT_EQ(FileGetAttrUTF8(p) & (faReadOnly | faHidden), faReadOnly);
  ASSERT_EQ(FileSetAttrUTF8(p, 0), 0);
  EXPECT_EQ(FileGetAttrUTF8(p) & faReadOnly, 0);
  EXPECT_NE(FileSetAttrUTF8(t.Path("absent"), 0), 0);
}

TEST(FileSetAttrUTF8, UnLienNeTransmetRienASaCible) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("cible");
  test::SetReadOnly(cible, true);
  const std::string lien = t.Path("lien");
  QUERNEL_MAKE_LINK(cible, lien);
  // Asking for nothing beyond faSymLink succeeds. Adding faReadOnly fails, and the target stays
  // read-only.
  EXPECT_EQ(FileSetAttrUTF8(lien, faSymLink), 0);
  EXPECT_NE(FileSetAttrUTF8(lien, faSymLink | faReadOnly), 0);
  EXPECT_NE(FileGetAttrUTF8(cible) & faReadOnly, 0);
}

#else

// The word is built from the entry itself: a leading dot gives faHidden, a clear owner write bit
// gives faReadOnly, and a folder gives faDirectory. "lien" points at a read-only file but gives
// faSymLink alone.
TEST(FileGetAttrUTF8, MotDAttributs) {
  ScopedTempDir t;
  t.WriteFile("normal");
  t.WriteFile("ro");
  test::SetReadOnly(t.Path("ro"), true);
  t.WriteFile(".cache");
  t.WriteFile(".ro_cache");
  test::SetReadOnly(t.Path(".ro_cache"), true);
  t.MakeDir("d");
  t.MakeDir(".d");
  QUERNEL_MAKE_LINK(t.Path("ro"), t.Path("lien"));
  struct {
    const char* nom;
    std::int32_t attendu;
  } const kCas[] = {
      {"normal", 0},        {"ro", faReadOnly},
      {".cache", faHidden}, {".ro_cache", faReadOnly | faHidden},
      {"d", faDirectory},   {".d", faDirectory | faHidden},
      {"lien", faSymLink},  // a link's own attributes, not its target's
      {"absent", -1},
  };
  for (const auto& c : kCas) EXPECT_EQ(FileGetAttrUTF8(t.Path(c.nom)), c.attendu) << c.nom;
}

// Only S_IWUSR moves. For 0644 with faReadOnly it is cleared, giving 0444. For 0557 without
// faReadOnly it is set, giving 0757. For 0577 the group and other write bits stay as they are.
// faHidden and faArchive change nothing.
TEST(FileSetAttrUTF8, NeChangeQueLeBitEcritureDuProprietaire) {
  ScopedTempDir t;
  struct {
    mode_t avant;
    std::int32_t attr;
    mode_t apres;
  } const kCas[] = {
      {0644, faReadOnly, 0444}, {0444, 0, 0644},   {0577, faReadOnly | faHidden | faArchive, 0577},
      {0557, faHidden, 0757},   {04555, 0, 04755},  // set-user-id kept
      {0700, 0, 0700},
  };
  // Each case gets its own file, so one case's mode cannot carry into the next.
  int i = 0;
  for (const auto& c : kCas) {
    const std::string p = t.WriteFile("f" + std::to_string(i++));
    ASSERT_EQ(chmod(p.c_str(), c.avant), 0);
    EXPECT_EQ(FileSetAttrUTF8(p, c.attr), 0) << std::oct << c.avant;
    EXPECT_EQ(Mode(p), c.apres) << std::oct << c.avant;
  }
  EXPECT_NE(FileSetAttrUTF8(t.Path("absent"), 0), 0);
}

TEST(FileSetAttrUTF8, UnLienNeTransmetRienASaCible) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("cible");
  test::SetReadOnly(cible, true);
  const std::string lien = t.Path("lien");
  QUERNEL_MAKE_LINK(cible, lien);
  EXPECT_EQ(FileSetAttrUTF8(lien, faSymLink), 0);
  EXPECT_NE(FileSetAttrUTF8(lien, faSymLink | faReadOnly), 0);
  // The target's owner write bit is still clear.
  EXPECT_EQ(Mode(cible) & S_IWUSR, 0u);
}

#endif  // _WIN32

TEST(FileAgeUTF8, DateOuAucune) {
  ScopedTempDir t;
  const std::string f = t.WriteFile("f");
  test::SetMTime(f, 1700000001, 500000000);
  const std::string avant = t.WriteFile("avant_1970");
  test::SetMTime(avant, -3);
  t.MakeDir("d");
  // The half second is dropped and the seconds are halved downward: 1700000001 gives 850000000.
  EXPECT_EQ(FileAgeUTF8(f), 850000000);
  EXPECT_EQ(FileAgeUTF8(avant), -2);
  // A folder has no file time, just like a missing path.
  EXPECT_EQ(FileAgeUTF8(t.Path("d")), kNoFileTime);
  EXPECT_EQ(FileAgeUTF8(t.Path("absent")), kNoFileTime);

  QUERNEL_MAKE_LINK(f, t.Path("lien"));
  test::SetMTime(t.Path("lien"), 1000);  // the link's own time is not the one read
  QUERNEL_MAKE_LINK(t.Path("absent"), t.Path("mort"));
  EXPECT_EQ(FileAgeUTF8(t.Path("lien")), 850000000);
  EXPECT_EQ(FileAgeUTF8(t.Path("mort")), kNoFileTime);
}

// Only regular files count. A link answers for its target, so a dangling one is false.
TEST(FileExistsUTF8, FichiersSeulement) {
  ScopedTempDir t;
  t.WriteFile("f");
  t.MakeDir("d");
  EXPECT_TRUE(FileExistsUTF8(t.Path("f")));
  EXPECT_FALSE(FileExistsUTF8(t.Path("d")));
  EXPECT_FALSE(FileExistsUTF8(t.Path("absent")));
  EXPECT_FALSE(FileExistsUTF8(""));

  QUERNEL_MAKE_LINK(t.Path("f"), t.Path("lien"));
  QUERNEL_MAKE_LINK(t.Path("absent"), t.Path("mort"));
  EXPECT_TRUE(FileExistsUTF8(t.Path("lien")));
  EXPECT_FALSE(FileExistsUTF8(t.Path("mort")));
}

}  // namespace
}  // namespace quernel::platform
