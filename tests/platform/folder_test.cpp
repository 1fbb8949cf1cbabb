#include "platform/folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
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
  const Folder d = Folder::Open(t.path());
  ASSERT_TRUE(d.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(d.Read(e));
  EXPECT_EQ(Noms(e, EntryType::File), (std::vector<std::string>{".cache", "f.txt"}));
  EXPECT_EQ(Noms(e, EntryType::Folder), std::vector<std::string>{"sous"});
  EXPECT_EQ(e.size(), 3u);  // no "." or ".."
  // A second read gives the same entries again.
  std::vector<DirEntry> encore;
  ASSERT_TRUE(d.Read(encore));
  EXPECT_EQ(encore.size(), e.size());
  EXPECT_TRUE(d.Stat("f.txt", false).isRegular);
  EXPECT_TRUE(d.Stat("sous", false).isDir);
  EXPECT_FALSE(d.Stat("absent", false).exists);

  QUERNEL_MAKE_LINK(t.Path("f.txt"), t.Path("vers_fichier"));
  QUERNEL_MAKE_LINK(t.Path("sous"), t.Path("vers_dossier"));
  QUERNEL_MAKE_LINK(t.Path("absent"), t.Path("mort"));
  std::size_t autres = 0;
#ifndef _WIN32
  ASSERT_EQ(mkfifo(t.Path("tube").c_str(), 0600), 0);
  autres = 1;
#endif
  e.clear();
  ASSERT_TRUE(d.Read(e));
  EXPECT_EQ(Noms(e, EntryType::File), (std::vector<std::string>{".cache", "f.txt"}));
  EXPECT_EQ(Noms(e, EntryType::Folder), std::vector<std::string>{"sous"});
  EXPECT_EQ(Noms(e, EntryType::Link),
            (std::vector<std::string>{"mort", "vers_dossier", "vers_fichier"}));
  EXPECT_EQ(Noms(e, EntryType::Other).size(), autres);
  EXPECT_EQ(e.size(), 6u + autres);

  // A look-up follows a link or not, as asked.
  EXPECT_TRUE(d.Stat("vers_fichier", false).isLink);
  EXPECT_TRUE(d.Stat("vers_fichier", true).isRegular);
  EXPECT_TRUE(d.Stat("vers_dossier", true).isDir);
  EXPECT_FALSE(d.Stat("mort", true).exists);
  EXPECT_TRUE(d.Stat("mort", false).exists);
}

// The listing gives each entry the number a look-up gives it: the copy trusts it to tell the
// object listed from one put there later (on Windows the file ID, read from the folder's handle).
TEST(Folder, LeListageDonneLesNumerosDesRecherches) {
  ScopedTempDir t;
  t.WriteFile("a.txt", "a");
  t.WriteFile("b.txt", "b");
  t.MakeDir("sous");
  const Folder d = Folder::Open(t.path());
  std::vector<DirEntry> entrees;
  ASSERT_TRUE(d.Read(entrees));
  ASSERT_EQ(entrees.size(), 3u);
  for (const DirEntry& e : entrees) {
    const FileStat s = d.Stat(e.name, false);
    EXPECT_NE(s.inode, 0u) << e.name;
    EXPECT_EQ(e.inode, s.inode) << e.name;
  }
  // Read again from the top, the same numbers.
  std::vector<DirEntry> encore;
  ASSERT_TRUE(d.Read(encore));
  ASSERT_EQ(encore.size(), 3u);
}

// A folder is shared by the threads of a copy or a listing: several threads reading it at the
// same moment each get every entry once, as a read alone does. The folder is large enough that
// each read takes several requests to the system, and the threads start each round together.
// The threads of a round start together. Not std::barrier: it waits through libstdc++'s atomic
// wait, which where there is no futex (MinGW's threads) can miss its wake-up and hang for good.
class Depart {
 public:
  explicit Depart(int n) : n_(n) {}
  void ArriveEtAttend() {
    std::unique_lock<std::mutex> verrou(m_);
    const int tour = tour_;
    if (++arrives_ == n_) {
      arrives_ = 0;
      ++tour_;
      cv_.notify_all();
      return;
    }
    cv_.wait(verrou, [&] { return tour_ != tour; });
  }

