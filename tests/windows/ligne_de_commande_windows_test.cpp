// quernel-cli.exe end to end on Windows, started as Windows starts programs: a task file named
// with accents, the lines of every kind of task with backslashes, UTF-8 output and report, the
// exit statuses, the check and the dry run, devices and pipes, Ctrl+Break, the console's code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/processus.h"
#include "tests/support/rapport.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using Lignes = std::vector<std::string>;

std::wstring Large(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end())).wstring();
}

// The status Lance gives when the program could not be started or did not end in time.
constexpr DWORD kPasLance = 9999;
constexpr DWORD kPasFini = 9998;

class LigneDeCommande : public ::testing::Test {
 protected:
  void SetUp() override { exe_ = test::CliProgram(); }

  // Starts the program in the temporary folder with `args` (a command line, quoted as Windows
  // programs read it); its outputs go to files. `flags` are CreateProcessW's.
  bool Demarre(const std::string& args, PROCESS_INFORMATION& p, DWORD flags = 0) {
    SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto cree = [&](const char* nom) {
      const HANDLE h = CreateFileW(Large(dir.Path(nom)).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &heritable, CREATE_ALWAYS, 0, nullptr);
      EXPECT_NE(h, INVALID_HANDLE_VALUE) << nom << ": " << GetLastError();
      return h;
    };
    const HANDLE sortie = cree("sortie.txt");
    const HANDLE erreurs = cree("erreurs.txt");
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = nullptr;
    demarrage.hStdOutput = sortie;
    demarrage.hStdError = erreurs;
    std::wstring ligne = Large("\"" + exe_ + "\" " + args);
    const BOOL lance = CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                      Large(dir.path()).c_str(), &demarrage, &p);
    const DWORD erreur = GetLastError();
    CloseHandle(sortie);
    CloseHandle(erreurs);
    EXPECT_TRUE(lance) << "CreateProcessW: " << erreur;
    return lance != 0;
  }

  // Waits at most `secondes` for the program started as `p`: its exit status, or kPasFini (and
  // the program is ended).
  static DWORD Attend(PROCESS_INFORMATION& p, DWORD secondes = 120) {
    DWORD code = kPasFini;
    if (WaitForSingleObject(p.hProcess, secondes * 1000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(p.hProcess, &code);
    } else {
      TerminateProcess(p.hProcess, kPasFini);
      WaitForSingleObject(p.hProcess, INFINITE);
    }
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
    return code;
  }

  // Runs the program with `args` to its end: its exit status.
  DWORD Lance(const std::string& args, DWORD secondes = 120) {
    PROCESS_INFORMATION p{};
    if (!Demarre(args, p)) return kPasLance;
    return Attend(p, secondes);
  }

  // The outputs, their lines ended by LF: the C runtime ends text lines with CR LF here.
  std::string Sortie() { return SansCR(test::ReadFileBytes(dir.Path("sortie.txt"))); }
  std::string Erreurs() { return SansCR(test::ReadFileBytes(dir.Path("erreurs.txt"))); }
  static std::string SansCR(std::string s) {
    std::erase(s, '\r');
    return s;
  }

  test::ScopedTempDir dir;
  std::string exe_;
  const std::string programme = test::TestProgram();
  // The report of a run without --report goes to the local application data, whatever the
  // environment says: the user's own is set aside during the test.
  const std::string rapportParDefaut =
      platform::UserDataDir() + "\\quernel\\Dernière exécution.txt";
  test::SetAsideFile rapportDeLUtilisateur_{rapportParDefaut};
};

