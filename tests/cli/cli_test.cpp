#include "cli/cli.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "runner/historique.h"
#include "runner/verrous.h"
#include "tests/support/processus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::cli {
namespace {

using test::Exists;
using test::ReadFileBytes;
using test::ScopedTempDir;

using Args = std::vector<std::string>;

std::string Joint(const Args& args) {
  std::string r;
  for (const std::string& a : args) r += "[" + a + "]";
  return r;
}

std::string Cloture(const std::string& rapport) {
  return "Le fichier \"" + rapport + "\" contient la liste des tâches accomplies.";
}

// What a terminal shows of `texte`: CR goes back to the start of the line, ESC [ K clears the
// rest of it.
std::string Affiche(const std::string& texte) {
  std::vector<std::string> ecran(1);
  std::size_t col = 0;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    if (c == '\n') {
      ecran.emplace_back();
      col = 0;
    } else if (c == '\r') {
      col = 0;
    } else if (texte.compare(i, 3, "\x1b[K") == 0) {
      ecran.back().resize(col);
      i += 2;
    } else {
      std::string& l = ecran.back();
      if (col < l.size()) {
        l[col] = c;
      } else {
        l += c;
      }
      ++col;
    }
  }
  std::string r;
  for (std::size_t i = 0; i < ecran.size(); ++i) r += (i ? "\n" : "") + ecran[i];
  return r;
}

class CliTest : public ::testing::Test {
 protected:
  int Lance(const Args& args, bool terminal = false) {
    out.str("");
    err.str("");
    return Main(args, out, err, terminal);
  }

  // The data folder where the report, the history and the locks go by default.
  std::string DossierDesDonnees() const {
    return std::string(platform::ContainingFolder(rapportParDefaut));
  }

  // True when nothing was written where the default report goes.
  bool RienDansLesDonnees() const {
#ifdef _WIN32
    return !Exists(rapportParDefaut);
#else
    return !Exists(dir.Path("donnees"));
#endif
  }

  ScopedTempDir dir;
#ifdef _WIN32
  // The local application data, whatever the environment says: the user's own last report is set
  // aside during the test.
  const std::string rapportParDefaut =
      platform::UserDataDir() + "\\quernel\\Dernière exécution.txt";
  test::SetAsideFile rapportDeLUtilisateur_{rapportParDefaut};
  test::SetAsideFolder historiqueDeLUtilisateur_{platform::UserDataDir() + "\\quernel\\Historique"};
  test::SetAsideFolder verrousDeLUtilisateur_{platform::UserDataDir() + "\\quernel\\Verrous"};
#else
  // Missing, with a missing parent: the run creates it.
  const std::string donnees = dir.Path("donnees/profond");
  const std::string rapportParDefaut = donnees + "/quernel/Dernière exécution.txt";
  test::VariableTemporaire xdg_{"XDG_DATA_HOME", donnees};
#endif
  test::VariableTemporaire tz_{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
  // What the tasks start: our test program, on every system.
  const std::string programme = test::TestProgram();
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(CliTest, HelpInFrench) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"aide"}, Args{"run", "--help"},
                           Args{"status", "--help"}, Args{"schedule", "-h"}}) {
    EXPECT_EQ(Lance(args), kSucces) << Joint(args);
    EXPECT_EQ(out.str(), TexteAide()) << Joint(args);
    EXPECT_EQ(err.str(), "") << Joint(args);
  }
  const std::string aide = TexteAide();
  for (const char* attendu :
       {"quernel-cli run [--report FICHIER] [--dry-run] [--favorite NOM] FICHIER_DE_TÂCHES...",
        "quernel-cli check FICHIER_DE_TÂCHES...", "FICHIER:LIGNE: message", "--report",
        "Dernière exécution.txt", "Codes de sortie", "0   toutes",
        "1   au moins une tâche a échoué", "2   exécution interrompue",
        "3   les tâches ont été exécutées, mais le rapport n'a pas pu être",
        "2 l'emporte sur 3, et 3 sur 1 et 0",
        "quernel-cli status [--within JOURS] [--favorite NOM]... [FICHIER_DE_TÂCHES]...",
        "quernel-cli schedule --favorite NOM (--daily HH:MM | --weekly JOUR HH:MM | --logon)",
        "quernel-cli schedule --list", "quernel-cli schedule --remove NOM",
        "4   refusée : une des listes", "\"Historique\""}) {
    EXPECT_NE(aide.find(attendu), std::string::npos) << attendu;
  }
}

// The folders named as the system names them: on Windows, as the window and the installer do.
TEST_F(CliTest, HelpNamesTheFoldersAsTheSystemDoes) {
  const std::string aide = TexteAide();
#ifdef _WIN32
  const std::vector<std::string> presents = {
      "du dossier de données de l'utilisateur\n  (%LOCALAPPDATA%\\quernel\\). Il est remplacé",
      "l'utilisateur (%LOCALAPPDATA%\\quernel\\Tâches).\n",
      "le dossier \"Tâches\\favorites\" de la\n",
      "(dossier\n      absent, disque plein, fichier en lecture seule...).\n",
  };
  const std::vector<std::string> absents = {"XDG_DATA_HOME", ".local/share", "/tmp", "Tâches/"};
#else
  const std::vector<std::string> presents = {
      "($XDG_DATA_HOME/quernel/, ou ~/.local/share/quernel/ si la variable n'est pas\n  définie). "
      "Il est remplacé",
      "l'utilisateur ($XDG_DATA_HOME/quernel/Tâches, ou ~/.local/share/quernel/Tâches).\n",
      "le dossier \"Tâches/favorites\" de la\n",
      "comme /tmp, qui n'est pas suivi...).\n",
  };
  const std::vector<std::string> absents = {"LOCALAPPDATA", "\\"};
#endif
  for (const std::string& texte : presents) {
    EXPECT_NE(aide.find(texte), std::string::npos) << texte;
  }
  for (const std::string& texte : absents) {
    EXPECT_EQ(aide.find(texte), std::string::npos) << texte;
  }
}

