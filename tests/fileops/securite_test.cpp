// What the operations must never do, whatever the tree does under them: act through a link
// swapped in after the listing, skip a file deep down, touch the root of the file system, leave a
// file done but unsaid when stopped, or take a temporary file for a user's.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileops/attributs.h"
#include "fileops/copie.h"
#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "fileops/suppression.h"
#include "platform/copy.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/temp_file.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_file_system.h"

namespace quernel {
namespace {

using test::Exists;
using test::ReadFileBytes;
using test::ScopedTempDir;
using Lignes = std::vector<std::string>;

constexpr std::int64_t kMaintenant = 1700000000;

class Securite : public test::AvecRapport {
 protected:
  // Replaces the folder `relatif` of the temporary tree by a link to `cible`.
  void RemplaceParUnLien(const std::string& relatif, const std::string& cible) {
    std::filesystem::rename(U8(t.Path(relatif)), U8(t.Path(relatif + ".ancien")));
    QUERNEL_MAKE_LINK(cible, t.Path(relatif));
  }
  static std::filesystem::path U8(const std::string& s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
  }

  ScopedTempDir t;
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge{kMaintenant};
  ContexteTache ctx{sortie, horloge, canal};
};

// The swap happens between the listing and the first action, every time.
TEST_F(Securite, SuppressionNeSuitPasUnDossierRemplaceParUnLien) {
  QUERNEL_NEEDS_LINKS();
  t.WriteFile("arbre/sub/a.txt", "a");
  t.WriteFile("arbre/sub/b.txt", "b");
  t.WriteFile("dehors/a.txt", "précieux");
  t.WriteFile("dehors/b.txt", "précieux");
  ctx.apresListage = [&] { RemplaceParUnLien("arbre/sub", t.Path("dehors")); };
  EXPECT_FALSE(SupprimeFichiers(ctx, t.Path("arbre"), true, "*", "TousAges"));
  EXPECT_EQ(ReadFileBytes(t.Path("dehors/a.txt")), "précieux");
  EXPECT_EQ(ReadFileBytes(t.Path("dehors/b.txt")), "précieux");
  // What was listed is reported as not deleted; nothing was done elsewhere.
  EXPECT_EQ(Rapport(), (Lignes{"ERREUR DeleteFileUTF8( \"" + t.Path("arbre/sub/a.txt") + "\" )",
                               "ERREUR DeleteFileUTF8( \"" + t.Path("arbre/sub/b.txt") + "\" )"}));
  EXPECT_TRUE(Exists(t.Path("arbre/sub.ancien/a.txt")));
}

TEST_F(Securite, CopieNeLitNiNEcritAuTraversDUnLienGlisseApresLeListage) {
  QUERNEL_NEEDS_LINKS();
  t.WriteFile("src/sub/a.txt", "source");
  t.WriteFile("dst/sub/a.txt", "ancienne copie");
  t.WriteFile("dehors-lu/a.txt", "secret");
  t.WriteFile("dehors-ecrit/a.txt", "précieux");
  const struct {
    const char* cote;
    std::string dossier, cible;
  } cas[] = {
      {"source", "src/sub", t.Path("dehors-lu")},
      {"destination", "dst/sub", t.Path("dehors-ecrit")},
  };
  for (const auto& c : cas) {
    ctx.apresListage = [&] { RemplaceParUnLien(c.dossier, c.cible); };
    EXPECT_FALSE(CopieDossier(ctx, t.Path("src"), true, "*", "TousAges", t.Path("dst"))) << c.cote;
    EXPECT_EQ(ReadFileBytes(t.Path("dehors-ecrit/a.txt")), "précieux") << c.cote;
    EXPECT_NE(ReadFileBytes(t.Path("dst/sub/a.txt")), "secret") << c.cote;
    EXPECT_NE(ReadFileBytes(t.Path("dst/sub.ancien/a.txt")), "secret") << c.cote;
    // Put back for the next case.
    test::RemoveTree(t.Path(c.dossier));
    std::filesystem::rename(U8(t.Path(c.dossier + ".ancien")), U8(t.Path(c.dossier)));
  }
  EXPECT_EQ(sortie.lignes.back(),
            "Erreur; le fichier \"" + t.Path("src/sub/a.txt") + "\" n'a pas été copié.");
  EXPECT_TRUE(test::CopyLeftovers(t.path()).empty());
}

// A link the listing saw as a file, leading to a file of the tree, pointed at a file outside
// between the listing and the copy: the copy refuses it and writes nothing; the others go on.
TEST_F(Securite, LienListeCommeFichierPointeAilleursApresLeListage) {
  QUERNEL_NEEDS_LINKS();
  t.WriteFile("src/a.txt", "a");
  t.WriteFile("src/interne.txt", "interne");
  t.WriteFile("src/z.txt", "z");
  const std::string secret = t.WriteFile("dehors/secret.txt", "secret");
  QUERNEL_MAKE_LINK(t.Path("src/interne.txt"), t.Path("src/lien.txt"));
  const std::string dst = t.MakeDir("dst");
  ctx.apresListage = [&] {
    test::RemoveTree(t.Path("src/lien.txt"));
    QUERNEL_MAKE_LINK(secret, t.Path("src/lien.txt"));
  };
  EXPECT_FALSE(CopieDossier(ctx, t.Path("src"), false, "*", "TousAges", dst));
  EXPECT_FALSE(Exists(t.Path("dst/lien.txt")));
  EXPECT_EQ(test::ListTree(dst), (Lignes{"a.txt", "interne.txt", "z.txt"}));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"3 fichiers copiés",
                    "Erreur; le fichier \"" + t.Path("src/lien.txt") + "\" n'a pas été copié."}));
  EXPECT_EQ(Rapport(), (Lignes{"CopyFile( \"" + t.Path("src/a.txt") + "\", \"" +
                                   t.Path("dst/a.txt") + "\", \"True\" )",
                               "CopyFile( \"" + t.Path("src/interne.txt") + "\", \"" +
                                   t.Path("dst/interne.txt") + "\", \"True\" )",
                               "ERREUR CopyFile( \"" + t.Path("src/lien.txt") + "\", \"" +
                                   t.Path("dst/lien.txt") + "\", \"True\" )",
                               "CopyFile( \"" + t.Path("src/z.txt") + "\", \"" +
                                   t.Path("dst/z.txt") + "\", \"True\" )"}));
  EXPECT_TRUE(test::CopyLeftovers(t.path()).empty());
  // Left as it was, the link is copied through, as the user put it there.
  ctx.apresListage = nullptr;
  test::RemoveTree(t.Path("src/lien.txt"));
  QUERNEL_MAKE_LINK(t.Path("src/interne.txt"), t.Path("src/lien.txt"));
  EXPECT_TRUE(CopieDossier(ctx, t.Path("src"), false, "lien.txt", "TousAges", dst));
  EXPECT_EQ(ReadFileBytes(t.Path("dst/lien.txt")), "interne");
}