// The run tried by hand first on Windows: every kind of task, from a task file whose name the
// 8-bit arguments could not carry.
TEST_F(LigneDeCommande, FichierDeTachesAccentueToutesLesTaches) {
  const std::string w = dir.path();
  const std::string src = dir.MakeDir("src été");
  const std::string a = dir.WriteFile("src été/a.txt", "a");
  const std::string b = dir.WriteFile("src été/sous/b.TXT", "b");
  dir.WriteFile("src été/c.doc", "c");
  test::SetMTime(a, 1267621509, 0);
  test::SetReadOnly(a, true);
  const std::string dest = w + "\\dest";
  const std::string absent = w + "\\absent.exe";
  const Lignes taches = {
      "CreateDirUTF8|" + dest,
      "CopieDossier|" + src + "|Inclure les sous-dossiers|*.txt|TousAges|" + dest + "|",
      "OteAttributs|" + dest + "|Inclure les sous-dossiers|*",
      "Exec|" + programme + "|exit 3",
      "Exec|" + programme + "|exit 0",
      "Exec|" + absent + "|x",
      "DeleteDirectory|" + dest + "|Vider seulement",
  };
  std::string fichier;
  for (const std::string& t : taches) fichier += (fichier.empty() ? "" : "\r\n") + t;
  dir.WriteFile("tâches été.txt", fichier);

  EXPECT_EQ(Lance("run --report rapport.txt \"tâches été.txt\""), 1u) << Erreurs();
  EXPECT_EQ(Erreurs(), "");
  const Lignes rapport = test::LignesCRLF(test::ReadFileBytes(dir.Path("rapport.txt")));
  EXPECT_EQ(rapport,
            (Lignes{
                "Tâche 1",
                "CreateDirUTF8( \"" + dest + "\" ).",
                "Tâche 2",
                "CopieDossier( \"" + src + "\", \"Inclure les sous-dossiers\", \"*.txt\", " +
                    "\"TousAges\", \"" + dest + "\" ).",
                "CreateDirUTF8( \"" + dest + "\\sous\" )",
                "CopyFile( \"" + a + "\", \"" + dest + "\\a.txt\", \"True\" )",
                "CopyFile( \"" + b + "\", \"" + dest + "\\sous\\b.TXT\", \"True\" )",
                "Tâche 3",
                "EnleveAttributs( \"" + dest + "\", \"Inclure les sous-dossiers\", \"*\" ).",
                "Tâche 4",
                "ERREUR Exec( \"" + programme + "\", \"exit 3\" ).",
                "Tâche 5",
                "Exec( \"" + programme + "\", \"exit 0\" )",
                "Tâche 6",
                "ERREUR Exec( \"" + absent + "\", \"x\" ).",
                "Tâche 7",
                "DeleteDirectory( \"" + dest + "\", \"Vider seulement\" ).",
            }))
      << test::ReadFileBytes(dir.Path("rapport.txt"));
  // The output in UTF-8, each task on its lines.
  const std::string sortie = Sortie();
  for (const std::string& ligne :
       {"Tâche 1 exécutée: CreateDirUTF8( \"" + dest + "\" ).\n",
        std::string("2 fichiers copiés\n"),
        "Erreur dans la tâche 4: \"Exec|" + programme + "|exit 3\".\n",
        std::string("Tâche 5 exécutée: \"programme_test\".\n"),
        "Erreur dans la tâche 6: \"Exec|" + absent + "|x\".\n",
        "Tâche 7 exécutée: DeleteDirectory( \"" + dest + "\", \"Vider seulement\" ).\n"}) {
    EXPECT_NE(sortie.find(ligne), std::string::npos) << ligne << "\n" << sortie;
  }
  // A copy is never read-only: the attribute task had nothing to clear. Emptied, and kept.
  EXPECT_EQ(test::ListTree(dest), Lignes{});
  EXPECT_TRUE(test::Exists(dest));
}

