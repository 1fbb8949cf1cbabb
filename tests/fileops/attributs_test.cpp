/*
 * Tests clearing the read-only state from the files of a folder, with or without its subfolders
 * and under a name mask. Each case goes either through `EnleveAttributs`, wrapped by the fixture
 * in a context with in-memory output and a fixed clock, or through the step `EtapeOteAttributs`,
 * then reads the report lines written to the channel. The cases check that only the write
 * permission changes, that folders and link targets stay as they were, that a bad mask throws
 * before any file is touched, and that one refused file fails the whole step while the other files
 * are still changed.
 */
#include "fileops/attributs.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DeleteFile
#include <filesystem>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::ScopedTempDir;
using Lignes = std::vector<std::string>;

#ifndef _WIN32
// `lstat` reads a link's own mode, not its target's; the 07777 mask keeps the permission, set-id
// and sticky bits, so a regular file at 0100644 gives 0644.
mode_t Mode(const std::string& p) {
  struct stat st;
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Makes a file refuse every change, root's included, for as long as it lives. ok() is false
// where the file system does not offer it.
class Immuable {
 public:
  // The flag is cleared on destruction only if setting it worked, so a failed set leaves the
  // file's flags untouched.
  explicit Immuable(std::string chemin) : chemin_(std::move(chemin)) { ok_ = Pose(true); }
  ~Immuable() {
    if (ok_) Pose(false);
  }
  bool ok() const { return ok_; }

 private:
  // Reads the current flags and writes them back with only `FS_IMMUTABLE_FL` changed, keeping
  // every other flag; any failed open or ioctl gives false.
  bool Pose(bool oui) {
    const int fd = open(chemin_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int drapeaux = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0;
    if (ok) {
      drapeaux = oui ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
    }
    close(fd);
    return ok;
  }
  std::string chemin_;
  bool ok_ = false;
};
#endif

// Each helper call builds a fresh context, so output lines never carry over between calls; only
// the report channel from `AvecRapport` collects them.
class Attributs : public test::AvecRapport {
 protected:
  // The listing's own operation, writing to this test's report channel.
  bool Enleve(const std::string& dossier, bool sous, const std::string& filtre) {
    test::SortieMemoire sortie;
    test::HorlogeFixe horloge(0);
    const ContexteTache ctx(sortie, horloge, canal);
    return EnleveAttributs(dossier, sous, filtre, &ctx);
  }

  ScopedTempDir t;
};

TEST_F(Attributs, UnFichierEnLectureSeuleSurTrois) {
  t.WriteFile("a");
  const std::string b = t.WriteFile("b");
  t.WriteFile("c");
  test::SetReadOnly(b, true);
  EXPECT_TRUE(Enleve(t.path(), false, ""));
  EXPECT_EQ(Rapport(), Lignes{"OteAttributs= " + b});
  EXPECT_FALSE(test::IsReadOnly(b));
}

#ifdef _WIN32
// Only the read-only attribute goes: hidden and system stay.
TEST_F(Attributs, LesAutresAttributsRestent) {
  const std::string p = t.WriteFile("cache");
  const std::wstring large = std::filesystem::path(std::u8string(p.begin(), p.end())).wstring();
  ASSERT_TRUE(SetFileAttributesW(
      large.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_TRUE(Enleve(t.path(), false, ""));
  EXPECT_EQ(GetFileAttributesW(large.c_str()) &
                (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(Rapport(), Lignes{"OteAttributs= " + p});
}
#else

// Each expected mode is the old one with owner write (0200) added, e.g. 0557 becomes 0757 and
// 04555 becomes 04755; the report is expected in table order, which is also the names' byte order.
TEST_F(Attributs, LesAutresBitsRestent) {
  struct {
    const char* nom;
    mode_t avant, apres;
  } const kCas[] = {
      {".cache", 0444, 0644},  // hidden stays hidden: the name is untouched
      {"exec", 0557, 0757},
      {"groupe", 0467, 0667},
      {"suid", 04555, 04755},
  };
  Lignes attendu;
  for (const auto& c : kCas) {
    const std::string p = t.WriteFile(c.nom);
    ASSERT_EQ(chmod(p.c_str(), c.avant), 0);
  }
  EXPECT_TRUE(Enleve(t.path(), false, ""));
  for (const auto& c : kCas) {
    EXPECT_EQ(Mode(t.Path(c.nom)), c.apres) << c.nom;
    attendu.push_back("OteAttributs= " + t.Path(c.nom));
  }
  EXPECT_EQ(Rapport(), attendu);
}
#endif

// Nothing read-only, a missing folder and an empty path all succeed and write no line.
TEST_F(Attributs, RienAFaireRienAEcrire) {
  t.WriteFile("a");
  t.WriteFile("s/b");
  EXPECT_TRUE(Enleve(t.path(), true, ""));
  EXPECT_TRUE(Enleve(t.Path("absent"), true, ""));
  EXPECT_TRUE(Enleve("", true, ""));
  EXPECT_EQ(Rapport(), Lignes{});
}

// The mask keeps only the .txt files, so c.doc stays read-only; b, in the top folder, is reported
// before a, in the subfolder; the read-only folder s is never changed.
TEST_F(Attributs, SousDossiersApresEtDossiersJamaisChanges) {
  const std::string a = t.WriteFile("s/a.txt"), b = t.WriteFile("b.txt");
  t.WriteFile("s/c.doc");
  for (const std::string& p : {a, b, t.Path("s/c.doc")}) test::SetReadOnly(p, true);
#ifdef _WIN32
  test::SetReadOnly(t.Path("s"), true);
#else
  ASSERT_EQ(chmod(t.Path("s").c_str(), 0555), 0);
#endif
  EXPECT_TRUE(Enleve(t.path(), true, "*.txt"));
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + b, "OteAttributs= " + a}));
  EXPECT_TRUE(test::IsReadOnly(t.Path("s/c.doc")));
#ifdef _WIN32
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "wine keeps no read-only attribute on a folder: the folder's part of this case "
                    "runs on a real Windows";
  }
  EXPECT_TRUE(test::IsReadOnly(t.Path("s")));
#else
  EXPECT_EQ(Mode(t.Path("s")), 0555u);
#endif
}

// The read-only target lies outside the scanned folder, so only following the link could change
// it; no line means the link itself is not counted.
TEST_F(Attributs, UnLienNeChangePasSaCible) {
  ScopedTempDir dehors;
  const std::string cible = dehors.WriteFile("cible");
  test::SetReadOnly(cible, true);
  QUERNEL_MAKE_LINK(cible, t.Path("lien"));
  EXPECT_TRUE(Enleve(t.path(), false, ""));
  EXPECT_TRUE(test::IsReadOnly(cible));
  EXPECT_EQ(Rapport(), Lignes{});
}

// A missing path returns false and writes its own error line.
TEST_F(Attributs, FichierIllisibleEstUnEchec) {
  const std::string absent = t.Path("parti");
  EXPECT_FALSE(OteAttributs(absent, canal));
  EXPECT_EQ(Rapport(), Lignes{"ERREUR: OteAttributs= " + absent});
}

// "[!]" is expected to throw `EMaskError` before any file is touched.
TEST_F(Attributs, FiltreInvalideAvantToutAttribut) {
  const std::string a = t.WriteFile("a");
  test::SetReadOnly(a, true);
  EXPECT_THROW((void)EnleveAttributs(t.path(), false, "[!]"), EMaskError);
  EXPECT_TRUE(test::IsReadOnly(a));
  EXPECT_EQ(Rapport(), Lignes{});
}

// The step line splits on '|' into command, folder, subfolder option and mask; success writes
// "Tâche N exécutée" to the output and the call after the changed files in the report.
TEST_F(Attributs, EtapeReussie) {
  const std::string a = t.WriteFile("a.txt");
  test::SetReadOnly(a, true);
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge(0);
  ContexteTache ctx{sortie, horloge, canal};
  const std::string appel =
      "EnleveAttributs( \"" + t.path() + "\", \"Inclure les sous-dossiers\", \"*.txt\" ).";
  EXPECT_TRUE(
      EtapeOteAttributs(ctx, 3, "OteAttributs|" + t.path() + "|Inclure les sous-dossiers|*.txt"));
  EXPECT_EQ(sortie.lignes, Lignes{"Tâche 3 exécutée: " + appel});
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + a, appel}));
}