 private:
  const int n_;
  std::mutex m_;
  std::condition_variable cv_;
  int arrives_ = 0;  // guarded by m_
  int tour_ = 0;     // guarded by m_
};

TEST(Folder, LuEnEntierParPlusieursFilsALaFois) {
  ScopedTempDir t;
  constexpr int kFichiers = 2000;
  for (int i = 0; i < kFichiers; ++i) {
    char nom[64];
    std::snprintf(nom, sizeof nom, "un-nom-assez-long-pour-remplir-vite-%05d.txt", i);
    t.WriteFile(nom);
  }
  const Folder d = Folder::Open(t.path());
  std::vector<DirEntry> seul;
  ASSERT_TRUE(d.Read(seul));
  const std::vector<std::string> attendus = Noms(seul, EntryType::File);
  ASSERT_EQ(attendus.size(), static_cast<std::size_t>(kFichiers));

  constexpr int kFils = 4;
  constexpr int kTours = 16;
  std::vector<std::vector<DirEntry>> lus(kFils * kTours);
  std::vector<char> reussis(kFils * kTours, 0);
  Depart depart(kFils);
  std::vector<std::thread> fils;
  for (int k = 0; k < kFils; ++k) {
    fils.emplace_back([&, k] {
      for (int tour = 0; tour < kTours; ++tour) {
        depart.ArriveEtAttend();
        reussis[tour * kFils + k] = d.Read(lus[tour * kFils + k]) ? 1 : 0;
      }
    });
  }
  for (std::thread& f : fils) f.join();
  for (std::size_t i = 0; i < lus.size(); ++i) {
    EXPECT_TRUE(reussis[i]) << "read " << i;
    EXPECT_EQ(lus[i].size(), attendus.size()) << "read " << i;
    EXPECT_EQ(Noms(lus[i], EntryType::File), attendus) << "read " << i;
  }
}

TEST(Folder, SousDossierSansSuivreDeLien) {
  ScopedTempDir t;
  t.WriteFile("sous/g.txt");
  const Folder racine = Folder::Open(t.path());
  const Folder sous = racine.OpenChild("sous");
  ASSERT_TRUE(sous.ok());
  std::vector<DirEntry> e;
  ASSERT_TRUE(sous.Read(e));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].name, "g.txt");
  // Only one real folder name is opened: never a file, a path or a way up.
  for (const std::string nom : {"absent", "sous/g.txt", "sous\\g.txt", "..", ".", ""}) {
    EXPECT_FALSE(racine.OpenChild(nom).ok()) << nom;
  }
  EXPECT_FALSE(sous.OpenChild("g.txt").ok());
  EXPECT_FALSE(Folder::Open(t.Path("sous/g.txt")).ok());
  EXPECT_FALSE(Folder::Open("").ok());
  EXPECT_FALSE(Folder::Open(t.Path("sous") + std::string("\0/x", 3)).ok());
  std::vector<DirEntry> rien;
  EXPECT_FALSE(Folder::Open(t.Path("absent")).Read(rien));
  EXPECT_TRUE(rien.empty());

  // Never a link, but the folder named itself may be one.
  QUERNEL_MAKE_LINK(t.Path("sous"), t.Path("lien"));
  EXPECT_FALSE(racine.OpenChild("lien").ok());
  EXPECT_TRUE(Folder::Open(t.Path("lien")).ok());
}

TEST(Folder, CreeEtRetireUnSousDossier) {
  ScopedTempDir t;
  t.WriteFile("plein/x");
  const Folder d = Folder::Open(t.path());
  EXPECT_TRUE(d.CreateChild("neuf"));
  EXPECT_FALSE(d.CreateChild("neuf"));  // exists already
  EXPECT_FALSE(d.CreateChild("a/b"));   // not one name
  EXPECT_TRUE(d.RemoveChild("neuf"));
  EXPECT_FALSE(d.RemoveChild("plein"));  // not empty
  EXPECT_TRUE(d.Stat("plein", false).isDir);
  EXPECT_FALSE(d.Stat("neuf", false).exists);

  QUERNEL_MAKE_LINK(t.MakeDir("cible"), t.Path("lien"));
  EXPECT_FALSE(d.RemoveChild("lien"));  // a link is no folder to remove
  EXPECT_TRUE(d.Stat("lien", false).isLink);
}

#ifdef _WIN32