// The copy keeps the source's time, never its read-only attribute.
TEST_F(LigneDeCommande, CopieGardeLHeurePasLaLectureSeule) {
  const std::string src = dir.MakeDir("src");
  const std::string f = dir.WriteFile("src/é.txt", "contenu");
  test::SetMTime(f, 1267621509, 0);
  test::SetReadOnly(f, true);
  dir.WriteFile("t.txt", "CopieDossier|" + src + "||*|MiseAJour|" + dir.Path("dst") + "|\r\n" +
                             "OteAttributs|" + dir.Path("dst") + "||*");
  EXPECT_EQ(Lance("run --report r.txt t.txt"), 0u) << Erreurs();
  EXPECT_EQ(test::ReadFileBytes(dir.Path("dst/é.txt")), "contenu");
  EXPECT_EQ(test::MTime(dir.Path("dst/é.txt")), 1267621509);
  EXPECT_FALSE(test::IsReadOnly(dir.Path("dst/é.txt")));
  EXPECT_TRUE(test::IsReadOnly(f));
  // The same update again copies nothing: the copy carries the source's time.
  EXPECT_EQ(Lance("run --report r.txt t.txt"), 0u) << Erreurs();
  EXPECT_EQ(test::LignesCRLF(test::ReadFileBytes(dir.Path("r.txt"))),
            (Lignes{"Tâche 1",
                    "CopieDossier( \"" + src + "\", \"\", \"*\", \"MiseAJour\", \"" +
                        dir.Path("dst") + "\" ).",
                    "Tâche 2", "EnleveAttributs( \"" + dir.Path("dst") + "\", \"\", \"*\" )."}));
}

TEST_F(LigneDeCommande, StatutsDeSortie) {
  dir.WriteFile("bon.txt", "CreateDirUTF8|nouveau\r\nExec|" + programme + "|exit 0");
  dir.WriteFile("mauvais.txt", "Exec|" + programme + "|exit 1");
  dir.WriteFile("casse.txt", "SupprimeFichiers|.||[a|TousAges");
  const struct {
    std::string args;
    DWORD statut;
  } cas[] = {
      {"run --report r.txt bon.txt", 0},
      {"run --report r.txt bon.txt", 1},  // the folder exists now
      {"run --report r.txt mauvais.txt", 1},
      {"run --report r.txt casse.txt", 2},
      {"run absent.txt", 2},
      {"run", 2},
      {"run --inconnue bon.txt", 2},
      {"run --report manque\\r.txt mauvais.txt", 3},  // the report's folder is missing
      {"run --report manque\\r.txt casse.txt", 2},
      {"--help", 0},
  };
  for (const auto& c : cas) EXPECT_EQ(Lance(c.args), c.statut) << c.args << ": " << Erreurs();
  EXPECT_TRUE(test::Exists(dir.Path("nouveau")));
  // A task file not found: nothing runs, said in French on the error output, on one line.
  EXPECT_EQ(Lance("run \"absent é.txt\""), 2u);
  EXPECT_EQ(Erreurs(), "Erreur: le fichier \"absent é.txt\" n'a pas été trouvé.\n");
  EXPECT_EQ(Lance("run --report"), 2u);
  EXPECT_EQ(Erreurs(), "Erreur: l'option --report attend un fichier (voir quernel-cli --help).\n");
  EXPECT_EQ(Sortie(), "");
  EXPECT_FALSE(test::Exists(rapportParDefaut));
}

// The report of a run without --report: in the local application data, in "quernel".
TEST_F(LigneDeCommande, RapportParDefautDansLesDonneesLocales) {
  dir.WriteFile("t.txt", "-rien");
  EXPECT_EQ(Lance("run t.txt"), 0u) << Erreurs();
  EXPECT_EQ(test::ReadFileBytes(rapportParDefaut), "Tâche 1");
  EXPECT_EQ(Sortie(),
            "\nLe fichier \"" + rapportParDefaut + "\" contient la liste des tâches accomplies.\n");
}

// Each task's lines are out before the next task starts: a program of the run sees them.
TEST_F(LigneDeCommande, ChaqueTacheAfficheeUneFoisFaite) {
  dir.WriteFile("t.txt", "CreateDirUTF8|nouveau\r\nExec|" + programme + "|copy sortie.txt vu.txt");
  ASSERT_EQ(Lance("run --report r.txt t.txt"), 0u) << Erreurs();
  EXPECT_EQ(SansCR(test::ReadFileBytes(dir.Path("vu.txt"))),
            "Tâche 1 exécutée: CreateDirUTF8( \"nouveau\" ).\n");
}