#ifndef _WIN32
// A file that refuses the change whoever asks: the immutable flag of Linux file systems. Windows
// has no attribute that refuses its own change; a file held open by another program does not
// stop a change of its attributes either.
TEST_F(Attributs, UnFichierRefuseLeChangement) {
  // All three files are read-only, but only b is made immutable; the case is skipped where the
  // flag is not available.
  const std::string a = t.WriteFile("a"), b = t.WriteFile("b"), c = t.WriteFile("c");
  for (const std::string& p : {a, b, c}) test::SetReadOnly(p, true);
  Immuable refus(b);
  if (!refus.ok()) GTEST_SKIP() << "no immutable flag on this file system";
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge(0);
  ContexteTache ctx{sortie, horloge, canal};
  const std::string appel = "EnleveAttributs( \"" + t.path() + "\", \"\", \"\" ).";
  // Empty option and mask fields mean no subfolders and every file; b fails, c is still changed,
  // and the call ends the report with "ERREUR ".
  EXPECT_FALSE(EtapeOteAttributs(ctx, 4, "OteAttributs|" + t.path() + "||"));
  EXPECT_EQ(sortie.lignes, Lignes{"Erreur dans la tâche 4: " + appel});
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + a, "ERREUR: OteAttributs= " + b,
                               "OteAttributs= " + c, "ERREUR " + appel}));
  // b keeps its owner write bit cleared, so the refused change left its mode alone.
  EXPECT_EQ(Mode(b) & S_IWUSR, 0u);
}
#endif

}  // namespace
}  // namespace quernel
