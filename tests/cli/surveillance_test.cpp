// The command line around unattended runs: the history and record each run leaves, the lock that
// refuses a second run of a list, `status` and `schedule`.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/clock.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "runner/dossiers_travail.h"
#include "runner/enregistrement.h"
#include "runner/historique.h"
#include "runner/planification.h"
#include "runner/verrous.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::cli {
namespace {

using test::Exists;
using test::ReadFileBytes;
using test::ScopedTempDir;
using Args = std::vector<std::string>;

// Keeps each test's report, history, locks and schedules away from the real user. On POSIX this is
// done by pointing XDG_DATA_HOME into dir; on Windows the real files and folders are set aside.
class SurveillanceTest : public ::testing::Test {
 protected:
  // The streams are emptied before each run, so out and err hold only this command's output.
  int Lance(const Args& args) {
    out.str("");
    err.str("");
    return Main(args, out, err, false);
  }
  // The folder that holds the default report is the data folder the history and locks are read
  // from.
  std::string Donnees() const { return std::string(platform::ContainingFolder(rapport)); }
  std::vector<EntreeHistorique> Historique() const { return LisHistorique(Donnees()); }

  ScopedTempDir dir;
#ifdef _WIN32
  const std::string rapport = platform::UserDataDir() + "\\quernel\\Dernière exécution.txt";
  test::SetAsideFile rapportDeLUtilisateur_{rapport};
  test::SetAsideFolder historique_{platform::UserDataDir() + "\\quernel\\Historique"};
  test::SetAsideFolder verrous_{platform::UserDataDir() + "\\quernel\\Verrous"};
  test::SetAsideFolder planifications_{platform::UserDataDir() + "\\quernel\\Planifications"};
#else
  const std::string rapport = dir.Path("donnees/quernel/Dernière exécution.txt");
  test::VariableTemporaire xdg_{"XDG_DATA_HOME", dir.Path("donnees")};
#endif
  // A fixed time zone with its daylight-saving rules makes local times the same on every machine.
  test::VariableTemporaire tz_{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SurveillanceTest, EachRunLeavesItsReportAndRecordInTheHistory) {
  dir.WriteFile("source/a.txt", "a");
  dir.WriteFile("source/b.txt", "b");
  const std::string copie =
      "CopieDossier|" + dir.Path("source") + "||*|TousAges|" + dir.Path("dest") + "|";
  const std::string f = dir.WriteFile(
      "t.txt", "-inactive\r\n" + copie + "\r\nCreateDirUTF8|" + dir.Path("absent/x/y"));
  ASSERT_EQ(Lance({"run", f}), kTacheEchouee) << err.str();
  // The failed folder's reason only: nothing about the history.
  EXPECT_EQ(err.str(), dir.Path("absent/x/y") + " : introuvable\n");

  const std::vector<EntreeHistorique> h = Historique();
  ASSERT_EQ(h.size(), 1u);
  // The copy is the report byte for byte, and the report is as it always was.
  EXPECT_EQ(LisRapportHistorique(Donnees(), h[0].nom), ReadFileBytes(rapport));
  // The history entry's name carries the task file's name after a space.
  EXPECT_NE(h[0].nom.find(" t"), std::string::npos) << h[0].nom;
  const EnregistrementExecution& e = h[0].enregistrement;
  EXPECT_EQ(e.fichiers, std::vector<std::string>{f});
  EXPECT_TRUE(e.favorites.empty());
  EXPECT_EQ(e.codeSortie, 1);
  EXPECT_FALSE(e.arretee);
  EXPECT_LE(e.debut, e.fin);
  ASSERT_EQ(e.taches.size(), 2u);  // the inactive line is no task
  // numero is the line number in the file, so it is 2 and 3, not 1 and 2.
  EXPECT_EQ(e.taches[0].numero, 2);
  EXPECT_EQ(e.taches[0].ligne, copie);
  EXPECT_EQ(e.taches[0].genre, "CopieDossier");
  EXPECT_EQ(e.taches[0].copies, 2);
  EXPECT_EQ(e.taches[0].echecs, 0);
  EXPECT_TRUE(e.taches[0].erreurs.empty());
  EXPECT_EQ(e.taches[1].numero, 3);
  EXPECT_EQ(e.taches[1].genre, "CreateDirUTF8");
  ASSERT_EQ(e.taches[1].erreurs.size(), 1u);
  // rfind with position 0 tests whether the string starts with the text.
  EXPECT_EQ(e.taches[1].erreurs[0].rfind("ERREUR CreateDirUTF8", 0), 0u) << e.taches[1].erreurs[0];
  EXPECT_EQ(IssueDe(e), IssueExecution::TacheEchouee);

  // A second run, with --report elsewhere: the history still has it, the default report is kept.
  const std::string avant = ReadFileBytes(rapport);
  ASSERT_EQ(Lance({"run", "--report", dir.Path("r.txt"), f}), kTacheEchouee);
  EXPECT_EQ(ReadFileBytes(rapport), avant);
  const std::vector<EntreeHistorique> h2 = Historique();
  ASSERT_EQ(h2.size(), 2u);
  EXPECT_EQ(LisRapportHistorique(Donnees(), h2[0].nom), ReadFileBytes(dir.Path("r.txt")));
  // The copies of the second run were not needed: the files were there.
  EXPECT_EQ(h2[0].enregistrement.taches[0].copies, 2);

  // A dry run is no run: nothing in the history.
  ASSERT_EQ(Lance({"run", "--dry-run", f}), kTacheEchouee);
  EXPECT_EQ(Historique().size(), 2u);
}

// *.tmp matches two of the three files; garde.txt stays. A task that only deletes counts 0 copies,
// and the run is a full success.
TEST_F(SurveillanceTest, RecordCountsDeletionsAndFailedFiles) {
  dir.WriteFile("vieux/a.tmp");
  dir.WriteFile("vieux/b.tmp");
  dir.WriteFile("vieux/garde.txt");
  const std::string f =
      dir.WriteFile("t.txt", "SupprimeFichiers|" + dir.Path("vieux") + "||*.tmp|TousAges");
  ASSERT_EQ(Lance({"run", f}), kSucces) << err.str();
  const std::vector<EntreeHistorique> h = Historique();
  ASSERT_EQ(h.size(), 1u);
  ASSERT_EQ(h[0].enregistrement.taches.size(), 1u);
  EXPECT_EQ(h[0].enregistrement.taches[0].supprimes, 2);
  EXPECT_EQ(h[0].enregistrement.taches[0].copies, 0);
  EXPECT_EQ(IssueDe(h[0].enregistrement), IssueExecution::ToutReussi);
}

TEST_F(SurveillanceTest, HistoryThatCannotBeWrittenLeavesTheRunAlone) {
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + dir.Path("fait"));
  // A file where the history's folder should be.
  test::SetAsideFolder ancien(platform::JoinPath(Donnees(), kDossierHistorique));
  ASSERT_TRUE(platform::ForceDirectories(Donnees()));
  // A plain file sits at the history folder's path, so the folder cannot be created. The run, its
  // folder and its report must come out as usual.
  ASSERT_TRUE(
      platform::WriteFileAtomically(platform::JoinPath(Donnees(), kDossierHistorique), "x"));
  EXPECT_EQ(Lance({"run", f}), kSucces);
  EXPECT_TRUE(Exists(dir.Path("fait")));
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nCreateDirUTF8( \"" + dir.Path("fait") + "\" ).");
  EXPECT_EQ(err.str().rfind("L'historique de cette exécution n'a pas été écrit : ", 0), 0u)
      << err.str();
  // The newline's first position is the last character, so standard error holds exactly one line.
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
}

TEST_F(SurveillanceTest, SecondRunOfARunningListIsRefused) {
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + dir.Path("fait"));
  const std::string favori = dir.Path("favori.txt");
  // The report and the history of the run that holds the lists.
  ASSERT_EQ(Lance({"run", f}), kSucces);
  // Removing "fait" means a refused run that still ran would show, because the folder would come
  // back.
  test::RemoveTree(dir.Path("fait"));
  const std::string rapportAvant = ReadFileBytes(rapport);