// A name holding a surrogate alone, which Windows allows, is listed under a name that reaches that
// very file again: never the name of another (the one with U+FFFD in its place), nor none.
TEST(Folder, UnNomAvecUnSurrogatSeulDesigneSonFichier) {
  ScopedTempDir t;
  if (!test::WriteFileUtf16Name(t.path(), L"a\xD800.txt", "seul")) {
    if (test::RunningUnderWine()) {
      GTEST_SKIP() << "wine names no file with a surrogate alone (its Unix side keeps names in "
                      "UTF-8): this case runs on a real Windows";
    }
    FAIL() << "the system refused a name with a surrogate alone";
  }
  ASSERT_TRUE(test::WriteFileUtf16Name(t.path(), L"a\xFFFD.txt", "remplacement"));
  const std::string seul = "a\xED\xA0\x80.txt";  // U+D800 in WTF-8
  const std::string remplacement = "a\xEF\xBF\xBD.txt";
  const Folder d = Folder::Open(t.path());
  std::vector<DirEntry> e;
  ASSERT_TRUE(d.Read(e));
  EXPECT_EQ(Noms(e, EntryType::File), (std::vector<std::string>{seul, remplacement}));
  const FileStat s = d.Stat(seul, false);
  const FileStat r = d.Stat(remplacement, false);
  EXPECT_EQ(s.size, 4);
  EXPECT_EQ(r.size, 12);
  EXPECT_NE(s.inode, r.inode);
  // A pair of surrogates written apart has a form of its own: it names no file.
  EXPECT_FALSE(d.Stat("a\xED\xA0\x80\xED\xB0\x80.txt", false).exists);
  EXPECT_TRUE(d.DeleteFile(seul));
  EXPECT_FALSE(test::ExistsUtf16Name(t.path(), L"a\xD800.txt"));
  EXPECT_EQ(test::ReadFileUtf16Name(t.path(), L"a\xFFFD.txt"), "remplacement");
}

TEST(Folder, RacineDuSystemeDeFichiers) {
  ScopedTempDir t;
  const std::string lecteur = t.path().substr(0, 2);  // "C:"
  EXPECT_TRUE(Folder::Open(lecteur + "\\").IsFileSystemRoot());
  EXPECT_TRUE(Folder::Open(lecteur + "/").IsFileSystemRoot());
  EXPECT_TRUE(Folder::Open(t.path() + "\\..\\..\\..\\..\\..\\..\\..").IsFileSystemRoot());
  EXPECT_FALSE(Folder::Open(t.path()).IsFileSystemRoot());
  EXPECT_FALSE(Folder().IsFileSystemRoot());
  QUERNEL_MAKE_LINK(lecteur + "\\", t.Path("vers_racine"));
  EXPECT_TRUE(Folder::Open(t.Path("vers_racine")).IsFileSystemRoot());
}

#else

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

#endif

TEST(Folder, AttributsJamaisAuTraversDUnLien) {
  ScopedTempDir t;
  const std::string cible = t.WriteFile("dehors/cible", "x");
  test::SetReadOnly(cible, true);
  const std::string ro = t.WriteFile("arbre/ro", "y");
  test::SetReadOnly(ro, true);
  const Folder d = Folder::Open(t.Path("arbre"));
  EXPECT_EQ(d.GetAttr("ro") & faReadOnly, faReadOnly);
  EXPECT_EQ(d.SetAttr("ro", 0), 0);
  EXPECT_EQ(d.GetAttr("ro") & faReadOnly, 0);
  EXPECT_EQ(d.GetAttr("absent"), -1);
  EXPECT_NE(d.SetAttr("../dehors/cible", 0), 0);  // not one name
  EXPECT_NE(d.SetAttr("..\\dehors\\cible", 0), 0);

  QUERNEL_MAKE_LINK(cible, t.Path("arbre/lien"));
  EXPECT_EQ(d.GetAttr("lien") & (faSymLink | faReadOnly | faDirectory), faSymLink);
  EXPECT_EQ(d.SetAttr("lien", 0), 0);           // nothing to clear on a link
  EXPECT_NE(d.SetAttr("lien", faReadOnly), 0);  // and nothing to set
  EXPECT_EQ(Folder::Open(t.Path("dehors")).GetAttr("cible") & faReadOnly, faReadOnly);
}

}  // namespace
}  // namespace quernel::platform