// Where a file system's listing gives other numbers than its look-ups (some FUSE and network
// ones do), the listing looks every file of such a folder up: the copies go through, and a file
// replaced after the listing is still told from the one listed.
TEST_F(Securite, NumerosDuListageFauxRecherchesFichierParFichier) {
  t.WriteFile("src/a.txt", "a");
  t.WriteFile("src/b.txt", "b");
  t.WriteFile("src/c.txt", "c");
  t.WriteFile("src/s/d.txt", "d");
  t.WriteFile("src/s/e.txt", "e");
  t.WriteFile("autre.txt", "remplaçant");
  test::TestFileSystem fs;
  fs.listedNumberShift = 1000003;
  ContexteTache faux(sortie, horloge, canal, LanceurSysteme(), fs);
  faux.apresListage = [&] {
    std::filesystem::rename(U8(t.Path("autre.txt")), U8(t.Path("src/b.txt")));
  };
  EXPECT_FALSE(CopieDossier(faux, t.Path("src"), true, "*", "TousAges", t.MakeDir("dst")));
  EXPECT_EQ(test::ListTree(t.Path("dst")), (Lignes{"a.txt", "c.txt", "s/", "s/d.txt", "s/e.txt"}));
  EXPECT_EQ(ReadFileBytes(t.Path("dst/s/e.txt")), "e");
  EXPECT_EQ(sortie.lignes,
            (Lignes{"4 fichiers copiés",
                    "Erreur; le fichier \"" + t.Path("src/b.txt") + "\" n'a pas été copié."}));
}

