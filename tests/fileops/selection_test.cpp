#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "fileops/selection.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_file_system.h"

#ifdef _WIN32
// Every block this program gives back must be one it was given and still holds: operator new
// marks the front of each block, operator delete checks the mark and wipes it. MinGW's thread
// runtime frees the storage of a thread_local object before running its destructor, which then
// gives back a pointer read from freed memory: the heap of Windows may take it for corruption and
// end the process at some later thread's exit, wine's only warns on its heap channel. Here the
// program ends on it at once (a fault, or the message below), on both, wherever the heap fills
// what it frees (./test.sh windows has it do so for this program) and most of the time elsewhere.
namespace {

constexpr std::uint64_t kBlockMark = 0x517565726e656c21;  // its bytes spell "!lenreuQ"

struct alignas(16) BlockHeader {
  std::uint64_t mark;
};

void* Allocate(std::size_t size) noexcept {
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) return nullptr;
  header->mark = kBlockMark;
  return header + 1;
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(p) - 1;
  if (header->mark != kBlockMark) {
    std::fputs("a block given back that was never given, or given back already\n", stderr);
    std::abort();
  }
  header->mark = 0;
  std::free(header);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
#endif

namespace quernel {
namespace {

using test::ScopedTempDir;
using Liste = std::vector<std::string>;

// The full names `r` + each relative name, written with '/' and given the platform's delimiter.
// Windows tells no two names apart by their case alone: "A.txt" is "a.txt" there.
Liste Noms(const std::string& r, std::initializer_list<const char*> relatifs) {
  Liste l;
  for (const char* n : relatifs) {
#ifdef _WIN32
    if (std::string_view(n) == "A.txt") continue;
#endif
    l.push_back(r + test::WithDelims(n));
  }
  return l;
}

// A small tree whose names test the order: case, a byte between 'Z' and 'a', a hidden file, a
// multi-byte name, a folder whose name passes the filter.
class ArbreSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f :
         {"b.txt", "a.txt", "A.txt", ".cache", "c.doc", "_u.txt", "\xC3\xA9t\xC3\xA9 1.txt",
          "sub2/z.txt", "Sub1/x.txt", "Sub1/w.txt", "Sub1/deep/y.txt", "Zeta.txt/k.txt"}) {
      t.WriteFile(f, "x");
    }
    t.MakeDir("vide");
    r = t.path() + test::WithDelims("/");
  }
  ScopedTempDir t;
  std::string r;
};

TEST_F(ArbreSelection, SansSousDossiers) {
  EXPECT_EQ(
      FindAllFiles(t.path(), "", false),
      Noms(r, {".cache", "A.txt", "a.txt", "b.txt", "c.doc", "_u.txt", "\xC3\xA9t\xC3\xA9 1.txt"}));
}

TEST_F(ArbreSelection, ProfondeurDAbord) {
  EXPECT_EQ(
      FindAllFiles(t.path(), "*", true),
      Noms(r, {".cache", "A.txt", "a.txt", "b.txt", "c.doc", "_u.txt", "\xC3\xA9t\xC3\xA9 1.txt",
               "Sub1/w.txt", "Sub1/x.txt", "Sub1/deep/y.txt", "sub2/z.txt", "Zeta.txt/k.txt"}));
}

TEST_F(ArbreSelection, FiltreSurLesNomsDeFichiersSeulement) {
  EXPECT_EQ(FindAllFiles(t.path(), "*.TXT", true),
            Noms(r, {"A.txt", "a.txt", "b.txt", "_u.txt", "\xC3\xA9t\xC3\xA9 1.txt", "Sub1/w.txt",
                     "Sub1/x.txt", "Sub1/deep/y.txt", "sub2/z.txt", "Zeta.txt/k.txt"}));
  EXPECT_EQ(
      FindAllFiles(t.path(), "*.*", false),
      Noms(r, {".cache", "A.txt", "a.txt", "b.txt", "c.doc", "_u.txt", "\xC3\xA9t\xC3\xA9 1.txt"}));
  EXPECT_EQ(FindAllFiles(t.path(), "sub1 deep vide Zeta.txt", true), Liste{});
}

TEST_F(ArbreSelection, DelimiteurFinalOuNonMemesNoms) {
  EXPECT_EQ(FindAllFiles(t.path() + test::WithDelims("/"), "*.doc;y*", true),
            FindAllFiles(t.path(), "*.doc y*", true));
  EXPECT_EQ(FindAllFiles(t.path() + test::WithDelims("/"), "*.doc;y*", true),
            Noms(r, {"c.doc", "Sub1/deep/y.txt"}));
}