  const struct {
    std::string nom;
    std::vector<std::string> fichiers, favorites;
    Args args;
  } cas[] = {
      {"same file", {f}, {}, {"run", f}},
      {"same file by another path",
       {dir.Path("./t.txt")},
       {},
       {"run", "--report", dir.Path("r"), f}},
      {"one of two files", {f}, {}, {"run", favori, f}},
      {"favourite", {}, {"nuit.txt"}, {"run", "--favorite", "nuit.txt"}},
  };
  // premiere holds the locks as if a first run were still going. They last until the end of the
  // iteration, which lets the run after the loop succeed. A lock on ./t.txt still blocks f, and a
  // lock on one file blocks a run over two.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const VerrousExecution premiere =
        PrendVerrous(DossierVerrous(Donnees()), c.fichiers, c.favorites);
    ASSERT_FALSE(premiere.dejaEnCours);
    ASSERT_FALSE(premiere.verrous.empty());
    EXPECT_EQ(Lance(c.args), kDejaEnCours);
    EXPECT_NE(err.str().find("est déjà en cours d'exécution"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(Exists(dir.Path("fait")));
    EXPECT_FALSE(Exists(dir.Path("r")));
    EXPECT_EQ(ReadFileBytes(rapport), rapportAvant);
    EXPECT_EQ(Historique().size(), 1u);
  }
  // Once the first run is over, the list runs again.
  EXPECT_EQ(Lance({"run", f}), kSucces) << err.str();
  EXPECT_TRUE(Exists(dir.Path("fait")));
  // A dry run changes nothing and takes no lock.
  const VerrousExecution premiere = PrendVerrous(DossierVerrous(Donnees()), {f}, {});
  ASSERT_FALSE(premiere.verrous.empty());
  EXPECT_EQ(Lance({"run", "--dry-run", f}), kTacheEchouee);  // the folder exists now
}

// Records written straight into the history, at chosen times.
class EtatTest : public SurveillanceTest {
 protected:
  // Each record ends 10 seconds after it starts, and its report text is "Tâche 1".
  void Execution(std::int64_t debut, std::vector<std::string> fichiers,
                 std::vector<std::string> favorites, int code) {
    EnregistrementExecution e;
    e.debut = debut;
    e.fin = debut + 10;
    e.fichiers = std::move(fichiers);
    e.favorites = std::move(favorites);
    e.codeSortie = code;
    ASSERT_TRUE(EcritHistorique(Donnees(), "Tâche 1", e).ecrit);
  }
};

TEST_F(EtatTest, StatusOfEachListAndItsExitStatus) {
  const std::int64_t maintenant = platform::NowSeconds();
  const std::string t = dir.Path("t.txt");
  // nuit.txt succeeds 10 days ago and 1 hour ago. t succeeds 5 days ago and fails 2 hours ago. So
  // t's last run fails, which makes plain status return 1, while nuit.txt alone returns 0.
  Execution(maintenant - 10 * 86400, {}, {"nuit.txt"}, 0);
  Execution(maintenant - 3600, {}, {"nuit.txt"}, 0);
  Execution(maintenant - 5 * 86400, {t}, {}, 0);
  Execution(maintenant - 7200, {t}, {}, 1);

  const struct {
    Args args;
    int statut;
    std::vector<std::string> debuts;  // the lines printed, by their start
  } cas[] = {
      {{"status"}, 1, {"Tâche favorite \"nuit.txt\" : ", "Fichier de tâches \"" + t + "\" : "}},
      {{"status", "--favorite", "nuit.txt"}, 0, {"Tâche favorite \"nuit.txt\" : "}},
      {{"status", "--within", "1", "--favorite", "nuit.txt"}, 0, {"Tâche favorite"}},
      {{"status", t}, 1, {"Fichier de tâches"}},
      {{"status", "--favorite", "nuit.txt", t}, 1, {"Tâche favorite", "Fichier de tâches"}},
      {{"status", "--favorite", "jamais.txt"}, 1, {"Tâche favorite \"jamais.txt\" : aucune"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Lance(c.args), c.statut);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> lignes;
    std::istringstream s(out.str());
    for (std::string l; std::getline(s, l);) lignes.push_back(l);
    ASSERT_EQ(lignes.size(), c.debuts.size()) << out.str();
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      EXPECT_EQ(lignes[i].rfind(c.debuts[i], 0), 0u) << lignes[i];
    }
  }
  // That line comes from the last case, the favourite that was never run.
  EXPECT_NE(out.str().find("aucune exécution dans l'historique"), std::string::npos);

  // The last success of t.txt is 5 days old: too old within 2 days.
  Execution(maintenant - 60, {t}, {}, 0);
  EXPECT_EQ(Lance({"status", t}), 0) << out.str();
  EXPECT_EQ(Lance({"status", "--within", "7", t}), 0) << out.str();
  // nuit.txt succeeded an hour ago, within the 2 days, but its latest run failed 30 seconds ago,
  // and status still returns 1.
  Execution(maintenant - 30, {}, {"nuit.txt"}, 1);
  EXPECT_EQ(Lance({"status", "--within", "2", "--favorite", "nuit.txt"}), 1);
  EXPECT_NE(out.str().find("une tâche a échoué"), std::string::npos) << out.str();
}

TEST_F(EtatTest, StatusOfAnEmptyHistoryAndUsageErrors) {
  EXPECT_EQ(Lance({"status"}), 1);
  EXPECT_EQ(out.str(), "Aucune exécution dans l'historique.\n");
  // A missing, zero, non-numeric or negative --within, an unknown option and --favorite without a
  // name all give kErreur. Nothing goes to standard output, and standard error starts with
  // "Erreur: ".
  for (const Args& args : {Args{"status", "--within"}, Args{"status", "--within", "0"},
                           Args{"status", "--within", "x"}, Args{"status", "--within", "-3"},
                           Args{"status", "--inconnue"}, Args{"status", "--favorite"}}) {
    EXPECT_EQ(Lance(args), kErreur) << ::testing::PrintToString(args);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("Erreur: ", 0), 0u) << err.str();
  }
}