TEST_F(Securite, AttributsNeSuiventPasUnDossierRemplaceParUnLien) {
  QUERNEL_NEEDS_LINKS();
  test::SetReadOnly(t.WriteFile("arbre/sub/ro", "x"), true);
  const std::string dehors = t.WriteFile("dehors/ro", "y");
  test::SetReadOnly(dehors, true);
  ctx.apresListage = [&] { RemplaceParUnLien("arbre/sub", t.Path("dehors")); };
  EXPECT_FALSE(EnleveAttributs(t.Path("arbre"), true, "*", &ctx));
  EXPECT_NE(platform::FileGetAttrUTF8(dehors) & platform::faReadOnly, 0);
  EXPECT_EQ(Rapport(), Lignes{"ERREUR: OteAttributs= " + t.Path("arbre/sub/ro")});
}

// Deeper than any path can name: every file is reached, and reported under its full name. Paths of
// about 4,900 bytes on POSIX; on Windows of about 33,000 characters, beyond the 32,767 UTF-16
// units of the longest path the system takes.
TEST_F(Securite, ArbreProfondCopieEtSupprimeEnEntier) {
#ifdef _WIN32
  // wine renames and deletes by the whole path, which its Unix side names only up to 4,096
  // bytes: there paths of about 3,000, still far beyond the 260 characters of old Windows calls.
  const bool wine = test::RunningUnderWine();
  const std::string nom(wine ? 60 : 240, 'p');
  const int kProfondeur = wine ? 50 : 137;
  const std::size_t kPlusLong = wine ? 3000 : 32767;
#else
  const std::string nom(60, 'p');
  const int kProfondeur = 80;
  const std::size_t kPlusLong = 4096;
#endif
  test::MakeDeepChain(t.MakeDir("src"), kProfondeur, nom, "f.txt");
  const std::vector<std::string> attendus = test::DeepFiles(t.Path("src"));
  ASSERT_EQ(attendus.size(), static_cast<std::size_t>(kProfondeur));

  EXPECT_TRUE(CopieDossier(ctx, t.Path("src"), true, "*", "TousAges", t.MakeDir("dst")));
  EXPECT_EQ(sortie.lignes.back(), std::to_string(kProfondeur) + " fichiers copiés");
  EXPECT_EQ(test::DeepFiles(t.Path("dst")), attendus);
  const Lignes copie = Rapport();
  ASSERT_EQ(copie.size(), 2u * kProfondeur);  // a folder line and a copy line per level
  EXPECT_GT(copie.back().size(), 2 * kPlusLong);

  EXPECT_TRUE(SupprimeFichiers(ctx, t.Path("dst"), true, "*", "TousAges"));
  EXPECT_EQ(sortie.lignes.back(), std::to_string(kProfondeur) + " fichiers supprimés");
  EXPECT_TRUE(test::DeepFiles(t.Path("dst")).empty());
  EXPECT_EQ(Rapport().size(), static_cast<std::size_t>(kProfondeur));
}