TEST_F(ArbreSelection, DossierAbsentFichierOuCheminVide) {
  EXPECT_EQ(FindAllFiles(t.Path("absent"), "", true), Liste{});
  EXPECT_EQ(FindAllFiles(t.Path("b.txt"), "", true), Liste{});
  EXPECT_EQ(FindAllFiles(t.Path("vide"), "", true), Liste{});
  // The current folder holds files, yet an empty path lists nothing.
  const std::filesystem::path ici = std::filesystem::current_path();
  std::filesystem::current_path(
      std::filesystem::path(std::u8string(t.path().begin(), t.path().end())));
  const Liste vide = FindAllFiles("", "", true);
  std::filesystem::current_path(ici);
  EXPECT_EQ(vide, Liste{});
}

TEST_F(ArbreSelection, FiltreInvalideAvantToutListage) {
  EXPECT_THROW(FindAllFiles(t.path(), "*.txt [a", true), EMaskError);
  EXPECT_THROW(FindAllFiles(t.Path("absent"), "[]", true), EMaskError);
  EXPECT_THROW(FindAllFiles("", "[-a]", true), EMaskError);
}

TEST(SelectionLiens, LienVersDossierJamaisSuiviLienVersFichierListe) {
  ScopedTempDir t, dehors;
  dehors.WriteFile("secret.txt", "s");
  dehors.WriteFile("sous/autre.txt", "s");
  t.WriteFile("a.txt", "a");
  t.MakeDir("d");
  QUERNEL_MAKE_LINK(dehors.path(), t.Path("d/vers_dehors"));
  QUERNEL_MAKE_LINK(t.path(), t.Path("d/boucle"));
  QUERNEL_MAKE_LINK(dehors.Path("secret.txt"), t.Path("lien.txt"));
  QUERNEL_MAKE_LINK(t.Path("nulle_part"), t.Path("mort.txt"));
  const std::string r = t.path() + test::WithDelims("/");
  // A link that leads nowhere is still an entry to act on: deleting it removes only the link.
  EXPECT_EQ(FindAllFiles(t.path(), "", true), Noms(r, {"a.txt", "lien.txt", "mort.txt"}));
}

TEST(SelectionLiens, DossierCherchePeutEtreUnLien) {
  ScopedTempDir t;
  t.WriteFile("vrai/f.txt", "f");
  QUERNEL_MAKE_LINK(t.Path("vrai"), t.Path("raccourci"));
  EXPECT_EQ(FindAllFiles(t.Path("raccourci"), "", true), Liste{t.Path("raccourci/f.txt")});
}

TEST(SelectionProfonde, AuDelaDesDossiersGardesOuverts) {
  ScopedTempDir t;
  std::string relatif;
  for (int i = 0; i < 80; ++i) relatif += "d/";
  t.WriteFile(relatif + "fond.txt");
  t.WriteFile("d/d/haut.txt");
  const Liste attendu{t.Path("d/d/haut.txt"), t.Path(relatif + "fond.txt")};
  EXPECT_EQ(FindAllFiles(t.path(), "*.txt", true), attendu);
  // A link back to the top, at the bottom, is never followed.
  QUERNEL_MAKE_LINK(t.path(), t.Path(relatif + "boucle"));
  EXPECT_EQ(FindAllFiles(t.path(), "*.txt", true), attendu);
}

struct CasAge {
  const char* texte;
  bool nombre;
  std::int32_t minutes;
};

// A listing walks the subfolders on a few threads, each matching names against the filter, and
// those threads end with the listing. A name longer than a short string holds in place asks a
// thread for memory of its own, which must be given back once, whatever the thread runtime. In
// each listing the calling thread waits at its first subfolder until another thread has read one,
// so that every listing has a thread of its own match names and end.
TEST(SelectionFils, ListagesSurPlusieursFilsAvecFiltreEtNomsLongs) {
  if (std::thread::hardware_concurrency() < 2) {
    GTEST_SKIP() << "one processor: a listing runs on the calling thread alone";
  }
  ScopedTempDir t;
  Liste attendus;
  for (int d = 0; d < 6; ++d) {
    for (int f = 0; f < 20; ++f) {
      char nom[96];
      std::snprintf(nom, sizeof nom, "dossier-%d/un-nom-bien-plus-long-que-seize-octets-%02d", d,
                    f);
      t.WriteFile(std::string(nom) + ".doc", "x");
      attendus.push_back(t.WriteFile(std::string(nom) + ".txt", "x"));
    }
  }

  test::TestFileSystem fs;
  const std::thread::id appelant = std::this_thread::get_id();
  std::mutex m;
  std::condition_variable unAutreALu;
  int lecturesAppelant = 0;
  bool autreFil = false;
  fs.beforeFolderRead = [&] {
    std::unique_lock<std::mutex> verrou(m);
    if (std::this_thread::get_id() != appelant) {
      autreFil = true;
      unAutreALu.notify_all();
      return;
    }
    // The listed folder itself is read before any other thread starts.
    if (++lecturesAppelant == 1) return;
    unAutreALu.wait_for(verrou, std::chrono::seconds(30), [&] { return autreFil; });
  };
  for (int tour = 0; tour < 20; ++tour) {
    {
      std::lock_guard<std::mutex> verrou(m);
      lecturesAppelant = 0;
      autreFil = false;
    }
    const ListeFichiers lf = ListeLesFichiers(fs, t.path(), "*.TXT", true);
    Liste noms;
    for (std::size_t i = 0; i < lf.Taille(); ++i) noms.push_back(lf.NomComplet(i));
    std::lock_guard<std::mutex> verrou(m);
    ASSERT_TRUE(autreFil) << "listing " << tour << ": no other thread read a folder";
    ASSERT_EQ(noms, attendus) << "listing " << tour;
  }
}

