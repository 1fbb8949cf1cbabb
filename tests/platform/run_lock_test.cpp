// The run lock on real lock files, held by this process and by the test program in another one.
#include "platform/run_lock.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::ReadFileBytes;
using test::ScopedTempDir;

long OwnNumber() {
#ifdef _WIN32
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}

// What `programme_test verrou` (or `attend`) wrote once it tried the lock (or was ready); empty
// when it did not within a minute. The file is read until it reads: under wine, a file just
// named by another process was seen to read empty once, under load.
std::string WaitForState(const std::string& file) {
  std::string state;
  for (int i = 0; i < 3000; ++i) {
    if (test::Exists(file)) {
      state = ReadFileBytes(file);
      if (!state.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return state;
}

// The test program run in a thread of its own, waited for as a task's program is.
class Enfant {
 public:
  explicit Enfant(const std::string& arguments)
      : fil_([this, arguments] { resultat_ = RunProgram(test::TestProgram(), arguments); }) {}
  ~Enfant() {
    if (fil_.joinable()) fil_.join();
  }
  ProgramResult Fin() {
    fil_.join();
    return resultat_;
  }

 private:
  ProgramResult resultat_;
  std::thread fil_;
};

std::string Guillemets(const std::string& s) { return "\"" + s + "\""; }

TEST(RunLockKeyTest, OneTaskFileNamedManyWaysHasOneKey) {
  ScopedTempDir t;
  const std::string fichier = t.WriteFile("Tâches/sauvegarde.txt", "x");
  t.MakeDir("Tâches/sous");
  const std::string cle = TaskFileLockKey(fichier);
  EXPECT_EQ(TaskFileLockKey(t.Path("Tâches/./sauvegarde.txt")), cle);
  EXPECT_EQ(TaskFileLockKey(t.Path("Tâches/sous/../sauvegarde.txt")), cle);
  EXPECT_EQ(TaskFileLockKey(t.path() + test::WithDelims("//Tâches///sauvegarde.txt")), cle);
#ifdef _WIN32
  EXPECT_EQ(TaskFileLockKey(t.Path("TÂCHES/SAUVEGARDE.TXT")), cle);
#endif
  EXPECT_NE(TaskFileLockKey(t.WriteFile("Tâches/photos.txt", "x")), cle);
  // A favourite of that very name is another list.
  EXPECT_NE(FavoriteLockKey("sauvegarde.txt"), cle);
  EXPECT_NE(LockFileName(FavoriteLockKey(fichier)), LockFileName(cle));
}

TEST(RunLockKeyTest, ALinkToATaskFileHasTheFilesKey) {
  ScopedTempDir t;
  const std::string fichier = t.WriteFile("vrai/sauvegarde.txt", "x");
  QUERNEL_MAKE_LINK(fichier, t.Path("lien.txt"));
  EXPECT_EQ(TaskFileLockKey(t.Path("lien.txt")), TaskFileLockKey(fichier));
  QUERNEL_MAKE_LINK(t.Path("vrai"), t.Path("dossier-lien"));
  EXPECT_EQ(TaskFileLockKey(t.Path("dossier-lien/sauvegarde.txt")), TaskFileLockKey(fichier));
}

TEST(RunLockKeyTest, AMissingFileIsKeyedByItsTidiedPath) {
  ScopedTempDir t;
  const std::string absent = t.Path("absent.txt");
  EXPECT_EQ(TaskFileLockKey(t.Path("x/../absent.txt")), TaskFileLockKey(absent));
  EXPECT_NE(TaskFileLockKey(absent), TaskFileLockKey(t.Path("autre.txt")));
}

TEST(RunLockKeyTest, FavouritesByName) {
  EXPECT_EQ(FavoriteLockKey("sauvegarde.txt"), FavoriteLockKey("sauvegarde.txt"));
  EXPECT_NE(FavoriteLockKey("sauvegarde.txt"), FavoriteLockKey("photos.txt"));
#ifdef _WIN32
  EXPECT_EQ(FavoriteLockKey("Sauvegarde.TXT"), FavoriteLockKey("sauvegarde.txt"));
#else
  EXPECT_NE(FavoriteLockKey("Sauvegarde.TXT"), FavoriteLockKey("sauvegarde.txt"));
#endif
}

TEST(LockFileNameTest, ShowsTheListAndTellsKeysApart) {
  struct Cas {
    std::string cle;
    std::string debut;  // the name before its digest
  };
  const Cas cas[] = {
      {"file:/home/léa/Tâches/sauvegarde.txt", "sauvegarde.txt-"},
      {"favorite:sauvegarde.txt", "sauvegarde.txt-"},
      {"favorite:été à la mer", "_t____la_mer-"},
      {"favorite:a<b>c\"d|e?f*g\x01h", "a_b_c_d_e_f_g_h-"},
      {"favorite:" + std::string(100, 'x'), std::string(40, 'x') + "-"},
      {"favorite:", "-"},
  };
  std::vector<std::string> noms;
  for (const Cas& c : cas) {
    const std::string nom = LockFileName(c.cle);
    EXPECT_EQ(nom.substr(0, c.debut.size()), c.debut) << c.cle;
    ASSERT_EQ(nom.size(), c.debut.size() + 16 + 5) << c.cle;
    EXPECT_EQ(nom.substr(nom.size() - 5), ".lock") << c.cle;
    EXPECT_EQ(nom.find_first_not_of("0123456789abcdef", c.debut.size()), nom.size() - 5) << c.cle;
    EXPECT_EQ(LockFileName(c.cle), nom) << c.cle;
    noms.push_back(nom);
  }
  // The same last name in two folders: two lists, two files.
  EXPECT_NE(noms[0], noms[1]);
  EXPECT_NE(LockFileName("file:/a/sauvegarde.txt"), LockFileName("file:/b/sauvegarde.txt"));
}

TEST(RunLockTest, HeldUntilGivenBackWithinOneProcess) {
  ScopedTempDir t;
  const std::string dossier = t.Path("données/Verrous");
  const std::int64_t avant = std::time(nullptr);
  LockResult premier = TryLock(dossier, FavoriteLockKey("sauvegarde.txt"));
  ASSERT_EQ(premier.status, LockStatus::kHeld) << premier.error;
  EXPECT_TRUE(premier.lock.held());
  EXPECT_EQ(premier.file, JoinPath(dossier, LockFileName(FavoriteLockKey("sauvegarde.txt"))));
  EXPECT_TRUE(test::Exists(premier.file));

  // A second run of the same list, from this very process: refused, and told who holds it.
  const LockResult second = TryLock(dossier, FavoriteLockKey("sauvegarde.txt"));
  EXPECT_EQ(second.status, LockStatus::kAlreadyRunning);
  EXPECT_FALSE(second.lock.held());
  EXPECT_EQ(second.holder.processId, OwnNumber());
  EXPECT_GE(second.holder.since, avant);
  EXPECT_LE(second.holder.since, std::time(nullptr));
  // Another list is free.
  EXPECT_EQ(TryLock(dossier, FavoriteLockKey("photos.txt")).status, LockStatus::kHeld);

  premier.lock.Release();
  EXPECT_FALSE(premier.lock.held());
  {
    const LockResult repris = TryLock(dossier, FavoriteLockKey("sauvegarde.txt"));
    EXPECT_EQ(repris.status, LockStatus::kHeld);
  }
  // Given back by its destructor; the file stays.
  EXPECT_EQ(TryLock(dossier, FavoriteLockKey("sauvegarde.txt")).status, LockStatus::kHeld);
  EXPECT_TRUE(test::Exists(premier.file));
}

// A run that holds the lock is another process: the parent is refused while it lives, and gets
// the lock once it has ended without giving it back, normally or killed.
TEST(RunLockTest, HeldByAChildProcessThenGoneWithIt) {
  for (const bool tue : {false, true}) {
    SCOPED_TRACE(tue ? "killed" : "ended");
    ScopedTempDir t;
    const std::string dossier = t.Path("Verrous");
    const std::string cle = FavoriteLockKey("nuit.txt");
    const std::string pret = t.Path("pret");
    const std::string va = t.Path("va");
    Enfant enfant("verrou " + Guillemets(dossier) + " " + Guillemets(cle) + " " + Guillemets(pret) +
                  " " + Guillemets(va) + (tue ? " tue" : ""));
    const std::string etat = WaitForState(pret);
    const LockResult pendant = TryLock(dossier, cle);
    t.WriteFile("va");
    const ProgramResult fin = enfant.Fin();
    ASSERT_EQ(etat.rfind("pris ", 0), 0u) << etat;
    EXPECT_EQ(pendant.status, LockStatus::kAlreadyRunning);
    EXPECT_EQ(std::to_string(pendant.holder.processId), etat.substr(5));
    EXPECT_TRUE(fin.ran);
    EXPECT_EQ(fin.exitCode == 0, !tue) << fin.exitCode;

    // Windows gives the locks of an ended process back "in time", not at once: a little while
    // is allowed; on POSIX it is at once.
    LockResult apres = TryLock(dossier, cle);
    for (int i = 0; i < 100 && apres.status == LockStatus::kAlreadyRunning; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      apres = TryLock(dossier, cle);
    }
    EXPECT_EQ(apres.status, LockStatus::kHeld) << apres.error;
  }
}

TEST(RunLockTest, AChildProcessIsRefusedWhileThisOneHoldsIt) {
  ScopedTempDir t;
  const std::string dossier = t.Path("Verrous");
  const std::string cle = TaskFileLockKey(t.WriteFile("sauvegarde.txt", "x"));
  LockResult tenu = TryLock(dossier, cle);
  ASSERT_EQ(tenu.status, LockStatus::kHeld) << tenu.error;
  Enfant enfant("verrou " + Guillemets(dossier) + " " + Guillemets(cle) + " " +
                Guillemets(t.Path("pret")) + " " + Guillemets(t.Path("va")));
  const std::string etat = WaitForState(t.Path("pret"));
  t.WriteFile("va");
  enfant.Fin();
  EXPECT_EQ(etat, "refuse " + std::to_string(OwnNumber()));
}

// A program that the run starts, and that may outlive it, does not hold the run's lock.
TEST(RunLockTest, ProgramsStartedMeanwhileDoNotInheritIt) {
  ScopedTempDir t;
  const std::string dossier = t.Path("Verrous");
  const std::string cle = FavoriteLockKey("sauvegarde.txt");
  LockResult tenu = TryLock(dossier, cle);
  ASSERT_EQ(tenu.status, LockStatus::kHeld) << tenu.error;
  Enfant programme("attend " + Guillemets(t.Path("pret")) + " " + Guillemets(t.Path("va")));
  for (int i = 0; i < 3000 && !test::Exists(t.Path("pret")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  tenu.lock.Release();
  const LockResult repris = TryLock(dossier, cle);
  t.WriteFile("va");
  programme.Fin();
  ASSERT_TRUE(test::Exists(t.Path("pret")));
  EXPECT_EQ(repris.status, LockStatus::kHeld);
}

// The holder writes into its lock file: a link put in its place would have it write into the
// file the link leads to. Refused, and that file is left as it was.
TEST(RunLockTest, ALinkInThePlaceOfTheLockFileIsRefused) {
  ScopedTempDir t;
  const std::string dossier = t.MakeDir("Verrous");
  const std::string cle = FavoriteLockKey("sauvegarde.txt");
  const std::string precieux = t.WriteFile("précieux.txt", "à garder");
  QUERNEL_MAKE_LINK(precieux, JoinPath(dossier, LockFileName(cle)));
  const LockResult r = TryLock(dossier, cle);
  EXPECT_EQ(r.status, LockStatus::kFailed);
  EXPECT_NE(r.error, 0);
  EXPECT_EQ(ReadFileBytes(precieux), "à garder");
}

TEST(RunLockTest, AFolderInThePlaceOfTheLockFileIsRefused) {
  ScopedTempDir t;
  const std::string cle = FavoriteLockKey("sauvegarde.txt");
  t.MakeDir("Verrous/" + LockFileName(cle));
  const LockResult r = TryLock(t.Path("Verrous"), cle);
  EXPECT_EQ(r.status, LockStatus::kFailed);
  EXPECT_NE(r.error, 0);
}

TEST(RunLockTest, AFolderThatCannotBeMadeIsAFailure) {
  ScopedTempDir t;
  t.WriteFile("Verrous", "un fichier à la place du dossier");
  const LockResult r = TryLock(t.Path("Verrous"), FavoriteLockKey("sauvegarde.txt"));
  EXPECT_EQ(r.status, LockStatus::kFailed);
  EXPECT_NE(r.error, 0);
  EXPECT_FALSE(r.lock.held());
}

}  // namespace
}  // namespace quernel::platform