TEST_F(Securite, RacineDuSystemeRefuseeAvecSesSousDossiers) {
  // A filter that matches nothing: were the refusal ever lost, nothing would be touched.
  const std::string filtre = "quernel-test-absent-*.rien";
#ifdef _WIN32
  const std::string lecteur = t.path().substr(0, 2);  // "C:"
  const std::vector<std::string> racines = {lecteur + "\\", lecteur + "/",
                                            t.path() + "\\..\\..\\..\\..\\..\\.."};
#else
  QUERNEL_MAKE_LINK(std::string("/"), t.Path("vers-racine"));
  const std::vector<std::string> racines = {"/", "//", "/tmp/..", t.Path("vers-racine")};
#endif
  for (const std::string& racine : racines) {
    sortie.lignes.clear();
    EXPECT_FALSE(SupprimeFichiers(ctx, racine, true, filtre, "TousAges")) << racine;
    EXPECT_EQ(sortie.lignes,
              (Lignes{"0 fichier supprimé",
                      "Erreur; le dossier \"" + racine +
                          "\" est la racine du système de fichiers : aucun fichier n'est "
                          "supprimé avec ses sous-dossiers."}))
        << racine;
    EXPECT_EQ(Rapport(),
              Lignes{"ERREUR SupprimeFichiers( \"" + racine +
                     "\", \"Inclure les sous-dossiers\", \"" + filtre + "\", \"TousAges\" )."})
        << racine;
    EXPECT_FALSE(EnleveAttributs(racine, true, filtre)) << racine;
  }
  // Without its subfolders the root is a folder like another.
  EXPECT_TRUE(SupprimeFichiers(ctx, racines[0], false, filtre, "TousAges"));
  EXPECT_THROW((void)SupprimeFichiers(ctx, racines[0], true, "[z-", "TousAges"), EMaskError);
}

// Stopped in the middle, an operation has reported every file it deleted or copied, and only
// those; nothing is begun after the stop but what the other threads had under way. The stop comes
// from the file system itself, at the 40th copy whose content went over (the 25th deletion),
// wherever the threads are then.
TEST_F(Securite, ArretEntreDeuxFichiersToutCeQuiEstFaitEstDit) {
  for (int i = 0; i < 300; ++i) {
    t.WriteFile("src/d" + std::to_string(i % 7) + "/f" + std::to_string(i), "x");
  }
  constexpr int kFils = 3;
  std::atomic<bool> arret{false};

  std::atomic<int> contenus{0};
  test::TestFileSystem fsCopie;
  fsCopie.afterCopyContent = [&](const std::string&) {
    if (contenus.fetch_add(1) + 1 == 40) arret.store(true);
  };
  ContexteTache copie(sortie, horloge, canal, LanceurSysteme(), fsCopie);
  copie.arret = &arret;
  copie.fils = kFils;
  EXPECT_TRUE(CopieDossier(copie, t.Path("src"), true, "*", "TousAges", t.MakeDir("dst")));
  std::set<std::string> faits, dits;
  for (const std::string& f : test::ListTree(t.Path("dst"))) {
    if (f.back() != '/') faits.insert(t.Path("dst/" + f));
  }
  for (const std::string& l : Rapport()) {
    if (l.starts_with("CopyFile( "))
      dits.insert(l.substr(l.find("\", \"") + 4, l.rfind("\", \"") - l.find("\", \"") - 4));
  }
  // A copy whose content went over is finished; each other thread had at most one under way.
  EXPECT_GE(faits.size(), 40u);
  EXPECT_LE(faits.size(), 40u + kFils);
  EXPECT_EQ(faits, dits);
  EXPECT_TRUE(test::CopyLeftovers(t.path()).empty());

  arret.store(false);
  std::atomic<int> suppressionsCommencees{0};
  test::TestFileSystem fsSuppression;
  fsSuppression.beforeFileDeletion = [&](const std::string&) {
    if (suppressionsCommencees.fetch_add(1) + 1 == 25) arret.store(true);
  };
  ContexteTache suppression(sortie, horloge, canal, LanceurSysteme(), fsSuppression);
  suppression.arret = &arret;
  suppression.fils = kFils;
  EXPECT_TRUE(SupprimeFichiers(suppression, t.Path("src"), true, "*", "TousAges"));
  std::set<std::string> restants, supprimes;
  for (const std::string& f : test::ListTree(t.Path("src"))) {
    if (f.back() != '/') restants.insert(t.Path("src/" + f));
  }
  for (const std::string& l : Rapport()) {
    ASSERT_TRUE(l.starts_with("DeleteFileUTF8( \"")) << l;
    supprimes.insert(l.substr(17, l.size() - 17 - 3));
  }
  // A deletion begun is done; each other thread had at most one begun.
  EXPECT_GE(supprimes.size(), 25u);
  EXPECT_LE(supprimes.size(), 25u + kFils);
  EXPECT_EQ(restants.size() + supprimes.size(), 300u);
  for (const std::string& s : supprimes) EXPECT_EQ(restants.count(s), 0u) << s;
}