// `--favorite NOM` loads NOM from the favourites beside a portable copy; the help names that
// folder.
TEST_F(LigneDeCommande, FavoriteACoteDUneCopiePortable) {
  const std::string copie = dir.Path("portable/quernel-cli.exe");
  const std::string favorites = dir.Path("portable/Tâches/favorites");
  dir.MakeDir("portable");
  ASSERT_TRUE(CopyFileW(Large(exe_).c_str(), Large(copie).c_str(), TRUE)) << GetLastError();
  dir.WriteFile("portable/Tâches/favorites/sauvegarde été.txt",
                "CreateDirUTF8|" + dir.Path("fait"));
  exe_ = copie;
  ASSERT_EQ(Lance("run --report r.txt --favorite \"sauvegarde été.txt\""), 0u) << Erreurs();
  EXPECT_TRUE(test::Exists(dir.Path("fait")));
  EXPECT_EQ(Lance("run --report r.txt --favorite=absent.txt"), 2u);
  EXPECT_EQ(Erreurs(),
            "Erreur: le fichier \"" + favorites + "\\absent.txt\" n'a pas été trouvé.\n");
  ASSERT_EQ(Lance("--help"), 0u);
  EXPECT_NE(Sortie().find("  Ici : " + favorites + "\n"), std::string::npos) << Sortie();
}

// A device or a pipe named as the task file is refused at once, not read without end.
TEST_F(LigneDeCommande, PeripheriquesEtTubesRefusesAussitot) {
  const std::string tube = "\\\\.\\pipe\\quernel-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE serveur = CreateNamedPipeW(Large(tube).c_str(), PIPE_ACCESS_OUTBOUND,
                                          PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(serveur, INVALID_HANDLE_VALUE) << GetLastError();
  for (const std::string& nom : {std::string("NUL"), tube}) {
    EXPECT_EQ(Lance("run " + nom, 30), 2u) << nom;
    EXPECT_EQ(Erreurs(), "Erreur: \"" + nom +
                             "\" n'est pas un fichier ordinaire (tube, périphérique ou socket).\n");
    EXPECT_EQ(Sortie(), "");
  }
  CloseHandle(serveur);
}

// `check` runs nothing: 0 for a sound file, 1 with problems, 2 for an unreadable one.
TEST_F(LigneDeCommande, VerificationSansRienExecuter) {
  const std::string racine = dir.path().substr(0, 3);
  dir.MakeDir("src");
  dir.WriteFile("sain.txt", "CreateDirUTF8|" + dir.Path("nouveau") + "\r\nCopieDossier|" +
                                dir.Path("src") + "|Inclure les sous-dossiers|*.txt|MiseAJour|" +
                                dir.Path("copie") +
                                "|Créer dossier date-heure\\Travail\r\n-désactivée\r\n\r\nExec|" +
                                programme + "|exit 0\r\nDeleteDirectory|" + dir.Path("vieux") +
                                "|Vider seulement\r\nSupprimeFichiers|" + dir.Path("copie") +
                                "||*.tmp|-1440\r\nOteAttributs|" + dir.Path("src") +
                                "|Inclure les sous-dossiers|*");
  dir.WriteFile("faux.txt", "Exec|" + programme + "|args " + dir.Path("lance") +
                                "\r\nDeleteDirectory|" + racine + "|");
  EXPECT_EQ(Lance("check sain.txt"), 0u);
  EXPECT_EQ(Sortie(), "");
  EXPECT_EQ(Erreurs(), "");
  EXPECT_EQ(Lance("check faux.txt"), 1u);
  EXPECT_EQ(Sortie(), "faux.txt:2: le dossier à supprimer \"" + racine +
                          "\" est la racine du système de fichiers : sa suppression sera refusée "
                          "et la tâche échouera ; indiquez le dossier voulu\n");
  EXPECT_EQ(Erreurs(), "");
  EXPECT_EQ(Lance("check absent.txt sain.txt"), 2u);
  EXPECT_EQ(Erreurs(), "Erreur: le fichier \"absent.txt\" n'a pas été trouvé.\n");
  EXPECT_FALSE(test::Exists(dir.Path("nouveau")));
  EXPECT_FALSE(test::Exists(dir.Path("lance")));
  EXPECT_FALSE(test::Exists(rapportParDefaut));
}