TEST_F(CliTest, UsageErrors) {
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + dir.Path("fait"));
  const struct {
    Args args;
    std::string erreur;
  } cas[] = {
      {{}, "Erreur: aucune commande (voir quernel-cli --help).\n"},
      {{"lance", f}, "Erreur: commande inconnue \"lance\" (voir quernel-cli --help).\n"},
      {{"run"}, "Erreur: aucun fichier de tâches (voir quernel-cli --help).\n"},
      {{"run", "--report", "r.txt"},
       "Erreur: aucun fichier de tâches (voir quernel-cli --help).\n"},
      {{"run", f, "--report"},
       "Erreur: l'option --report attend un fichier (voir quernel-cli --help).\n"},
      {{"run", "--report=", f},
       "Erreur: l'option --report attend un fichier (voir quernel-cli --help).\n"},
      {{"run", "--rapport", "r.txt", f},
       "Erreur: option inconnue \"--rapport\" (voir quernel-cli --help).\n"},
      {{"run", f, "-v"}, "Erreur: option inconnue \"-v\" (voir quernel-cli --help).\n"},
      // A line break in an argument does not start another line.
      {{"run", f, "-v\nErreur: autre"},
       "Erreur: option inconnue \"-v\\nErreur: autre\" (voir quernel-cli --help).\n"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Lance(c.args), kErreur) << Joint(c.args);
    EXPECT_EQ(err.str(), c.erreur) << Joint(c.args);
    EXPECT_EQ(out.str(), "") << Joint(c.args);
  }
  // Nothing ran.
  EXPECT_FALSE(Exists(dir.Path("fait")));
  EXPECT_TRUE(RienDansLesDonnees());
}

// Each reason for not reading a task file has its own message; a pipe or a device is refused at
// once, not waited for or read without end.
TEST_F(CliTest, UnreadableTaskFileRunsNothing) {
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + dir.Path("fait"));
  const std::string absent = dir.Path("absent.txt");
  const std::string dossier = dir.MakeDir("un dossier");
#ifndef _WIN32
  const std::string fifo = dir.Path("tube");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
  const std::string pasUnFichier =
      " n'est pas un fichier ordinaire (tube, périphérique ou socket).";
  const struct {
    std::string nom;
    std::string erreur;
  } cas[] = {
      {absent, "Erreur: le fichier \"" + absent + "\" n'a pas été trouvé."},
      {"", "Erreur: le fichier \"\" n'a pas été trouvé."},
      {dossier, "Erreur: \"" + dossier + "\" est un dossier, pas un fichier de tâches."},
#ifdef _WIN32
      {"NUL", "Erreur: \"NUL\"" + pasUnFichier},
#else
      {fifo, "Erreur: \"" + fifo + "\"" + pasUnFichier},
      {"/dev/zero", "Erreur: \"/dev/zero\"" + pasUnFichier},
      {"/dev/null", "Erreur: \"/dev/null\"" + pasUnFichier},
#endif
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Lance({"run", f, "--", c.nom}), kErreur) << c.nom;
    EXPECT_EQ(err.str(), c.erreur + "\n");
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(Exists(dir.Path("fait")));
  EXPECT_FALSE(Exists(rapportParDefaut));
}

TEST_F(CliTest, SucceedingRunWritesTheDefaultReport) {
  const std::string a = dir.Path("a");
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + a + "\r\n-Exec|" + programme +
                                                   "|exit 1\r\nExec|" + programme + "|exit 0");
  EXPECT_EQ(Lance({"run", f}), kSucces);
  EXPECT_EQ(out.str(), "Tâche 1 exécutée: CreateDirUTF8( \"" + a +
                           "\" ).\n"
                           "Tâche 3 exécutée: \"programme_test\".\n"
                           "\n" +
                           Cloture(rapportParDefaut) + "\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadFileBytes(rapportParDefaut), "Tâche 1\r\nCreateDirUTF8( \"" + a +
                                                 "\" ).\r\nTâche 2\r\nTâche 3\r\n"
                                                 "Exec( \"" +
                                                 programme + "\", \"exit 0\" )");
  EXPECT_TRUE(Exists(a));
}

TEST_F(CliTest, FailedTaskGivesStatusOne) {
  const std::string f =
      dir.WriteFile("t.txt", "Exec|" + programme + "|exit 1\r\nExec|" + programme + "|exit 0");
  EXPECT_EQ(Lance({"run", f}), kTacheEchouee);
  EXPECT_EQ(out.str(), "Erreur dans la tâche 1: \"Exec|" + programme +
                           "|exit 1\".\n"
                           "Tâche 2 exécutée: \"programme_test\".\n"
                           "\n" +
                           Cloture(rapportParDefaut) + "\n");
  EXPECT_EQ(err.str(), "");
}

// The files' lines are appended in order, as loading favourites does: a final line end gives an
// empty line, and LF alone ends lines too.
TEST_F(CliTest, TaskFilesLoadedInOrder) {
  const std::string a = dir.Path("a");
  const std::string b = dir.Path("a/b");
  const std::string c = dir.Path("a/c");
  const std::string f1 = dir.WriteFile("1.txt", "CreateDirUTF8|" + a);
  const std::string f2 = dir.WriteFile("2.txt", "CreateDirUTF8|" + b + "\r\n");
  const std::string f3 = dir.WriteFile("-3.txt", "-x\nCreateDirUTF8|" + c);
  const std::string rapport = dir.Path("r.txt");
  EXPECT_EQ(Lance({"run", "--report", rapport, f1, f2, "--", f3}), kSucces) << err.str();
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1\r\nCreateDirUTF8( \"" + a +
                                        "\" ).\r\n"
                                        "Tâche 2\r\nCreateDirUTF8( \"" +
                                        b +
                                        "\" ).\r\n"
                                        "Tâche 3\r\nTâche 4\r\n"
                                        "Tâche 5\r\nCreateDirUTF8( \"" +
                                        c + "\" ).");
  EXPECT_TRUE(Exists(c));
}