// A copy killed in the middle left its file; no later operation takes it for a user's file.
TEST_F(Securite, FichiersTemporairesJamaisListes) {
  t.WriteFile("d/a.txt", "a");
  t.WriteFile("d/.quernel-copie-99999-1", "reste d'une ancienne version");
  t.WriteFile("d/.quernel-tmp-99999-2-3", "reste");
  t.WriteFile("d/.quernel-tmp-notes.txt", "à l'utilisateur");
  EXPECT_EQ(FindAllFiles(t.Path("d"), "*", true),
            (Lignes{t.Path("d/.quernel-tmp-notes.txt"), t.Path("d/a.txt")}));
  // Their writers are gone: they went with the listing.
  EXPECT_TRUE(test::CopyLeftovers(t.path()).empty());
}

#ifdef _WIN32

// A source held by the copy cannot be written meanwhile: the writer is refused, the copy is of the
// one version, and the writer's next try goes through.
TEST_F(Securite, SourceModifieePendantUneMiseAJourRefuseeEtReprise) {
  const std::string src = t.WriteFile("src/a.txt", "version 1 ....");
  test::SetMTime(src, kMaintenant - 100);
  const std::string dst = t.WriteFile("dst/a.txt", "vieille");
  test::SetMTime(dst, kMaintenant - 1000);
  bool refuse = false;
  test::TestFileSystem fs;
  fs.afterCopyContent = [&](const std::string&) {
    try {
      t.WriteFile("src/a.txt", "version 2 ....");
    } catch (const std::runtime_error&) {
      refuse = true;
    }
  };
  ContexteTache avecEcrivain(sortie, horloge, canal, LanceurSysteme(), fs);
  EXPECT_TRUE(CopieDossier(avecEcrivain, t.Path("src"), false, "*", "MiseAJour", t.Path("dst")));
  EXPECT_TRUE(refuse);
  EXPECT_EQ(ReadFileBytes(dst), "version 1 ....");
  EXPECT_EQ(ReadFileBytes(src), "version 1 ....");
  t.WriteFile("src/a.txt", "version 2 ....");
  test::SetMTime(src, kMaintenant - 50);
  EXPECT_TRUE(CopieDossier(ctx, t.Path("src"), false, "*", "MiseAJour", t.Path("dst")));
  EXPECT_EQ(ReadFileBytes(dst), "version 2 ....");
}

#else

TEST_F(Securite, SourceModifieePendantUneMiseAJourRefuseeEtReprise) {
  const std::string src = t.WriteFile("src/a.txt", "version 1 ....");
  test::SetMTime(src, kMaintenant - 100);
  const std::string dst = t.WriteFile("dst/a.txt", "vieille");
  test::SetMTime(dst, kMaintenant - 1000);
  test::TestFileSystem fs;
  fs.afterCopyContent = [&](const std::string&) { t.WriteFile("src/a.txt", "version 2 ...."); };
  ContexteTache avecEcrivain(sortie, horloge, canal, LanceurSysteme(), fs);
  EXPECT_FALSE(CopieDossier(avecEcrivain, t.Path("src"), false, "*", "MiseAJour", t.Path("dst")));
  EXPECT_EQ(sortie.lignes,
            (Lignes{"0 fichier copié", "Erreur; le fichier \"" + src + "\" n'a pas été copié."}));
  EXPECT_EQ(ReadFileBytes(dst), "vieille");
  EXPECT_EQ(test::MTime(dst), kMaintenant - 1000);
  // The next update finds the destination older still, and copies the source as it is now.
  Rapport();
  sortie.lignes.clear();
  EXPECT_TRUE(CopieDossier(ctx, t.Path("src"), false, "*", "MiseAJour", t.Path("dst")));
  EXPECT_EQ(ReadFileBytes(dst), "version 2 ....");
}

#endif  // _WIN32

}  // namespace
}  // namespace quernel
