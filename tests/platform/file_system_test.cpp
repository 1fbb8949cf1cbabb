// The file system's dry-run form: it answers as the disk would after the run's changes so far,
// and never reaches the disk.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/temp_file.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::Exists;
using test::ListTree;
using test::ScopedTempDir;
using Names = std::vector<std::string>;

Names Read(const Folder& f) {
  std::vector<DirEntry> entries;
  EXPECT_TRUE(f.Read(entries));
  Names names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever it is asked, the disk stays as it was; the code that needs a handle refuses its
// folders rather than act on the disk.
TEST(DryRunFileSystem, NeverReachesTheDisk) {
  ScopedTempDir t;
  const std::string src = t.WriteFile("src/a.txt", "abc");
  test::SetMTime(src, 1500000000, 0);
  test::SetReadOnly(t.WriteFile("ro/r.txt", "r"), true);
  t.WriteFile("gone/g.txt", "g");
  t.MakeDir("dst");
  const Names before = ListTree(t.path());
  DryRunFileSystem fs;

  const Folder dirSrc = fs.OpenFolder(t.Path("src"));
  const Folder dirDst = fs.OpenFolder(t.Path("dst"));
  ASSERT_TRUE(dirSrc.ok());
  ASSERT_TRUE(dirDst.ok());
  EXPECT_EQ(CopyFileAt(dirSrc, "a.txt", nullptr, dirDst, "a.txt").refusal(),
            CopyStatus::kNoDestFolder);
  EXPECT_FALSE(TemporaryFile::Create(dirDst).ok());
  EXPECT_FALSE(TemporaryFile::Create(dirDst, 0666, true).ok());

  EXPECT_TRUE(fs.CopyFile(dirSrc, "a.txt", nullptr, dirDst, "a.txt", nullptr, {}).ok());
  const FileStat copy = fs.Stat(t.Path("dst/a.txt"), false);
  EXPECT_TRUE(copy.isRegular);
  EXPECT_EQ(copy.size, 3);
  EXPECT_EQ(copy.mtimeSec, 1500000000);
  EXPECT_FALSE(copy.readOnly);
  EXPECT_EQ(Read(dirDst), Names{"a.txt"});
  EXPECT_TRUE(fs.CreateDir(t.Path("dst/n")));
  EXPECT_FALSE(fs.CreateDir(t.Path("dst/n")));
  EXPECT_TRUE(fs.DirectoryExists(t.Path("dst/n")));
  const Folder ro = fs.OpenFolder(t.Path("ro"));
  EXPECT_FALSE(ro.DeleteFile("r.txt"));
  EXPECT_EQ(ro.SetAttr("r.txt", 0), 0);
  EXPECT_TRUE(ro.DeleteFile("r.txt"));
  EXPECT_TRUE(fs.DeleteDirectory(t.Path("gone"), false));
  EXPECT_FALSE(fs.DirectoryExists(t.Path("gone")));

  EXPECT_EQ(ListTree(t.path()), before);
  EXPECT_FALSE(Exists(t.Path("dst/a.txt")));
  EXPECT_TRUE(test::IsReadOnly(t.Path("ro/r.txt")));
}

// A folder removed by the run is gone though it is on the disk; made again, it is empty.
TEST(DryRunFileSystem, RemovedThenMadeAgainIsEmpty) {
  ScopedTempDir t;
  t.WriteFile("d/a.txt", "a");
  t.WriteFile("d/s/b.txt", "b");
  DryRunFileSystem fs;
  const Folder held = fs.OpenFolder(t.Path("d/s"));
  ASSERT_TRUE(held.ok());
  EXPECT_TRUE(fs.DeleteDirectory(t.Path("d"), false));
  EXPECT_FALSE(fs.OpenFolder(t.Path("d")).ok());
  EXPECT_FALSE(fs.Stat(t.Path("d/a.txt"), true).exists);
  // Held open meanwhile, it lists nothing and takes nothing, as on the disk.
  EXPECT_EQ(Read(held), Names{});
  EXPECT_FALSE(held.CreateChild("x"));
  EXPECT_TRUE(fs.CreateDir(t.Path("d")));
  const Folder again = fs.OpenFolder(t.Path("d"));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(Read(again), Names{});
  EXPECT_FALSE(again.OpenChild("s").ok());
  EXPECT_TRUE(Exists(t.Path("d/s/b.txt")));
}

// Folders are known by identity: a change made through one path is seen through every other. A
// link is never followed where the run would not follow it.
TEST(DryRunFileSystem, FoldersByIdentityLinksNeverFollowed) {
  QUERNEL_NEEDS_LINKS();
  ScopedTempDir t;
  t.WriteFile("d/a.txt", "a");
  t.WriteFile("dehors/x.txt", "x");
  QUERNEL_MAKE_LINK(t.Path("d"), t.Path("alias"));
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("d/lien"));
  DryRunFileSystem fs;
  // A link given as the folder to delete is refused, as by the run.
  EXPECT_FALSE(fs.DeleteDirectory(t.Path("alias"), true));
  EXPECT_TRUE(fs.Stat(t.Path("d/a.txt"), false).exists);
  // Through the link to it, the folder is the one changed.
  EXPECT_TRUE(fs.OpenFolder(t.Path("alias")).DeleteFile("a.txt"));
  EXPECT_FALSE(fs.Stat(t.Path("d/a.txt"), false).exists);
  // Emptied, the folder loses the link, never what it leads to.
  EXPECT_TRUE(fs.DeleteDirectory(t.Path("d"), false));
  EXPECT_FALSE(fs.DirectoryExists(t.Path("alias")));
  EXPECT_TRUE(fs.Stat(t.Path("dehors/x.txt"), false).exists);
  EXPECT_EQ(Read(fs.OpenFolder(t.Path("dehors"))), Names{"x.txt"});
  EXPECT_TRUE(Exists(t.Path("d/a.txt")));
}

}  // namespace
}  // namespace quernel::platform