TEST_F(CliTest, ReportOption) {
  const std::string f = dir.WriteFile("t.txt", "-x");
  for (const Args& args : {Args{"run", "--report", dir.Path("r1.txt"), f},
                           Args{"run", f, "--report=" + dir.Path("r2.txt")}}) {
    EXPECT_EQ(Lance(args), kSucces) << Joint(args);
  }
  EXPECT_EQ(ReadFileBytes(dir.Path("r1.txt")), "Tâche 1");
  EXPECT_EQ(ReadFileBytes(dir.Path("r2.txt")), "Tâche 1");
  EXPECT_EQ(out.str(), "\n" + Cloture(dir.Path("r2.txt")) + "\n");
  // The default report is left alone; the history, which `status` reads, has both runs.
  EXPECT_FALSE(Exists(rapportParDefaut));
  EXPECT_EQ(LisHistorique(DossierDesDonnees()).size(), 2u);
}

// A report that cannot be written gives status 3, over a failed task; a broken-off run keeps 2.
TEST_F(CliTest, ReportThatCannotBeWritten) {
  const std::string absent = dir.Path("absent/r.txt");
  const std::string lectureSeule = dir.WriteFile("lecture seule.txt", "ancien");
  test::SetReadOnly(lectureSeule, true);
  const struct {
    std::string taches;
    std::string rapport;
    int statut;
  } cas[] = {
      {"-x", absent, kRapportNonEcrit},
      {"-x", lectureSeule, kRapportNonEcrit},
#ifndef _WIN32
      {"-x", "/dev/full", kRapportNonEcrit},  // no space left
#endif
      {"Exec|" + programme + "|exit 1", absent, kRapportNonEcrit},
      {"SupprimeFichiers|" + dir.path() + "||[|TousAges", absent, kErreur},
  };
  for (const auto& c : cas) {
    const std::string f = dir.WriteFile("t.txt", c.taches);
    EXPECT_EQ(Lance({"run", "--report", c.rapport, f}), c.statut) << c.taches << " " << c.rapport;
    const std::string ligne = "Erreur: le rapport \"" + c.rapport + "\" n'a pas pu être écrit.\n";
    EXPECT_EQ(err.str().substr(0, ligne.size()), ligne) << c.taches << " " << c.rapport;
    if (c.statut != kErreur) {
      EXPECT_EQ(err.str(), ligne);
      const std::string sortie = out.str();
      EXPECT_EQ(sortie.substr(sortie.rfind("\n\n") + 1), "\n" + Cloture(c.rapport) + "\n");
    }
  }
  EXPECT_EQ(ReadFileBytes(lectureSeule), "ancien");
}