// The dry run prints what the run would do and the report's lines, and changes nothing.
TEST_F(LigneDeCommande, SimulationNeChangeRien) {
  dir.WriteFile("t.txt", "CreateDirUTF8|nouveau\r\nExec|" + programme + "|args lance\r\nExec|" +
                             programme + "|exit 1");
  EXPECT_EQ(Lance("run --dry-run t.txt"), 0u) << Erreurs();
  EXPECT_FALSE(test::Exists(dir.Path("nouveau")));
  EXPECT_FALSE(test::Exists(dir.Path("lance")));
  EXPECT_FALSE(test::Exists(rapportParDefaut));
  const std::string simulation =
      "Simulation : rien n'a été modifié ; voici ce que l'exécution ferait.\n";
  const std::string programmes =
      "Simulation : les programmes ne sont pas lancés ; ce qu'ils changeraient n'est pas pris en "
      "compte.\n";
  EXPECT_EQ(Sortie(),
            simulation + "Tâche 1 exécutée: CreateDirUTF8( \"nouveau\" ).\n" + programmes +
                "Tâche 2 exécutée: \"programme_test\".\n"
                "Tâche 3 exécutée: \"programme_test\".\n"
                "\n"
                "Lignes du rapport :\n" +
                simulation + "Tâche 1\nCreateDirUTF8( \"nouveau\" ).\nTâche 2\n" + programmes +
                "Exec( \"" + programme + "\", \"args lance\" )\nTâche 3\nExec( \"" + programme +
                "\", \"exit 1\" )\n");
  EXPECT_EQ(Erreurs(), "");
}

// The window's program hands `run` and `check` to the same command line: the same output, report
// and status, written where its outputs are sent although no console comes with it (a scheduled
// task, a redirection).
TEST_F(LigneDeCommande, LeProgrammeDeLaFenetreAussi) {
  const std::string fenetre = test::WindowProgram();
  if (fenetre.empty()) GTEST_SKIP() << "built without the window";
  // The first program of a wine session that loads the window system starts wine's desktop
  // process, which inherits that program's handles and keeps them, the outputs of the next
  // program with them, as long as a program uses the desktop. Asked for here first, it is started
  // before any output is open, and kept for the test.
  (void)GetDesktopWindow();
  dir.WriteFile("t.txt", "CreateDirUTF8|un été\r\nExec|" + programme + "|exit 1");
  dir.WriteFile("faux.txt", "DeleteDirectory|" + dir.path().substr(0, 3) + "|");
  for (const std::string args :
       {"run --report r.txt t.txt", "check faux.txt t.txt", "run \"absent é.txt\"", "--help"}) {
    struct Resultat {
      DWORD statut;
      std::string sortie, erreurs, rapport;
    };
    const auto lance = [&](const std::string& exe) {
      exe_ = exe;
      const DWORD statut = Lance(args);
      Resultat r{statut, Sortie(), Erreurs(), test::ReadFileBytes(dir.Path("r.txt"))};
      test::RemoveTree(dir.Path("un été"));
      test::RemoveTree(dir.Path("r.txt"));
      return r;
    };
    const Resultat cli = lance(test::CliProgram());
    const Resultat f = lance(fenetre);
    EXPECT_EQ(f.statut, cli.statut) << args;
    EXPECT_EQ(f.sortie, cli.sortie) << args;
    EXPECT_EQ(f.erreurs, cli.erreurs) << args;
    EXPECT_EQ(f.rapport, cli.rapport) << args;
    EXPECT_NE(cli.sortie + cli.erreurs, "") << args;
  }
}