// The system's scheduler tools as the tests see them: every call recorded, each answered as told.
class CommandesEnregistrees : public Commandes {
 public:
  // Each call is recorded before it is answered. Tests change reponse to choose the answer; by
  // default every call gets the same answer.
  platform::CommandResult Lance(const std::vector<std::string>& arguments) override {
    appels.push_back(arguments);
    return reponse(arguments);
  }
  std::vector<std::vector<std::string>> appels;
  std::function<platform::CommandResult(const std::vector<std::string>&)> reponse =
      [](const std::vector<std::string>&) {
        return platform::CommandResult{true, 0, "", 0};
      };
};

class PlanificationTest : public SurveillanceTest {
 protected:
  // Writes the favourite nuit.txt with a single inactive line, then sends the scheduler calls to
  // the recorder. TearDown sets the recorder back to null before commandes is destroyed, so no
  // stale pointer is left behind.
  void SetUp() override {
    favoris_ = DossierFavorites();
    ASSERT_TRUE(platform::ForceDirectories(favoris_));
    favori_ = platform::JoinPath(favoris_, "nuit.txt");
    ASSERT_TRUE(platform::WriteFileAtomically(favori_, "-rien"));
    UtiliseCommandes(&commandes);
  }
  void TearDown() override {
    UtiliseCommandes(nullptr);
    (void)platform::DeleteFileUTF8(favori_);
  }
  // Gives the first word of each recorded call, meaning the tool that was called; an empty call
  // gives "".
  std::vector<std::string> Outils() const {
    std::vector<std::string> r;
    for (const auto& a : commandes.appels) r.push_back(a.empty() ? "" : a[0]);
    return r;
  }