#ifndef _WIN32
// Another user planted a link named as the report in a folder that everyone may write to (the
// system's temporary folder), pointing at a file of the user's: it is not followed, the run says
// why and gives status 3, and nothing is written anywhere. The user's own link still leads the
// report to its target. Root runs this (CI does): only root may give a link away.
TEST_F(CliTest, ReportLinkPlantedByAnotherUserIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user (lchown) here";
  const std::string cible = dir.WriteFile("mots de passe", "à protéger");
  const std::string partage = dir.MakeDir("partage");
  ASSERT_EQ(chmod(partage.c_str(), 01777), 0);
  const std::string plante = dir.Path("partage/rapport.txt");
  ASSERT_EQ(symlink(cible.c_str(), plante.c_str()), 0);
  ASSERT_EQ(lchown(plante.c_str(), 65534, static_cast<gid_t>(-1)), 0);
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|" + dir.Path("fait"));
  const std::vector<std::string> avant = test::ListTree(partage);

  EXPECT_EQ(Lance({"run", "--report", plante, f}), kRapportNonEcrit);
  EXPECT_EQ(err.str(), "Erreur: le rapport \"" + plante + "\" n'a pas été écrit : le lien \"" +
                           plante +
                           "\" appartient à un autre utilisateur, dans un dossier où tout le "
                           "monde peut écrire (comme /tmp) ; par sécurité, il n'est pas suivi.\n");
  EXPECT_TRUE(Exists(dir.Path("fait")));  // the tasks ran
  EXPECT_EQ(ReadFileBytes(cible), "à protéger");
  EXPECT_EQ(test::ListTree(partage), avant);
  EXPECT_FALSE(Exists(rapportParDefaut));

  const std::string mien = dir.Path("mien.txt");
  ASSERT_EQ(symlink(cible.c_str(), mien.c_str()), 0);
  EXPECT_EQ(Lance({"run", "--report", mien, f}), kTacheEchouee) << err.str();  // "fait" exists
  EXPECT_EQ(err.str(), dir.Path("fait") + " : existe déjà\n");
  EXPECT_EQ(ReadFileBytes(cible).substr(0, 8), "Tâche 1");
  struct stat st {};
  ASSERT_EQ(lstat(mien.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A report named with a line break: the closing line stays one line; the file has its real name.
// (Windows names hold no control character.)
TEST_F(CliTest, ReportNameWithALineBreak) {
  const std::string f = dir.WriteFile("t.txt", "-x");
  const std::string rapport = dir.Path("r\n\x01.txt");
  EXPECT_EQ(Lance({"run", "--report", rapport, f}), kSucces);
  EXPECT_EQ(out.str(), "\nLe fichier \"" + dir.path() +
                           "/r\\n\\x01.txt\" contient la liste des tâches accomplies.\n");
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
}
#endif

TEST_F(CliTest, BrokenOffRunGivesStatusTwo) {
  dir.WriteFile("garde/f.txt", "f");
  const std::string f =
      dir.WriteFile("t.txt", "SupprimeFichiers|" + dir.Path("garde") +
                                 "||[|TousAges\r\nCreateDirUTF8|" + dir.Path("jamais"));
  EXPECT_EQ(Lance({"run", f}), kErreur);
  const std::string message = "The char set in mask \"[\" is not valid!";
  EXPECT_EQ(err.str(), "Erreur: exécution interrompue: " + message + "\n");
  const std::string sortie = out.str();
  ASSERT_GE(sortie.size(), message.size() + 1);
  EXPECT_EQ(sortie.substr(sortie.size() - message.size() - 1), message + "\n");
  EXPECT_EQ(sortie.find("Le fichier"), std::string::npos);
  const std::string rapport = ReadFileBytes(rapportParDefaut);
  EXPECT_EQ(rapport.substr(rapport.rfind("\r\n") + 2), "ERREUR " + message);
  EXPECT_FALSE(Exists(dir.Path("jamais")));
  EXPECT_TRUE(Exists(dir.Path("garde/f.txt")));
}

// `check` prints one line per problem, each line numbered within its own file, and runs nothing.
TEST_F(CliTest, CheckPrintsEachProblemAndRunsNothing) {
  const std::string fait = dir.Path("fait");
  const std::string sain = dir.WriteFile(
      "sain.txt", "CreateDirUTF8|" + fait + "\r\n-inactive\r\n\r\nExec|" + programme + "|");
  const std::string faux =
      dir.WriteFile("faux.txt", "CreateDirUTF8|" + fait +
                                    "\r\ncopiedossier|/a||*|TousAges|/b|\r\nExec|/bin/true");
  const std::string autre = dir.WriteFile("autre.txt", "Exec |/bin/true|");

  EXPECT_EQ(Lance({"check", sain}), kSucces);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");

  EXPECT_EQ(Lance({"check", faux, sain, autre}), kProblemesTrouves);
  EXPECT_EQ(out.str(),
            faux +
                ":2: le mot-clé \"copiedossier\" n'est pas reconnu : la ligne est inactive ; "
                "vouliez-vous dire \"CopieDossier\" ?\n" +
                faux +
                ":3: la ligne a 1 champ au lieu de 2 : les champs étant pris depuis la droite, le "
                "champ 1 (programme) reçoit \"Exec\" et \"/bin/true\" devient le champ 2 "
                "(paramètres) ; manque-t-il un champ ?\n" +
                autre +
                ":1: le mot-clé \"Exec \" n'est pas reconnu : la ligne est inactive ; "
                "vouliez-vous dire \"Exec\" ?\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(Exists(fait));
  EXPECT_TRUE(RienDansLesDonnees());  // no report either
}

// A task file that cannot be read gives the messages and the status of `run`; the other files are
// checked all the same.
TEST_F(CliTest, CheckOfUnreadableFiles) {
  const std::string faux = dir.WriteFile("faux.txt", "Exec|/bin/true");
  const std::string absent = dir.Path("absent.txt");
  const std::string dossier = dir.MakeDir("un dossier");
  EXPECT_EQ(Lance({"check", absent, faux, dossier}), kErreur);
  EXPECT_EQ(err.str(), "Erreur: le fichier \"" + absent + "\" n'a pas été trouvé.\nErreur: \"" +
                           dossier + "\" est un dossier, pas un fichier de tâches.\n");
  const std::string sortie = out.str();
  EXPECT_EQ(sortie.substr(0, faux.size() + 4), faux + ":1: ");
  EXPECT_EQ(std::count(sortie.begin(), sortie.end(), '\n'), 1);
  // No problem in the files read does not hide the unreadable one.
  const std::string sain = dir.WriteFile("sain.txt", "-rien");
  EXPECT_EQ(Lance({"check", sain, absent}), kErreur);
  EXPECT_EQ(out.str(), "");
}

TEST_F(CliTest, CheckUsage) {
  const std::string tiret = dir.WriteFile("-t.txt", "Exec|" + programme + "|");
  const struct {
    Args args;
    int statut;
    std::string erreur;
  } cas[] = {
      {{"check"}, kErreur, "Erreur: aucun fichier de tâches (voir quernel-cli --help).\n"},
      {{"check", "-v", tiret},
       kErreur,
       "Erreur: option inconnue \"-v\" (voir quernel-cli --help).\n"},
      {{"check", "--report", "r.txt", tiret},
       kErreur,
       "Erreur: option inconnue \"--report\" (voir quernel-cli --help).\n"},
      // After "--", a name that begins with "-" is a task file.
      {{"check", "--", tiret}, kSucces, ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Lance(c.args), c.statut) << Joint(c.args);
    EXPECT_EQ(err.str(), c.erreur) << Joint(c.args);
    EXPECT_EQ(out.str(), "") << Joint(c.args);
  }
  EXPECT_EQ(Lance({"check", "--help"}), kSucces);
  EXPECT_EQ(out.str(), TexteAide());
}

TEST(PourLaLigneDeCommande, CommandesEtAideSeulement) {
  const struct {
    Args args;
    bool cli;
  } kCas[] = {
      {{}, false},
      {{"run", "t.txt"}, true},
      {{"aide"}, true},
      {{"-h"}, true},
      {{"--help"}, true},
      {{"inconnue"}, true},  // the command line says it is unknown
      {{""}, true},
      {{"-platform", "offscreen"}, false},
      {{"-session", "abc"}, false},
      {{"--style=fusion"}, false},
  };
  for (const auto& c : kCas) {
    std::string texte;
    for (const std::string& a : c.args) texte += "[" + a + "]";
    EXPECT_EQ(PourLaLigneDeCommande(c.args), c.cli) << texte;
  }
}

// On a terminal the running count is shown in place; what stays on the screen is what a pipe gets.
TEST_F(CliTest, TerminalShowsTheSameLines) {
  const std::string f =
      dir.WriteFile("t.txt", "SupprimeFichiers|" + dir.Path("vieux") + "||*|TousAges\r\n-x");
  const std::string rapport = dir.Path("r.txt");
  for (int i = 0; i < 25; ++i) dir.WriteFile("vieux/f" + std::to_string(i), "x");
  ASSERT_EQ(Lance({"run", "--report", rapport, f}, false), kSucces);
  const std::string plat = out.str();
  EXPECT_NE(plat.find("\n25 fichiers supprimés\n"), std::string::npos) << plat;
  EXPECT_EQ(plat.find('\r'), std::string::npos);

  for (int i = 0; i < 25; ++i) dir.WriteFile("vieux/f" + std::to_string(i), "x");
  ASSERT_EQ(Lance({"run", "--report", rapport, f}, true), kSucces);
  EXPECT_NE(out.str().find("\r\x1b[K"), std::string::npos) << "no in-place update";
  EXPECT_EQ(Affiche(out.str()), plat);
}

// On a terminal the copy shows how many of the listed files it has handled, never fewer than
// before; the lines themselves stay those printed elsewhere.
TEST_F(CliTest, TerminalShowsTheCopyProgress) {
  for (int i = 0; i < 40; ++i) dir.WriteFile("source/f" + std::to_string(i), "x");
  const std::string f = dir.WriteFile(
      "t.txt", "CopieDossier|" + dir.Path("source") + "||*|TousAges|" + dir.Path("dest") + "|");
  const std::string rapport = dir.Path("r.txt");
  ASSERT_EQ(Lance({"run", "--report", rapport, f}, false), kSucces);
  const std::string plat = out.str();
  EXPECT_NE(plat.find("\n40 fichiers copiés\n"), std::string::npos) << plat;
  EXPECT_EQ(plat.find(" / "), std::string::npos) << plat;

  test::RemoveTree(dir.Path("dest"));
  ASSERT_EQ(Lance({"run", "--report", rapport, f}, true), kSucces);
  const std::string brut = out.str();
  EXPECT_EQ(Affiche(brut), plat);
  EXPECT_NE(brut.find(" fichiers copiés (40 / 40)"), std::string::npos) << brut;
  long precedent = 0;
  for (std::size_t p = brut.find(" / 40)"); p != std::string::npos;
       p = brut.find(" / 40)", p + 1)) {
    const std::size_t debut = brut.rfind('(', p) + 1;
    const long n = std::stol(brut.substr(debut, p - debut));
    EXPECT_GE(n, precedent) << brut;
    precedent = n;
  }
}

// An error line below the counter does not stop the counter from moving on the terminal.
TEST_F(CliTest, TerminalFollowsTheCounterPastAnErrorLine) {
  const std::string f =
      dir.WriteFile("t.txt", "SupprimeFichiers|" + dir.Path("vieux") + "||*|TousAges");
  for (int i = 0; i < 25; ++i) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "vieux/f%02d", i);
    const std::string chemin = dir.WriteFile(nom, "x");
    if (i == 0) test::SetReadOnly(chemin, true);
  }
  ASSERT_EQ(Lance({"run", "--report", dir.Path("r.txt"), f}, true), kTacheEchouee);
  EXPECT_NE(out.str().find("\r\x1b[K20 fichiers supprimés"), std::string::npos) << out.str();
  EXPECT_NE(Affiche(out.str()).find("\n24 fichiers supprimés\nErreur; le fichier"),
            std::string::npos)
      << out.str();
}

#ifndef _WIN32
// The built program, end to end, started through the shell. On Windows,
// tests/windows/ligne_de_commande_windows_test.cpp starts it as Windows programs are started.
class ProgrammeTest : public ::testing::Test {
 protected:
  void SetUp() override { exe_ = test::CliProgram(); }

  // Runs the program in the temporary folder with `args` (already quoted for the shell), for
  // at most `secondes`: a program that would block gives the status of `timeout`.
  int Lance(const std::string& args, int secondes = 300) {
    if (exe_.empty()) return -1;
    const std::string commande = "cd '" + dir.path() + "' && XDG_DATA_HOME='" +
                                 dir.Path("donnees") + "' timeout " + std::to_string(secondes) +
                                 " '" + exe_ + "' " + args + " >sortie.txt 2>erreurs.txt";
    const int statut = std::system(commande.c_str());
    EXPECT_TRUE(WIFEXITED(statut)) << commande;
    return WEXITSTATUS(statut);
  }
  std::string Sortie() { return ReadFileBytes(dir.Path("sortie.txt")); }
  std::string Erreurs() { return ReadFileBytes(dir.Path("erreurs.txt")); }

  ScopedTempDir dir;
  std::string exe_;
};

TEST_F(ProgrammeTest, ExitStatuses) {
  dir.WriteFile("bon.txt", "CreateDirUTF8|nouveau\r\nExec|/bin/true|");
  dir.WriteFile("mauvais.txt", "Exec|/bin/false|");
  dir.WriteFile("casse.txt", "SupprimeFichiers|.||[a|TousAges");
  const struct {
    std::string args;
    int statut;
  } cas[] = {
      {"run bon.txt", 0},
      {"run bon.txt", 1},  // the folder exists now
      {"run mauvais.txt", 1},
      {"run casse.txt", 2},
      {"run absent.txt", 2},
      {"run", 2},
      {"run --inconnue bon.txt", 2},
      {"run --report absent/r.txt mauvais.txt", 3},
      {"run --report absent/r.txt casse.txt", 2},
      {"--help", 0},
  };
  for (const auto& c : cas) EXPECT_EQ(Lance(c.args), c.statut) << c.args << ": " << Erreurs();
}

// A list that another process is running: status 4 at once, the reason on standard error, and
// neither the tasks nor the report touched.
TEST_F(ProgrammeTest, SecondRunOfARunningListGivesStatusFour) {
  const std::string f = dir.WriteFile("t.txt", "CreateDirUTF8|nouveau");
  dir.WriteFile("r.txt", "avant");
  const VerrousExecution autre =
      PrendVerrous(DossierVerrous(dir.Path("donnees/quernel")), {f}, {"nuit.txt"});
  ASSERT_FALSE(autre.verrous.empty());
  for (const char* args : {"run --report r.txt t.txt", "run --report r.txt --favorite nuit.txt"}) {
    EXPECT_EQ(Lance(args), 4) << args;
    EXPECT_NE(Erreurs().find("est déjà en cours d'exécution"), std::string::npos) << Erreurs();
    EXPECT_EQ(Sortie(), "");
  }
  EXPECT_FALSE(Exists(dir.Path("nouveau")));
  EXPECT_EQ(ReadFileBytes(dir.Path("r.txt")), "avant");
}

TEST_F(ProgrammeTest, RunWritesOutputAndReport) {
  dir.WriteFile("t.txt", "CreateDirUTF8|nouveau\r\nExec|/bin/sh|-c \"exit 3\"");
  ASSERT_EQ(Lance("run --report 'mon rapport.txt' t.txt"), 1);
  EXPECT_EQ(Sortie(),
            "Tâche 1 exécutée: CreateDirUTF8( \"nouveau\" ).\n"
            "Erreur dans la tâche 2: \"Exec|/bin/sh|-c \"exit 3\"\".\n"
            "\n" +
                Cloture("mon rapport.txt") + "\n");
  EXPECT_EQ(Erreurs(), "");
  EXPECT_EQ(ReadFileBytes(dir.Path("mon rapport.txt")),
            "Tâche 1\r\nCreateDirUTF8( \"nouveau\" ).\r\nTâche 2\r\n"
            "ERREUR Exec( \"/bin/sh\", \"-c \"exit 3\"\" ).");
  EXPECT_TRUE(Exists(dir.Path("nouveau")));
}

TEST_F(ProgrammeTest, DefaultReportInTheUserDataFolder) {
  dir.WriteFile("t.txt", "-x");
  ASSERT_EQ(Lance("run t.txt"), 0);
  const std::string rapport = dir.Path("donnees/quernel/Dernière exécution.txt");
  EXPECT_EQ(ReadFileBytes(rapport), "Tâche 1");
  EXPECT_EQ(Sortie(), "\n" + Cloture(rapport) + "\n");
}

// `--favorite NOM` loads NOM from the favourites folder the window uses: beside a portable copy,
// in the user's data folder for an installed program. The help names that folder.
TEST_F(ProgrammeTest, FavouritesWhereTheWindowKeepsThem) {
  const struct {
    const char* nom;
    const char* exe;        // where the program is copied to
    const char* favorites;  // where it finds its favourites
    bool installe;
  } cas[] = {
      {"portable", "portable/quernel-cli", "portable/Tâches/favorites", false},
      {"installé", "usr/bin/quernel-cli", "donnees/quernel/Tâches/favorites", true},
  };
  const std::string construit = exe_;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string copie = dir.Path(c.exe);
    dir.MakeDir(std::string(c.exe).substr(0, std::string(c.exe).rfind('/')));
    if (c.installe) dir.WriteFile("usr/share/applications/quernel.desktop", "[Desktop Entry]");
    std::filesystem::copy_file(construit, copie, std::filesystem::copy_options::overwrite_existing);
    dir.WriteFile(std::string(c.favorites) + "/sauvegarde.txt",
                  "CreateDirUTF8|" + dir.Path(std::string("fait-") + c.nom));
    exe_ = copie;
    ASSERT_EQ(Lance("run --report r.txt --favorite sauvegarde.txt"), 0) << Erreurs();
    EXPECT_TRUE(Exists(dir.Path(std::string("fait-") + c.nom)));
    EXPECT_EQ(Lance("run --report r.txt --favorite=absent.txt"), 2);
    EXPECT_EQ(Erreurs(), "Erreur: le fichier \"" + dir.Path(c.favorites) +
                             "/absent.txt\" n'a pas été trouvé.\n");
    ASSERT_EQ(Lance("--help"), 0);
    EXPECT_NE(Sortie().find("  Ici : " + dir.Path(c.favorites) + "\n"), std::string::npos)
        << Sortie();
  }
  exe_ = construit;
  EXPECT_EQ(Lance("run --favorite"), 2);
  EXPECT_NE(Erreurs().find("l'option --favorite attend un nom"), std::string::npos);
}

TEST_F(ProgrammeTest, EachTaskIsPrintedWhenDone) {
  // The second task copies what the program has printed so far.
  dir.WriteFile("t.txt", "CreateDirUTF8|nouveau\r\nExec|/bin/cp|sortie.txt vu.txt");
  ASSERT_EQ(Lance("run --report r.txt t.txt"), 0);
  EXPECT_EQ(ReadFileBytes(dir.Path("vu.txt")), "Tâche 1 exécutée: CreateDirUTF8( \"nouveau\" ).\n");
}

// `quernel run FIFO` used to wait for a writer for ever, `quernel run /dev/zero` to read until
// memory ran out.
TEST_F(ProgrammeTest, PipesAndDevicesRefusedAtOnce) {
  ASSERT_EQ(mkfifo(dir.Path("tube").c_str(), 0600), 0);
  for (const std::string nom : {"tube", "/dev/zero"}) {
    EXPECT_EQ(Lance("run " + nom, 20), 2) << nom;
    EXPECT_EQ(Erreurs(), "Erreur: \"" + nom +
                             "\" n'est pas un fichier ordinaire (tube, périphérique ou socket).\n");
    EXPECT_EQ(Sortie(), "");
  }
}

TEST_F(ProgrammeTest, UsageErrorOnOneLine) {
  EXPECT_EQ(Lance("run --report"), 2);
  EXPECT_EQ(Erreurs(), "Erreur: l'option --report attend un fichier (voir quernel-cli --help).\n");
  EXPECT_EQ(Sortie(), "");
  EXPECT_EQ(Lance("--help"), 0);
  EXPECT_NE(Sortie().find("Codes de sortie"), std::string::npos);
}

// With its output a pipe whose reader is gone, the program runs every task and writes its report:
// the closed output stops the printing only.
TEST_F(ProgrammeTest, ClosedOutputDoesNotStopTheRun) {
  if (exe_.empty()) return;
  dir.WriteFile("t.txt", "CreateDirUTF8|un\r\nExec|/bin/true|\r\nCreateDirUTF8|deux");
  test::VariableTemporaire xdg("XDG_DATA_HOME", dir.Path("donnees"));
  const std::vector<std::string> args{exe_, "run", "--report", "r.txt", "t.txt"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string erreurs = dir.Path("erreurs.txt");

  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  close(tube[0]);  // gone before the first line is printed
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The default action, whatever this test program inherited: the program must handle it.
    struct sigaction defaut {};
    defaut.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaut, nullptr);
    const int e = open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (e < 0 || chdir(dir.path().c_str()) != 0 || dup2(tube[1], STDOUT_FILENO) < 0 ||
        dup2(e, STDERR_FILENO) < 0) {
      _exit(120);
    }
    execv(argv[0], argv.data());
    _exit(121);
  }
  close(tube[1]);
  int statut = 0;
  ASSERT_EQ(waitpid(pid, &statut, 0), pid);
  ASSERT_TRUE(WIFEXITED(statut)) << "killed by signal " << WTERMSIG(statut);
  EXPECT_EQ(WEXITSTATUS(statut), 0) << Erreurs();
  EXPECT_TRUE(Exists(dir.Path("deux")));
  EXPECT_EQ(ReadFileBytes(dir.Path("r.txt")),
            "Tâche 1\r\nCreateDirUTF8( \"un\" ).\r\nTâche 2\r\nExec( \"/bin/true\", \"\" )\r\n"
            "Tâche 3\r\nCreateDirUTF8( \"deux\" ).");
  EXPECT_EQ(Erreurs(), "");
}

