// A copy never carries its source's time while its content may still be in memory only: the order
// of the system calls of real copies, a run killed before its content reached the disk, and the
// copies whose true time cannot be set at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fileops/copie.h"
#include "fileops/etapes.h"
#include "platform/copy.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "tests/support/processus.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_file_system.h"

namespace quernel {
namespace {

using platform::CopyStep;
using platform::FileTimeFromSeconds;
using test::MTime;
using test::ReadFileBytes;
using test::ScopedTempDir;
using test::SetMTime;
using Lignes = std::vector<std::string>;

// 3 March 2010, 14:05:09 in Paris.
constexpr std::int64_t kMaintenant = 1267621509;

std::string Q(const std::string& s) { return "\"" + s + "\""; }
std::string D(std::string_view s) { return test::WithDelims(s); }
std::string LigneCopie(const std::string& src, const std::string& dst) {
  return "CopyFile( " + Q(src) + ", " + Q(dst) + ", \"True\" )";
}
std::string LigneErreur(const std::string& src, const std::string& dst) {
  return "ERREUR " + LigneCopie(src, dst);
}
std::string LigneEchecSortie(const std::string& src) {
  return "Erreur; le fichier " + Q(src) + " n'a pas été copié.";
}

// The copies' system calls as they were made, in one order for every thread: each call is made
// under the lock and written down once it succeeded.
class PasEnregistres : public platform::CopySteps {
 public:
  struct Pas {
    CopyStep step;
    std::string name;
    std::uint64_t device;
    std::int64_t seconds;
  };
  bool Make(const platform::CopyStepInfo& s, const std::function<bool()>& make) override {
    const std::lock_guard<std::mutex> verrou(m_);
    const bool ok = make();
    if (ok) pas.push_back({s.step, std::string(s.name), s.device, s.seconds});
    return ok;
  }
  std::vector<Pas> pas;

 private:
  std::mutex m_;
};

// Empty when the file `nom`, on the device `device`, got its source's time `secondes` only after
// its content reached the disk: a sync of its file system (or a flush of the file itself) that
// came after its content was written. Else what went wrong.
std::string TempsApresDisque(const std::vector<PasEnregistres::Pas>& pas, const std::string& nom,
                             std::uint64_t device, std::int64_t secondes) {
  std::size_t contenu = pas.size();
  for (std::size_t k = 0; k < pas.size() && contenu == pas.size(); ++k) {
    if (pas[k].step == CopyStep::kContent && pas[k].name == nom) contenu = k;
  }
  if (contenu == pas.size()) return nom + ": no content written";
  std::size_t disque = pas.size();
  for (std::size_t k = contenu + 1; k < pas.size() && disque == pas.size(); ++k) {
    if ((pas[k].step == CopyStep::kSync && pas[k].device == device) ||
        (pas[k].step == CopyStep::kFlush && pas[k].name == nom)) {
      disque = k;
    }
  }
  bool temps = false;
  for (std::size_t k = 0; k < pas.size(); ++k) {
    if ((pas[k].step == CopyStep::kTime || pas[k].step == CopyStep::kTrueTime) &&
        pas[k].name == nom && pas[k].seconds == secondes) {
      if (k < disque) {
        return nom + ": the source's time given at step " + std::to_string(k) +
               (disque == pas.size() ? std::string(", its content never synced")
                                     : ", its content synced at step " + std::to_string(disque));
      }
      temps = true;
    }
  }
  return temps ? "" : nom + ": never got the source's time";
}

class CopieDurable : public test::AvecRapport {
 protected:
  bool Copie(platform::FileSystem& fs, const std::string& age, int fils = -1,
             std::size_t entreSyncs = 0) {
    ContexteTache ctx(sortie, horloge, canal, LanceurSysteme(), fs);
    ctx.fils = fils;
    ctx.copiesEntreSyncs = entreSyncs;
    return CopieDossier(ctx, src, true, "*", age, dst);
  }

