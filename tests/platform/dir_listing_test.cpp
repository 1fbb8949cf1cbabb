/*
 * Checks how OpenDir lists a folder and opens folders inside it. The first case fills a temporary
 * folder with a hidden file, a subfolder, links of three kinds and a named pipe, then checks how
 * Read sorts each entry into File or Folder and which entries it leaves out. The second case opens
 * a child through an open folder and checks that a link, a missing name or a file is refused
 * there. A path opened on its own may itself be a link, unless the second argument is false.
 */
#include "platform/dir_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::ScopedTempDir;

// Sorting makes the comparison independent of the order in which the file system lists entries.
std::vector<std::string> Noms(const std::vector<DirEntry>& entrees, EntryType type) {
  std::vector<std::string> noms;
  for (const auto& e : entrees) {
    if (e.type == type) noms.push_back(e.name);
  }
  std::sort(noms.begin(), noms.end());
  return noms;
}

TEST(OpenDir, TypesDesEntrees) {
  ScopedTempDir t;
  t.WriteFile("f.txt");
  t.WriteFile(".cache");
  t.WriteFile("sous/g.txt");
  ASSERT_EQ(symlink(t.Path("f.txt").c_str(), t.Path("vers_fichier").c_str()), 0);
  ASSERT_EQ(symlink(t.Path("sous").c_str(), t.Path("vers_dossier").c_str()), 0);
  // "mort" leads nowhere, yet the listing still counts it as a File.
  ASSERT_EQ(symlink(t.Path("absent").c_str(), t.Path("mort").c_str()), 0);
  // The pipe is neither File nor Folder, so it must drop out of the listing.
  ASSERT_EQ(mkfifo(t.Path("tube").c_str(), 0600), 0);

  OpenDir d(t.path());
  ASSERT_TRUE(d.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(d.Read(e));
  EXPECT_EQ(Noms(e, EntryType::File),
            (std::vector<std::string>{".cache", "f.txt", "mort", "vers_fichier"}));
  EXPECT_EQ(Noms(e, EntryType::Folder), std::vector<std::string>{"sous"});
  EXPECT_EQ(e.size(), 5u);  // no ".", "..", pipe or link to a folder

  // A second read gives the same entries again.
  std::vector<DirEntry> encore;
  ASSERT_TRUE(d.Read(encore));
  EXPECT_EQ(encore.size(), e.size());
}

TEST(OpenDir, SousDossierRelatifSansSuivreDeLien) {
  ScopedTempDir t;
  t.WriteFile("sous/g.txt");
  ASSERT_EQ(symlink(t.Path("sous").c_str(), t.Path("lien").c_str()), 0);
  OpenDir racine(t.path());
  OpenDir sous(racine, "sous");
  ASSERT_TRUE(sous.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(sous.Read(e));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].name, "g.txt");
  // The name leads to a folder, but through a link, so opening it from the open folder is refused.
  EXPECT_FALSE(OpenDir(racine, "lien").ok());
  EXPECT_FALSE(OpenDir(racine, "absent").ok());
  EXPECT_FALSE(OpenDir(t.Path("sous/g.txt")).ok());
  EXPECT_TRUE(OpenDir(t.Path("lien")).ok());          // the folder asked for may be a link...
  EXPECT_FALSE(OpenDir(t.Path("lien"), false).ok());  // ...unless refused
  EXPECT_FALSE(OpenDir("").ok());
  std::vector<DirEntry> rien;
  // When the open fails, Read returns false and leaves the vector empty.
  EXPECT_FALSE(OpenDir(t.Path("absent")).Read(rien));
  EXPECT_TRUE(rien.empty());
}

}  // namespace
}  // namespace quernel::platform