// Starts quernel-cli with `args` in `d`, its outputs to "sortie.txt", in a process group of its
// own as a shell's job is.
pid_t DemarreTache(const std::vector<std::string>& args, const test::ScopedTempDir& d) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string sortie = d.Path("sortie.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || setpgid(0, 0) != 0 || chdir(d.path().c_str()) != 0 || dup2(o, STDOUT_FILENO) < 0 ||
        dup2(o, STDERR_FILENO) < 0) {
      _exit(120);
    }
    execv(argv[0], argv.data());
    _exit(121);
  }
  return pid;
}

// A stop while a program of the run is waited for, a program that started one of its own: both
// end, the later tasks are not run, and the report says where the run stopped. SIGINT as a
// terminal's Ctrl+C sends it, to the whole foreground group, no longer reaches a program in a
// group of its own: quernel-cli passes the stop on. A closed terminal's hang-up stops too.
TEST_F(ProgrammeTest, StopSignalEndsTheRunAndEverythingItStarted) {
  if (exe_.empty()) return;
  const struct {
    const char* nom;
    int signal;
    bool auGroupe;  // sent to quernel-cli's process group, as a terminal does
  } cas[] = {
      {"SIGTERM", SIGTERM, false}, {"SIGINT", SIGINT, false},         {"Ctrl+C", SIGINT, true},
      {"SIGHUP", SIGHUP, false},   {"terminal closed", SIGHUP, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    test::ScopedTempDir d;
    const std::string numeros = d.Path("numeros");
    d.WriteFile("t.txt", "CreateDirUTF8|un\r\nExec|" + test::TestProgram() + "|famille " + numeros +
                             "\r\nCreateDirUTF8|deux");
    const pid_t pid = DemarreTache({exe_, "run", "--report", "r.txt", "t.txt"}, d);
    ASSERT_GE(pid, 0);
    // The first task done, the program and its own are running.
    const std::vector<long> ids = test::WaitForProgramIds(numeros, 60);
    const auto avant = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(c.auGroupe ? -pid : pid, c.signal), 0);
    int statut = 0;
    ASSERT_EQ(waitpid(pid, &statut, 0), pid);
    const auto duree = std::chrono::steady_clock::now() - avant;
    ASSERT_EQ(ids.size(), 2u);
    for (const long id : ids) {
      EXPECT_TRUE(test::EndedWithin(id, 10)) << id;
      test::EndForGood(id);
    }
    ASSERT_TRUE(WIFEXITED(statut)) << "killed by signal " << WTERMSIG(statut);
    EXPECT_EQ(WEXITSTATUS(statut), kErreur);
    EXPECT_LT(duree, std::chrono::seconds(20));
    EXPECT_FALSE(Exists(d.Path("deux")));
    const std::string message =
        "Exécution interrompue par un signal : les tâches restantes n'ont pas été exécutées.";
    EXPECT_EQ(ReadFileBytes(d.Path("r.txt")),
              "Tâche 1\r\nCreateDirUTF8( \"un\" ).\r\nTâche 2\r\n"
              "ERREUR Exec( \"" +
                  test::TestProgram() + "\", \"famille " + numeros + "\" ).\r\nERREUR " + message);
    EXPECT_NE(ReadFileBytes(d.Path("sortie.txt")).find(message + "\n\n"), std::string::npos)
        << ReadFileBytes(d.Path("sortie.txt"));
  }
}

