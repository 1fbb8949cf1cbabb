#include "platform/folder.h"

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

std::vector<std::string> Noms(const std::vector<DirEntry>& entrees, EntryType type) {
  std::vector<std::string> noms;
  for (const auto& e : entrees) {
    if (e.type == type) noms.push_back(e.name);
  }
  std::sort(noms.begin(), noms.end());
  return noms;
}

TEST(Folder, TypesDesEntreesSansSuivreLesLiens) {
  ScopedTempDir t;
  t.WriteFile("f.txt");
  t.WriteFile(".cache");
  t.WriteFile("sous/g.txt");
  QUERNEL_MAKE_LINK(t.Path("f.txt"), t.Path("vers_fichier"));
  QUERNEL_MAKE_LINK(t.Path("sous"), t.Path("vers_dossier"));
  QUERNEL_MAKE_LINK(t.Path("absent"), t.Path("mort"));
  ASSERT_EQ(mkfifo(t.Path("tube").c_str(), 0600), 0);

  const Folder d = Folder::Open(t.path());
  ASSERT_TRUE(d.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(d.Read(e));
  EXPECT_EQ(Noms(e, EntryType::File), (std::vector<std::string>{".cache", "f.txt"}));
  EXPECT_EQ(Noms(e, EntryType::Folder), std::vector<std::string>{"sous"});
  EXPECT_EQ(Noms(e, EntryType::Link),
            (std::vector<std::string>{"mort", "vers_dossier", "vers_fichier"}));
  EXPECT_EQ(Noms(e, EntryType::Other), std::vector<std::string>{"tube"});
  EXPECT_EQ(e.size(), 7u);  // no "." or ".."

  // A second read gives the same entries again.
  std::vector<DirEntry> encore;
  ASSERT_TRUE(d.Read(encore));
  EXPECT_EQ(encore.size(), e.size());

  // A look-up follows a link or not, as asked.
  EXPECT_TRUE(d.Stat("vers_fichier", false).isLink);
  EXPECT_TRUE(d.Stat("vers_fichier", true).isRegular);
  EXPECT_TRUE(d.Stat("vers_dossier", true).isDir);
  EXPECT_FALSE(d.Stat("mort", true).exists);
  EXPECT_TRUE(d.Stat("mort", false).exists);
}

TEST(Folder, SousDossierSansSuivreDeLien) {
  ScopedTempDir t;
  t.WriteFile("sous/g.txt");
  QUERNEL_MAKE_LINK(t.Path("sous"), t.Path("lien"));
  const Folder racine = Folder::Open(t.path());
  const Folder sous = racine.OpenChild("sous");
  ASSERT_TRUE(sous.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(sous.Read(e));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].name, "g.txt");
  // Only one real folder name is opened: never a link, a file, a path or a way up.
  for (const std::string nom : {"lien", "absent", "sous/g.txt", "..", ".", ""}) {
    EXPECT_FALSE(racine.OpenChild(nom).ok()) << nom;
  }
  EXPECT_FALSE(sous.OpenChild("g.txt").ok());
  EXPECT_FALSE(Folder::Open(t.Path("sous/g.txt")).ok());
  EXPECT_TRUE(Folder::Open(t.Path("lien")).ok());  // the folder named itself may be a link
  EXPECT_FALSE(Folder::Open("").ok());
  EXPECT_FALSE(Folder::Open(t.Path("sous") + std::string("\0/x", 3)).ok());
  std::vector<DirEntry> rien;
  EXPECT_FALSE(Folder::Open(t.Path("absent")).Read(rien));
  EXPECT_TRUE(rien.empty());
}

TEST(Folder, CreeEtRetireUnSousDossier) {
  ScopedTempDir t;
  t.WriteFile("plein/x");
  QUERNEL_MAKE_LINK(t.MakeDir("cible"), t.Path("lien"));
  const Folder d = Folder::Open(t.path());
  EXPECT_TRUE(d.CreateChild("neuf"));
  EXPECT_FALSE(d.CreateChild("neuf"));  // exists already
  EXPECT_FALSE(d.CreateChild("a/b"));   // not one name
  EXPECT_TRUE(d.RemoveChild("neuf"));
  EXPECT_FALSE(d.RemoveChild("plein"));  // not empty
  EXPECT_FALSE(d.RemoveChild("lien"));   // a link is no folder to remove
  EXPECT_TRUE(d.Stat("lien", false).isLink);
  EXPECT_TRUE(d.Stat("plein", false).isDir);
  EXPECT_FALSE(d.Stat("neuf", false).exists);
}

TEST(Folder, RacineDuSystemeDeFichiers) {
  ScopedTempDir t;
  EXPECT_TRUE(Folder::Open("/").IsFileSystemRoot());
  EXPECT_TRUE(Folder::Open("//").IsFileSystemRoot());
  EXPECT_TRUE(Folder::Open("/tmp/..").IsFileSystemRoot());
  EXPECT_FALSE(Folder::Open(t.path()).IsFileSystemRoot());
  EXPECT_FALSE(Folder().IsFileSystemRoot());
  QUERNEL_MAKE_LINK(std::string("/"), t.Path("vers_racine"));
  EXPECT_TRUE(Folder::Open(t.Path("vers_racine")).IsFileSystemRoot());
}

TEST(Folder, AttributsJamaisAuTraversDUnLien) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("dehors/cible", "x");
  test::SetReadOnly(cible, true);
  const std::string ro = t.WriteFile("arbre/ro", "y");
  test::SetReadOnly(ro, true);
  QUERNEL_MAKE_LINK(cible, t.Path("arbre/lien"));
  const Folder d = Folder::Open(t.Path("arbre"));
  EXPECT_EQ(d.GetAttr("ro") & faReadOnly, faReadOnly);
  EXPECT_EQ(d.SetAttr("ro", 0), 0);
  EXPECT_EQ(d.GetAttr("ro") & faReadOnly, 0);
  EXPECT_EQ(d.GetAttr("lien"), faSymLink);
  EXPECT_EQ(d.SetAttr("lien", 0), 0);             // nothing to clear on a link
  EXPECT_NE(d.SetAttr("lien", faReadOnly), 0);    // and nothing to set
  EXPECT_NE(d.SetAttr("../dehors/cible", 0), 0);  // not one name
  EXPECT_EQ(Folder::Open(t.Path("dehors")).GetAttr("cible") & faReadOnly, faReadOnly);
}

}  // namespace
}  // namespace quernel::platform