  CommandesEnregistrees commandes;
#ifndef _WIN32
  // Sends the user units into the test's folder, under config/systemd/user.
  test::VariableTemporaire config_{"XDG_CONFIG_HOME", dir.Path("config")};
#endif
  std::string favoris_, favori_;
};

TEST_F(PlanificationTest, ScheduleListAndRemove) {
  EXPECT_EQ(Lance({"schedule", "--list"}), kSucces);
  EXPECT_EQ(out.str(), "Aucune tâche favorite n'est planifiée.\n");

  ASSERT_EQ(Lance({"schedule", "--favorite", "nuit.txt", "--weekly", "lundi", "02:30"}), kSucces)
      << err.str();
  EXPECT_NE(out.str().find("chaque lundi à 02:30"), std::string::npos) << out.str();
  ASSERT_FALSE(commandes.appels.empty());
#ifdef _WIN32
  EXPECT_EQ(commandes.appels.back()[0], "schtasks");
  EXPECT_EQ(commandes.appels.back()[1], "/Create");
#else
  // The service runs the favourite through quernel-cli, and the timer is persistent. The last call
  // enables and starts the timer.
  const std::string unites = dir.Path("config/systemd/user/");
  const std::string service = ReadFileBytes(unites + "quernel-nuit.txt.service");
  EXPECT_NE(service.find("quernel-cli\" run --favorite \"nuit.txt\""), std::string::npos)
      << service;
  EXPECT_NE(ReadFileBytes(unites + "quernel-nuit.txt.timer").find("Persistent=true"),
            std::string::npos);
  EXPECT_EQ(commandes.appels.back(), (std::vector<std::string>{"systemctl", "--user", "enable",
                                                               "--now", "quernel-nuit.txt.timer"}));
#endif
  for (const std::string& outil : Outils())
    EXPECT_TRUE(outil == "systemctl" || outil == "schtasks");

  ASSERT_EQ(Lance({"schedule", "--list"}), kSucces);
  EXPECT_EQ(out.str(), "\"nuit.txt\" : chaque lundi à 02:30\n");

  ASSERT_EQ(Lance({"schedule", "--remove", "nuit.txt"}), kSucces) << err.str();
  EXPECT_EQ(out.str(), "La planification de la tâche favorite \"nuit.txt\" est retirée.\n");
  ASSERT_EQ(Lance({"schedule", "--list"}), kSucces);
  EXPECT_EQ(out.str(), "Aucune tâche favorite n'est planifiée.\n");
#ifndef _WIN32
  // (On Windows the Task Scheduler itself is asked whether the task is there, and these tools
  // answer yes to everything.)
  EXPECT_EQ(Lance({"schedule", "--remove", "nuit.txt"}), kTacheEchouee);
  EXPECT_EQ(err.str(), "La tâche favorite \"nuit.txt\" n'est pas planifiée.\n");
#endif
}