// A second signal ends quernel-cli at once, and with it the program of the run and the program
// that one started, even when both ignore the polite request.
TEST_F(ProgrammeTest, SecondSignalEndsEverythingAtOnce) {
  if (exe_.empty()) return;
  test::ScopedTempDir d;
  const std::string numeros = d.Path("numeros");
  d.WriteFile("t.txt", "Exec|" + test::TestProgram() + "|famille " + numeros + " tenace");
  const pid_t pid = DemarreTache({exe_, "run", "--report", "r.txt", "t.txt"}, d);
  ASSERT_GE(pid, 0);
  const std::vector<long> ids = test::WaitForProgramIds(numeros, 60);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  usleep(300000);  // the first one taken: the programs are asked, and ignore it
  ASSERT_EQ(kill(pid, SIGINT), 0);
  int statut = 0;
  ASSERT_EQ(waitpid(pid, &statut, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGINT) << statut;
  ASSERT_EQ(ids.size(), 2u);
  for (const long id : ids) {
    // Nothing else would end them: quernel-cli is gone, and they ignore SIGTERM.
    EXPECT_TRUE(test::EndedWithin(id, 10)) << id;
    test::EndForGood(id);
  }
}

// quernel-cli never loads the window's toolkit: a scheduler starts it in a few milliseconds.
TEST_F(ProgrammeTest, NoToolkitLibrary) {
  if (exe_.empty()) return;
  FILE* f = popen(("ldd '" + exe_ + "' 2>&1").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string bibliotheques;
  char tampon[4096];
  while (std::fgets(tampon, sizeof tampon, f) != nullptr) bibliotheques += tampon;
  ASSERT_EQ(pclose(f), 0) << bibliotheques;
  EXPECT_NE(bibliotheques.find("libc.so"), std::string::npos) << bibliotheques;
  EXPECT_EQ(bibliotheques.find("Qt"), std::string::npos) << bibliotheques;
}

// The window's program hands `run` to the same command line: same output, report and status.
TEST_F(ProgrammeTest, WindowProgramRunsTheSameCommandLine) {
#ifndef QUERNEL_FENETRE_EXE
  GTEST_SKIP() << "built without the window";
#else
  const char* fenetre = QUERNEL_FENETRE_EXE;
  dir.WriteFile("t.txt", "CreateDirUTF8|un\r\nExec|/bin/false|");
  ASSERT_EQ(Lance("run --report r1.txt t.txt"), 1);
  const std::string sortieCli = Sortie(), rapportCli = ReadFileBytes(dir.Path("r1.txt"));
  ASSERT_EQ(std::system(("rmdir '" + dir.Path("un") + "'").c_str()), 0);
  const std::string cli = exe_;
  exe_ = fenetre;
  ASSERT_EQ(Lance("run --report r1.txt t.txt"), 1);
  exe_ = cli;
  EXPECT_EQ(Sortie(), sortieCli);
  EXPECT_EQ(ReadFileBytes(dir.Path("r1.txt")), rapportCli);
#endif
}

// The built programs check without running anything: 0 for a sound file, 1 with problems, 2 for an
// unreadable one.
TEST_F(ProgrammeTest, CheckThroughTheProgram) {
  if (exe_.empty()) return;
  dir.MakeDir("src");
  dir.WriteFile("sain.txt", "CreateDirUTF8|" + dir.Path("nouveau") + "\r\nCopieDossier|" +
                                dir.Path("src") + "|Inclure les sous-dossiers|*.txt|MiseAJour|" +
                                dir.Path("copie") + "|Créer dossier date-heure/Travail\r\n" +
                                "-désactivée\r\n\r\nExec|/bin/true|\r\nDeleteDirectory|" +
                                dir.Path("vieux") + "|Vider seulement\r\nSupprimeFichiers|" +
                                dir.Path("copie") + "||*.tmp|-1440\r\nOteAttributs|" +
                                dir.Path("src") + "|Inclure les sous-dossiers|*");
  dir.WriteFile("faux.txt", "Exec|/bin/touch|" + dir.Path("lance") + "\r\nDeleteDirectory|/|");
  const std::string racine =
      "faux.txt:2: le dossier à supprimer \"/\" est la racine du système de fichiers : sa "
      "suppression sera refusée et la tâche échouera ; indiquez le dossier voulu\n";

  EXPECT_EQ(Lance("check sain.txt"), 0);
  EXPECT_EQ(Sortie(), "");
  EXPECT_EQ(Erreurs(), "");
  EXPECT_EQ(Lance("check faux.txt"), 1);
  EXPECT_EQ(Sortie(), racine);
  EXPECT_EQ(Erreurs(), "");
  EXPECT_EQ(Lance("check absent.txt sain.txt"), 2);
  EXPECT_EQ(Erreurs(), "Erreur: le fichier \"absent.txt\" n'a pas été trouvé.\n");
  EXPECT_FALSE(Exists(dir.Path("nouveau")));
  EXPECT_FALSE(Exists(dir.Path("lance")));
  EXPECT_FALSE(Exists(dir.Path("donnees")));
#ifdef QUERNEL_FENETRE_EXE
  // The window's program hands `check` to the same command line.
  exe_ = QUERNEL_FENETRE_EXE;
  EXPECT_EQ(Lance("check faux.txt"), 1);
  EXPECT_EQ(Sortie(), racine);
  EXPECT_FALSE(Exists(dir.Path("lance")));
#endif
}

// The dry run prints what the run would do, the report's lines after the output, and changes
// nothing: no folder, no report file, no program started, which it says once.
TEST_F(ProgrammeTest, DryRunChangesNothing) {
  if (exe_.empty()) return;
  dir.WriteFile("t.txt", "CreateDirUTF8|nouveau\r\nExec|/bin/touch|lance\r\nExec|/bin/false|");
  EXPECT_EQ(Lance("run --dry-run t.txt"), 0) << Erreurs();
  EXPECT_FALSE(Exists(dir.Path("nouveau")));
  EXPECT_FALSE(Exists(dir.Path("lance")));
  EXPECT_FALSE(Exists(dir.Path("donnees")));
  const std::string programmes =
      "Simulation : les programmes ne sont pas lancés ; ce qu'ils changeraient n'est pas pris en "
      "compte.\n";
  EXPECT_EQ(Sortie(),
            "Simulation : rien n'a été modifié ; voici ce que l'exécution ferait.\n"
            "Tâche 1 exécutée: CreateDirUTF8( \"nouveau\" ).\n" +
                programmes +
                "Tâche 2 exécutée: \"touch\".\n"
                "Tâche 3 exécutée: \"false\".\n"
                "\n"
                "Lignes du rapport :\n"
                "Simulation : rien n'a été modifié ; voici ce que l'exécution ferait.\n"
                "Tâche 1\nCreateDirUTF8( \"nouveau\" ).\nTâche 2\n" +
                programmes +
                "Exec( \"/bin/touch\", \"lance\" )\n"
                "Tâche 3\nExec( \"/bin/false\", \"\" )\n");
  EXPECT_EQ(Erreurs(), "");
  // With --report, the report is written where it is told to, and only there.
  EXPECT_EQ(Lance("run --dry-run --report r.txt t.txt"), 0) << Erreurs();
  EXPECT_TRUE(Exists(dir.Path("r.txt")));
  EXPECT_FALSE(Exists(dir.Path("donnees")));
  EXPECT_FALSE(Exists(dir.Path("nouveau")));
}
#endif  // _WIN32

}  // namespace
}  // namespace quernel::cli