// Ctrl+Break while a program of the run is waited for, a program that started one of its own:
// both end (the program's group no longer shares quernel-cli's, so quernel-cli passes the stop
// on), the later tasks are not run, and the report says where the run stopped.
TEST_F(LigneDeCommande, CtrlBreakArreteLExecutionEtTousSesProgrammes) {
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "wine sends no console control event to another program "
                    "(GenerateConsoleCtrlEvent fails with error 12): this case runs on a real "
                    "Windows";
  }
  // The event goes to the programs that share this console: one is made if the test has none.
  const bool console = AllocConsole() != 0;
  const std::string numeros = dir.Path("numeros");
  dir.WriteFile("t.txt", "CreateDirUTF8|un\r\nExec|" + programme + "|famille " + numeros +
                             "\r\nCreateDirUTF8|deux");
  PROCESS_INFORMATION p{};
  ASSERT_TRUE(Demarre("run --report r.txt t.txt", p, CREATE_NEW_PROCESS_GROUP));
  const std::vector<long> ids = test::WaitForProgramIds(numeros, 60);
  const BOOL envoye = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, p.dwProcessId);
  const DWORD erreur = GetLastError();
  const DWORD statut = envoye ? Attend(p, 30) : Attend(p, 0);
  const bool notes = ids.size() == 2;
  for (const long id : ids) {
    EXPECT_TRUE(test::EndedWithin(id, 10)) << id;
    test::EndForGood(id);
  }
  if (console) FreeConsole();
  ASSERT_TRUE(envoye) << "GenerateConsoleCtrlEvent: " << erreur;
  EXPECT_TRUE(notes) << "the program never wrote its numbers";
  EXPECT_EQ(statut, 2u);
  EXPECT_FALSE(test::Exists(dir.Path("deux")));
  const std::string message =
      "Exécution interrompue par un signal : les tâches restantes n'ont pas été exécutées.";
  EXPECT_EQ(test::ReadFileBytes(dir.Path("r.txt")),
            "Tâche 1\r\nCreateDirUTF8( \"un\" ).\r\nTâche 2\r\nERREUR Exec( \"" + programme +
                "\", \"famille " + numeros + "\" ).\r\nERREUR " + message);
  EXPECT_NE(Sortie().find(message + "\n\n"), std::string::npos) << Sortie();
}

// Files whose names hold a surrogate alone, beside the file whose name has U+FFFD in its place:
// each is listed, copied and deleted under its own name, and the lines show the surrogate's bytes
// rather than a sign that the other name shows too.
TEST_F(LigneDeCommande, NomsAvecUnSurrogatSeulCopiesEtSupprimes) {
  const std::string src = dir.MakeDir("src");
  if (!test::WriteFileUtf16Name(src, L"a\xD800.txt", "seul")) {
    if (test::RunningUnderWine()) {
      GTEST_SKIP() << "wine names no file with a surrogate alone (its Unix side keeps names in "
                      "UTF-8): this case runs on a real Windows";
    }
    FAIL() << "the system refused a name with a surrogate alone: " << GetLastError();
  }
  ASSERT_TRUE(test::WriteFileUtf16Name(src, L"a\xFFFD.txt", "remplacement"));
  ASSERT_TRUE(test::WriteFileUtf16Name(src, L"\xDC00", "bas"));
  const std::string dst = dir.MakeDir("dst");
  dir.WriteFile("t.txt", "CopieDossier|" + src + "||*|TousAges|" + dst + "|\r\n" +
                             "SupprimeFichiers|" + src + "||*|TousAges");
  EXPECT_EQ(Lance("run --report r.txt t.txt"), 0u) << Erreurs();
  EXPECT_EQ(test::ReadFileUtf16Name(dst, L"a\xD800.txt"), "seul");
  EXPECT_EQ(test::ReadFileUtf16Name(dst, L"a\xFFFD.txt"), "remplacement");
  EXPECT_EQ(test::ReadFileUtf16Name(dst, L"\xDC00"), "bas");
  EXPECT_EQ(test::ListTree(src), Lignes{});
  // As the lines show the names: the surrogate's bytes in WTF-8, U+FFFD as the character it is.
  const std::string seul = "a\\xed\\xa0\\x80.txt";
  const std::string remplacement = "a\xEF\xBF\xBD.txt";
  const std::string bas = "\\xed\\xb0\\x80";
  Lignes attendu = {
      "Tâche 1",
      "CopieDossier( \"" + src + "\", \"\", \"*\", \"TousAges\", \"" + dst + "\" ).",
      "Tâche 2",
      "SupprimeFichiers( \"" + src + "\", \"\", \"*\", \"TousAges\" ).",
  };
  for (const std::string& nom : {seul, remplacement, bas}) {
    attendu.push_back("CopyFile( \"" + src + "\\" + nom + "\", \"" + dst + "\\" + nom +
                      "\", \"True\" )");
    attendu.push_back("DeleteFileUTF8( \"" + src + "\\" + nom + "\" )");
  }
  // The action lines come in the order of the listing, which the system chooses.
  Lignes rapport = test::LignesCRLF(test::ReadFileBytes(dir.Path("r.txt")));
  std::sort(rapport.begin(), rapport.end());
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(rapport, attendu) << test::ReadFileBytes(dir.Path("r.txt"));
}