#ifndef _WIN32
TEST_F(PlanificationTest, WithoutAServiceManagerTheCommandToRunIsPrinted) {
  // systemctl fails with exit code 1 as if no user bus were there. Scheduling still succeeds and
  // prints the command to run by hand. 7:05 is shown as 07:05.
  commandes.reponse = [](const std::vector<std::string>&) {
    return platform::CommandResult{true, 1, "Failed to connect to bus", 0};
  };
  ASSERT_EQ(Lance({"schedule", "--favorite", "nuit.txt", "--daily", "7:05"}), kSucces) << err.str();
  EXPECT_NE(out.str().find("chaque jour à 07:05"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\n  systemctl --user enable --now 'quernel-nuit.txt.timer'\n"),
            std::string::npos)
      << out.str();
  ASSERT_EQ(Lance({"schedule", "--favorite", "nuit.txt", "--logon"}), kSucces) << err.str();
  EXPECT_NE(out.str().find("à l'ouverture de session"), std::string::npos) << out.str();
}
#endif

TEST_F(PlanificationTest, UsageErrorsChangeNothing) {
  // The bad lines include 24:00 out of range, 2h30 in the wrong form, a weekly with no time, an
  // unknown day, both --daily and --logon, a favourite that does not exist, --list with --remove,
  // --logon with no favourite, and a bare argument.
  const Args fautes[] = {
      {"schedule"},
      {"schedule", "--favorite", "nuit.txt"},
      {"schedule", "--favorite", "nuit.txt", "--daily", "24:00"},
      {"schedule", "--favorite", "nuit.txt", "--daily", "2h30"},
      {"schedule", "--favorite", "nuit.txt", "--weekly", "lundi"},
      {"schedule", "--favorite", "nuit.txt", "--weekly", "jour", "02:30"},
      {"schedule", "--favorite", "nuit.txt", "--daily", "02:30", "--logon"},
      {"schedule", "--favorite", "absente.txt", "--daily", "02:30"},
      {"schedule", "--list", "--remove", "nuit.txt"},
      {"schedule", "--logon"},
      {"schedule", "nuit.txt"},
  };
  for (const Args& args : fautes) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Lance(args), kErreur);
    EXPECT_EQ(err.str().rfind("Erreur: ", 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // No failed command line reached a scheduler tool.
  EXPECT_TRUE(commandes.appels.empty());
}

}  // namespace
}  // namespace quernel::cli