  ScopedTempDir tmp;
  const std::string src = tmp.MakeDir("src");
  const std::string dst = tmp.MakeDir("dst");
  test::SortieMemoire sortie;
  test::HorlogeFixe horloge{kMaintenant};
};

TEST_F(CopieDurable, LeVraiTempsSuitLaSynchronisationDeSonContenu) {
  struct Cas {
    const char* quoi;
    const char* age;
    bool ciblesAnciennes;  // older targets stand there: replaced by a rename
    bool nommesCaches;     // the new files are written under a hidden name
    int fils;
    std::size_t entreSyncs;  // copies between two syncs ahead; 0: more than there are here
  };
  const Cas cas[] = {
      {"every file into an empty folder, several threads", "TousAges", false, false, -1, 0},
      {"update over older targets", "MiseAJour", true, false, -1, 0},
      {"hidden temporary names, one thread", "TousAges", true, true, 0, 0},
      {"syncs ahead while the copy goes on", "TousAges", false, false, -1, 5},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    test::RemoveTree(src);
    test::RemoveTree(dst);
    tmp.MakeDir("dst");
    std::vector<std::pair<std::string, std::int64_t>> fichiers;  // relative name, source time
    for (int d = 0; d < 3; ++d) {
      for (int f = 0; f < 12; ++f) {
        const std::string nom = "f" + std::to_string(d) + "-" + std::to_string(f) + ".txt";
        const std::string relatif = d == 0 ? nom : "d" + std::to_string(d) + "/" + nom;
        const std::int64_t temps = kMaintenant - 86400 * (1 + d * 12 + f);
        SetMTime(tmp.WriteFile("src/" + relatif, "contenu de " + nom), temps);
        if (c.ciblesAnciennes) SetMTime(tmp.WriteFile("dst/" + relatif, "ancien"), temps - 3600);
        fichiers.push_back({relatif, temps});
      }
    }
    PasEnregistres pas;
    platform::DiskFileSystem disque(pas);
    test::TestFileSystem fs(disque);
    fs.namedTemporaries = c.nommesCaches;
    EXPECT_TRUE(Copie(fs, c.age, c.fils, c.entreSyncs));
    EXPECT_EQ(sortie.lignes.back(), "36 fichiers copiés");
    const std::uint64_t device = platform::StatPath(dst, true).device;
#ifndef _WIN32
    // One sync after the last copy, and those ahead of it.
    const auto syncs = std::count_if(pas.pas.begin(), pas.pas.end(),
                                     [](const auto& p) { return p.step == CopyStep::kSync; });
    if (c.entreSyncs == 0) {
      EXPECT_EQ(syncs, 1);
    } else {
      EXPECT_GT(syncs, 1);
    }
#endif
    for (const auto& [relatif, temps] : fichiers) {
      const std::string nom(platform::NamePart(D(relatif)));
      EXPECT_EQ(TempsApresDisque(pas.pas, nom, device, temps), "");
      EXPECT_EQ(MTime(dst + D("/" + relatif)), temps) << relatif;
      EXPECT_EQ(ReadFileBytes(dst + D("/" + relatif)), "contenu de " + nom);
    }
    sortie.Efface();
    (void)Rapport();
  }
}

// Stopped in the middle, a copy task still syncs and gives their true times to the files it
// copied and said it copied; the rest is not begun.
TEST_F(CopieDurable, ArreteeLesCopiesDitesOntLeurTemps) {
  std::map<std::string, std::int64_t> temps;  // by target
  // More files than the copy's threads run ahead of its lines, so that the stop finds some not
  // begun.
  for (int k = 0; k < 400; ++k) {
    const std::string relatif = "d" + std::to_string(k % 4) + "/f" + std::to_string(k) + ".txt";
    temps[dst + D("/" + relatif)] = kMaintenant - 600 * (k + 1);
    SetMTime(tmp.WriteFile("src/" + relatif, "contenu " + std::to_string(k)),
             temps[dst + D("/" + relatif)]);
  }
  std::atomic<bool> arret{false};
  // The run is stopped when the counter shows 30 copies, as "Arrêter" or a signal stops it.
  class ArretApres : public test::SortieMemoire {
   public:
    explicit ArretApres(std::atomic<bool>& a) : arret_(a) {}
    void Remplace(int index, const std::string& ligne) override {
      SortieMemoire::Remplace(index, ligne);
      if (ligne == "30 fichiers copiés") arret_.store(true);
    }

   private:
    std::atomic<bool>& arret_;
  } arretee(arret);
  PasEnregistres pas;
  platform::DiskFileSystem disque(pas);
  ContexteTache ctx(arretee, horloge, canal, LanceurSysteme(), disque);
  ctx.arret = &arret;
  EXPECT_TRUE(CopieDossier(ctx, src, true, "*", "TousAges", dst));

  std::set<std::string> faits, dits;
  for (const std::string& f : test::ListTree(dst)) {
    if (f.back() != '/') faits.insert(dst + D("/" + f));
  }
  for (const std::string& l : Rapport()) {
    if (!l.starts_with("CopyFile( ")) continue;
    const std::size_t debut = l.find("\", \"") + 4;
    dits.insert(l.substr(debut, l.rfind("\", \"") - debut));
  }
  EXPECT_GE(faits.size(), 30u);
  EXPECT_LT(faits.size(), 400u);
  EXPECT_EQ(faits, dits);
  const std::uint64_t device = platform::StatPath(dst, true).device;
  for (const std::string& f : faits) {
    EXPECT_EQ(MTime(f), temps[f]) << f;
    EXPECT_EQ(TempsApresDisque(pas.pas, std::string(platform::NamePart(f)), device, temps[f]), "");
  }
}

// What the run leaves when it is killed after its copies took their names and before their
// content was synced: files that the next update copies again.
#ifndef _WIN32
TEST_F(CopieDurable, TueeAvantLaSynchronisationLaMiseAJourRecopie) {
  constexpr std::int64_t kTempsA = kMaintenant - 86400;
  constexpr std::int64_t kTempsB = kMaintenant - 2 * 86400;
  SetMTime(tmp.WriteFile("src/a.txt", "alpha"), kTempsA);
  SetMTime(tmp.WriteFile("src/sous/b.txt", "bravo, la nouvelle version"), kTempsB);
  SetMTime(tmp.WriteFile("dst/sous/b.txt", "ancienne version"), kTempsB - 3600);
  {
    test::KilledChild enfant([&](const std::function<void()>& pret) {
      test::TestFileSystem fs;
      fs.beforeSync = pret;
      (void)Copie(fs, "MiseAJour");
    });
    ASSERT_TRUE(enfant.reached());
    enfant.Kill();
  }
  const std::string a = dst + D("/a.txt");
  const std::string b = dst + D("/sous/b.txt");
  // Named, whole as far as this system shows, but with a time that no update trusts.
  EXPECT_EQ(ReadFileBytes(a), "alpha");
  EXPECT_EQ(ReadFileBytes(b), "bravo, la nouvelle version");
  EXPECT_LT(FileTimeFromSeconds(MTime(a)), FileTimeFromSeconds(kTempsA));
  EXPECT_LT(FileTimeFromSeconds(MTime(b)), FileTimeFromSeconds(kTempsB));
  EXPECT_EQ(MTime(a), platform::kProvisionalSeconds);
  EXPECT_TRUE(test::CopyLeftovers(tmp.path()).empty());

  test::TestFileSystem fs;
  EXPECT_TRUE(Copie(fs, "MiseAJour"));
  EXPECT_EQ((Lignes{LigneCopie(src + D("/a.txt"), a), LigneCopie(src + D("/sous/b.txt"), b)}),
            Rapport());
  EXPECT_EQ((Lignes{"2 fichiers copiés"}), sortie.lignes);
  EXPECT_EQ(MTime(a), kTempsA);
  EXPECT_EQ(MTime(b), kTempsB);
  sortie.Efface();
  EXPECT_TRUE(Copie(fs, "MiseAJour"));
  EXPECT_EQ(Lignes{}, Rapport());
  EXPECT_EQ((Lignes{"0 fichier copié"}), sortie.lignes);
}
#endif

// A copy whose true time cannot be set at the end of its task is reported as not copied, after
// its success line, and the counter gives it back; the other files keep their times.
TEST_F(CopieDurable, TempsVraiImpossibleLaCopieEstRatee) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows flushes each copy before it gets its time and its name: no copy is "
                  "finished later, so none can fail then";
#endif
  constexpr std::int64_t kTemps[] = {kMaintenant - 86400, kMaintenant - 2 * 86400,
                                     kMaintenant - 3 * 86400};
  const char* const kNoms[] = {"a.txt", "b.txt", "c.txt"};
  const std::string dehors = tmp.WriteFile("dehors.txt", "à quelqu'un d'autre");
  constexpr std::int64_t kTempsDehors = kMaintenant - 10 * 86400;
  const std::string b = dst + D("/b.txt");
  struct Cas {
    const char* quoi;
    std::function<void()> change;  // on the target b.txt, before the sync
    bool syncFails;
    std::vector<int> rates;  // the files reported as not copied
  };
  const Cas cas[] = {
      {"another file of the same size and time in its place",
       [&] {
         // Made before the old one goes, so that it cannot take its number.
         SetMTime(tmp.WriteFile("dst/autre", "b.txt"), platform::kProvisionalSeconds);
         std::filesystem::rename(tmp.Path("dst/autre"), b);
       },
       false,
       {1}},
      {"its content rewritten, same size",
       [&] { tmp.WriteFile("dst/b.txt", "B.TXT"); },
       false,
       {1}},
      {"its size changed, time put back",
       [&] {
         tmp.WriteFile("dst/b.txt", "b.txt en plus");
         SetMTime(b, platform::kProvisionalSeconds);
       },
       false,
       {1}},
      {"its time changed", [&] { SetMTime(b, kMaintenant); }, false, {1}},
      {"removed", [&] { test::RemoveTree(b); }, false, {1}},
      {"a link to another file in its place",
       [&] {
         test::RemoveTree(b);
         bool sansLiens = false;
         EXPECT_EQ(test::MakeLink(dehors, b, sansLiens), "");
       },
       false,
       {1}},
      {"the sync refused", [] {}, true, {0, 1, 2}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    test::RemoveTree(dst);
    tmp.MakeDir("dst");
    SetMTime(dehors, kTempsDehors);
    for (int k = 0; k < 3; ++k) {
      SetMTime(tmp.WriteFile("src/" + std::string(kNoms[k]), kNoms[k]), kTemps[k]);
    }
    test::TestFileSystem fs;
    fs.beforeSync = c.change;
    fs.syncFails = c.syncFails;
    EXPECT_FALSE(Copie(fs, "TousAges"));

    const int faites = 3 - static_cast<int>(c.rates.size());
    Lignes attendueSortie{faites == 0 ? std::string("0 fichier copié")
                                      : std::to_string(faites) + " fichiers copiés"};
    Lignes attenduRapport;
    for (const char* nom : kNoms) {
      attenduRapport.push_back(LigneCopie(src + D("/") + nom, dst + D("/") + nom));
    }
    for (const int k : c.rates) {
      attendueSortie.push_back(LigneEchecSortie(src + D("/") + kNoms[k]));
      attenduRapport.push_back(LigneErreur(src + D("/") + kNoms[k], dst + D("/") + kNoms[k]));
    }
    EXPECT_EQ(attendueSortie, sortie.lignes);
    EXPECT_EQ(attenduRapport, Rapport());
    for (int k = 0; k < 3; ++k) {
      const bool rate = std::find(c.rates.begin(), c.rates.end(), k) != c.rates.end();
      const std::string cible = dst + D("/") + kNoms[k];
      // Whatever stands under a failed name never gets the source's time, nor does what a link
      // there leads to.
      if (test::Exists(cible)) {
        EXPECT_EQ(MTime(cible) == kTemps[k], !rate) << kNoms[k];
      }
    }
    EXPECT_EQ(MTime(dehors), kTempsDehors);
    EXPECT_EQ(ReadFileBytes(dehors), "à quelqu'un d'autre");
    sortie.Efface();
  }
}

// A dry run syncs nothing and finishes nothing: it wrote nothing.
TEST_F(CopieDurable, LaSimulationNeTouchePasAuDisque) {
  SetMTime(tmp.WriteFile("src/a.txt", "a"), kMaintenant - 86400);
  SetMTime(tmp.WriteFile("src/d/b.txt", "b"), kMaintenant - 86400);
  PasEnregistres pas;
  platform::DiskFileSystem disque(pas);
  platform::DryRunFileSystem simulation(disque);
  EXPECT_TRUE(Copie(simulation, "TousAges"));
  EXPECT_EQ((Lignes{"2 fichiers copiés"}), sortie.lignes);
  EXPECT_TRUE(pas.pas.empty());
  EXPECT_EQ(test::ListTree(dst), Lignes{});
}

}  // namespace
}  // namespace quernel