// The console's output code page is its user's again once quernel-cli ended: UTF-8 was for its
// own lines, and the shell that shares the console goes on in its own page.
TEST_F(LigneDeCommande, RendSaPageDeCodeALaConsole) {
  dir.WriteFile("t.txt", "CreateDirUTF8|été");
  // quernel-cli runs in the console of the small test program, which gets one of its own: the
  // test itself has none.
  exe_ = programme;
  PROCESS_INFORMATION p{};
  ASSERT_TRUE(Demarre(
      "console 850 page.txt \"\\\"" + test::CliProgram() + "\\\" run --report r.txt t.txt\"", p,
      CREATE_NO_WINDOW));
  EXPECT_EQ(Attend(p), 0u) << Erreurs();
  EXPECT_EQ(test::ReadFileBytes(dir.Path("page.txt")), "850");
  EXPECT_TRUE(test::Exists(dir.Path("été")));
  EXPECT_NE(Sortie().find("Tâche 1 exécutée: CreateDirUTF8( \"été\" )."), std::string::npos)
      << Sortie();
}

// The same when a second Ctrl+Break ends quernel-cli at once, where no destructor runs.
TEST_F(LigneDeCommande, RendSaPageDeCodeALaConsoleMemeArreteAussitot) {
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "wine sends no console control event to another program "
                    "(GenerateConsoleCtrlEvent fails with error 12): this case runs on a real "
                    "Windows";
  }
  const bool console = AllocConsole() != 0;
  const UINT avant = GetConsoleOutputCP();
  ASSERT_TRUE(SetConsoleOutputCP(850));
  // A program that ignores the polite request: the run still waits for it when the second
  // Ctrl+Break comes.
  const std::string pret = dir.Path("pret");
  dir.WriteFile("t.txt", "Exec|" + programme + "|dort " + pret + " tenace");
  PROCESS_INFORMATION p{};
  const bool demarre = Demarre("run --report r.txt t.txt", p, CREATE_NEW_PROCESS_GROUP);
  for (int i = 0; demarre && i < 600 && !test::Exists(pret); ++i) Sleep(100);
  const bool envoye = demarre && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, p.dwProcessId);
  Sleep(1000);
  const bool renvoye = envoye && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, p.dwProcessId);
  const DWORD statut = demarre ? Attend(p, renvoye ? 30 : 0) : kPasLance;
  const UINT apres = GetConsoleOutputCP();
  SetConsoleOutputCP(avant);
  if (console) FreeConsole();
  ASSERT_TRUE(renvoye) << "GenerateConsoleCtrlEvent: " << GetLastError();
  // Ended by the second event's default action, not at the end of its run.
  EXPECT_EQ(statut, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_EQ(apres, 850u);
}

}  // namespace
}  // namespace quernel