TEST(Age, Lecture) {
  constexpr CasAge kCas[] = {
      {"60", true, 60},
      {"-60", true, -60},
      {"+7", true, 7},
      {"  60", true, 60},
      {"\t-5", true, -5},
      {"0", true, 0},
      {"$10", true, 16},
      {"0x1F", true, 31},
      {"%101", true, 5},
      {"&17", true, 15},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"60 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1e3", false, 0},
      {"2147483648", false, 0},
      {"TousAges", false, 0},
      {"MiseAJour", false, 0},
      {"tousages", false, 0},
  };
  for (const CasAge& c : kCas) {
    const CritereAge a = LitCritereAge(c.texte, 1700000000);
    EXPECT_EQ(a.nombre, c.nombre) << "\"" << c.texte << "\"";
    EXPECT_EQ(a.nbreMinutes, c.minutes) << "\"" << c.texte << "\"";
  }
}

TEST(Age, SeuilUneFoisEnDeuxSecondes) {
  // 1700000001 - 3600 = 1699996401 s, hence 849998200 two-second steps (floor).
  EXPECT_EQ(LitCritereAge("60", 1700000001).seuil, 849998200);
  EXPECT_EQ(LitCritereAge("-60", 1700000001).seuil, 849998200);
  // 2^31 minutes back lands before the epoch: floor, not truncation toward zero.
  EXPECT_EQ(LitCritereAge("-2147483648", 1700000001).seuil, -63574509440);
}

TEST(Age, SelectionAutourDuSeuil) {
  ScopedTempDir t;
  const std::int64_t maintenant = 1700000000;
  const std::int64_t limite = maintenant - 3600;  // even: a two-second step starts here
  struct CasFichier {
    const char* nom;
    std::int64_t mtime;
    bool plusRecent, plusAncien;
  };
  const CasFichier kCas[] = {
      {"egal", limite, false, false},
      {"egal_meme_pas", limite + 1, false, false},
      {"recent_2s", limite + 2, true, false},
      {"ancien_2s", limite - 2, false, true},
      {"ancien_1s", limite - 1, false, true},
      {"en_2050", 2524608000, true, false},  // a date that packed local times would misorder
      {"en_1975", 157766400, false, true},
  };
  const CritereAge plus = LitCritereAge("60", maintenant);
  const CritereAge moins = LitCritereAge("-60", maintenant);
  for (const CasFichier& c : kCas) {
    const std::string p = t.WriteFile(c.nom);
    test::SetMTime(p, c.mtime, 999999999);
    const platform::FileTime age = platform::FileAgeUTF8(p);
    EXPECT_EQ(plus.PlusRecent(age), c.plusRecent) << c.nom;
    EXPECT_EQ(moins.PlusAncien(age), c.plusAncien) << c.nom;
  }
  // A date that cannot be read is older than every threshold and never more recent.
  const platform::FileTime absent = platform::FileAgeUTF8(t.Path("absent"));
  EXPECT_FALSE(plus.PlusRecent(absent));
  EXPECT_TRUE(moins.PlusAncien(absent));
  EXPECT_TRUE(LitCritereAge("-2147483648", maintenant).PlusAncien(absent));
  // A threshold thousands of years back: a file of 1975 is more recent than it.
  EXPECT_TRUE(
      LitCritereAge("2147483647", maintenant).PlusRecent(platform::FileAgeUTF8(t.Path("en_1975"))));
}

}  // namespace
}  // namespace quernel
