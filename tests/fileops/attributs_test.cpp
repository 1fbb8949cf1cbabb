#include "fileops/attributs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

mode_t Mode(const std::string& p) {
  struct stat st;
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Makes a file refuse every change, root's included, for as long as it lives. ok() is false
// where the file system does not offer it.
class Immuable {
 public:
  explicit Immuable(std::string chemin) : chemin_(std::move(chemin)) { ok_ = Pose(true); }
  ~Immuable() {
    if (ok_) Pose(false);
  }
  bool ok() const { return ok_; }

 private:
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
  EXPECT_NE(Mode(b) & S_IWUSR, 0u);
}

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

TEST_F(Attributs, RienAFaireRienAEcrire) {
  t.WriteFile("a");
  t.WriteFile("s/b");
  EXPECT_TRUE(Enleve(t.path(), true, ""));
  EXPECT_TRUE(Enleve(t.Path("absent"), true, ""));
  EXPECT_TRUE(Enleve("", true, ""));
  EXPECT_EQ(Rapport(), Lignes{});
}

TEST_F(Attributs, SousDossiersApresEtDossiersJamaisChanges) {
  const std::string a = t.WriteFile("s/a.txt"), b = t.WriteFile("b.txt");
  t.WriteFile("s/c.doc");
  for (const std::string& p : {a, b, t.Path("s/c.doc")}) test::SetReadOnly(p, true);
  ASSERT_EQ(chmod(t.Path("s").c_str(), 0555), 0);
  EXPECT_TRUE(Enleve(t.path(), true, "*.txt"));
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + b, "OteAttributs= " + a}));
  EXPECT_EQ(Mode(t.Path("s")), 0555u);
  EXPECT_EQ(Mode(t.Path("s/c.doc")) & S_IWUSR, 0u);
}

TEST_F(Attributs, UnLienNeChangePasSaCible) {
  ScopedTempDir dehors;
  const std::string cible = dehors.WriteFile("cible");
  test::SetReadOnly(cible, true);
  QUERNEL_MAKE_LINK(cible, t.Path("lien"));
  EXPECT_TRUE(Enleve(t.path(), false, ""));
  EXPECT_EQ(Mode(cible) & S_IWUSR, 0u);
  EXPECT_EQ(Rapport(), Lignes{});
}

TEST_F(Attributs, FichierIllisibleEstUnEchec) {
  const std::string absent = t.Path("parti");
  EXPECT_FALSE(OteAttributs(absent, canal));
  EXPECT_EQ(Rapport(), Lignes{"ERREUR: OteAttributs= " + absent});
}

TEST_F(Attributs, FiltreInvalideAvantToutAttribut) {
  const std::string a = t.WriteFile("a");
  test::SetReadOnly(a, true);
  EXPECT_THROW((void)EnleveAttributs(t.path(), false, "[!]"), EMaskError);
  EXPECT_EQ(Mode(a) & S_IWUSR, 0u);
  EXPECT_EQ(Rapport(), Lignes{});
}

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

TEST_F(Attributs, UnFichierRefuseLeChangement) {
  const std::string a = t.WriteFile("a"), b = t.WriteFile("b"), c = t.WriteFile("c");
  for (const std::string& p : {a, b, c}) test::SetReadOnly(p, true);
  Immuable refus(b);
  if (!refus.ok()) GTEST_SKIP() << "no immutable flag on this file system";
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge(0);
  ContexteTache ctx{sortie, horloge, canal};
  const std::string appel = "EnleveAttributs( \"" + t.path() + "\", \"\", \"\" ).";
  EXPECT_FALSE(EtapeOteAttributs(ctx, 4, "OteAttributs|" + t.path() + "||"));
  EXPECT_EQ(sortie.lignes, Lignes{"Erreur dans la tâche 4: " + appel});
  EXPECT_EQ(Rapport(), (Lignes{"OteAttributs= " + a, "ERREUR: OteAttributs= " + b,
                               "OteAttributs= " + c, "ERREUR " + appel}));
  EXPECT_EQ(Mode(b) & S_IWUSR, 0u);
}

}  // namespace
}  // namespace quernel
