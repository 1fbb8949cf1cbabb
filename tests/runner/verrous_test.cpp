// The locks of a run on real lock files: all or none, each list once, and what a refused run is
// told.
#include "runner/verrous.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/run_lock.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::ScopedTempDir;

// The first run in the refusal test is this same process, so the refusal message must name this id
// in decimal.
std::string NumeroDeCeProcessus() {
#ifdef _WIN32
  return std::to_string(GetCurrentProcessId());
#else
  return std::to_string(getpid());
#endif
}

TEST(VerrousTest, EveryListOfTheRunIsHeldForItsLife) {
  ScopedTempDir t;
  const std::string a = t.WriteFile("a.txt", "x");
  const std::string b = t.WriteFile("b.txt", "x");
  const std::string dossier = DossierVerrous(t.path());
  EXPECT_EQ(dossier, t.Path("Verrous"));
  {
    // Two task files and one favorite give three locks, one per distinct list.
    const VerrousExecution run = PrendVerrous(dossier, {a, b}, {"nuit.txt"});
    EXPECT_FALSE(run.dejaEnCours);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.verrous.size(), 3u);
    // While run lives, each list asked for alone is refused, so each of the three is held
    // separately, not just the set as a whole.
    for (const auto& [fichiers, favorites] :
         std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{a}, {}}, {{b}, {}}, {{}, {"nuit.txt"}}}) {
      EXPECT_TRUE(PrendVerrous(dossier, fichiers, favorites).dejaEnCours);
    }
  }
  // Given back with the run.
  const VerrousExecution ensuite = PrendVerrous(dossier, {a, b}, {"nuit.txt"});
  // The same three are taken again, so nothing lingers once run is destroyed.
  EXPECT_FALSE(ensuite.dejaEnCours);
  EXPECT_EQ(ensuite.verrous.size(), 3u);
}

TEST(VerrousTest, ARefusedRunIsToldWhoRunsAndHoldsNothing) {
  ScopedTempDir t;
  const std::string a = t.WriteFile("a.txt", "x");
  // The subfolder gives the `..` spelling below a real directory to walk through.
  const std::string b = t.WriteFile("Tâches/b.txt", "x");
  const std::string dossier = DossierVerrous(t.path());
  // premiere lives to the end of the test, so b stays held throughout.
  const VerrousExecution premiere = PrendVerrous(dossier, {b}, {});
  ASSERT_FALSE(premiere.dejaEnCours);

  // b named another way is the same list; a, taken first, is given back.
  const std::string autreNom = t.Path("Tâches/../Tâches/b.txt");
  const VerrousExecution seconde = PrendVerrous(dossier, {a, autreNom}, {});
  EXPECT_TRUE(seconde.dejaEnCours);
  EXPECT_TRUE(seconde.verrous.empty());
  // The message quotes the name as the refused run spelled it, autreNom, not the first run's
  // spelling; the start time between the checked head and tail varies and is left unchecked.
  ASSERT_EQ(seconde.messages.size(), 1u);
  const std::string& m = seconde.messages[0];
  const std::string debut = "Le fichier de tâches \"" + autreNom +
                            "\" est déjà en cours d'exécution (processus " + NumeroDeCeProcessus() +
                            ", depuis le ";
  const std::string fin = ") : cette exécution n'a pas été lancée.";
  EXPECT_EQ(m.substr(0, debut.size()), debut) << m;
  // Guards the tail substr below, which would underflow on a message shorter than head plus tail.
  ASSERT_GE(m.size(), debut.size() + fin.size()) << m;
  EXPECT_EQ(m.substr(m.size() - fin.size()), fin) << m;
  // a is free again, so the refused run gave back what it had taken.
  EXPECT_FALSE(PrendVerrous(dossier, {a}, {}).dejaEnCours);

  // favorite is kept alive so the identical request right after is refused; rfind at position 0 is
  // a starts-with test.
  const VerrousExecution favorite = PrendVerrous(dossier, {}, {"nuit.txt"});
  const VerrousExecution favoriteAussi = PrendVerrous(dossier, {}, {"nuit.txt"});
  ASSERT_EQ(favoriteAussi.messages.size(), 1u);
  EXPECT_EQ(favoriteAussi.messages[0].rfind("La tâche favorite \"nuit.txt\" est déjà en cours "
                                            "d'exécution (processus ",
                                            0),
            0u)
      << favoriteAussi.messages[0];
}

// `run a.txt a.txt`: one list, which the run must not refuse for itself.
TEST(VerrousTest, AListNamedTwiceInOneRunIsLockedOnce) {
  ScopedTempDir t;
  const std::string a = t.WriteFile("a.txt", "x");
  // "./a.txt" names a again and the favorite is doubled, yet there are only two locks: one for the
  // file, one for the favorite.
  const VerrousExecution run =
      PrendVerrous(DossierVerrous(t.path()), {a, t.Path("./a.txt")}, {"n.txt", "n.txt"});
  EXPECT_FALSE(run.dejaEnCours);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.verrous.size(), 2u);
}

// A data folder that cannot hold the locks must not stop every run for good: the run goes on, and
// says it.
TEST(VerrousTest, ALockThatCannotBeMadeIsSaidAndTheRunGoesOn) {
  ScopedTempDir t;
  // A plain file where the lock folder should be, so no lock file can be created in it.
  t.WriteFile("Verrous", "un fichier à la place du dossier");
  const VerrousExecution run = PrendVerrous(DossierVerrous(t.path()), {}, {"nuit.txt"});
  EXPECT_FALSE(run.dejaEnCours);
  EXPECT_TRUE(run.verrous.empty());
  ASSERT_EQ(run.messages.size(), 1u);
  // The message gives the full lock file path, built from the folder and the favorite's key.
  EXPECT_EQ(run.messages[0],
            "Le verrou pour la tâche favorite \"nuit.txt\" n'a pas pu être pris (\"" +
                platform::JoinPath(t.Path("Verrous"),
                                   platform::LockFileName(platform::FavoriteLockKey("nuit.txt"))) +
                "\") : l'exécution a lieu sans lui, une autre exécution de la même liste ne "
                "serait pas refusée.");
}

}  // namespace
}  // namespace quernel
