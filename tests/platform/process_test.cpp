#include "platform/process.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/interrupt.h"
#include "tests/support/processus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::platform {
namespace {

using test::ReadFileBytes;
using test::ScopedTempDir;

TEST(ComposeCommandLineTest, Table) {
  struct Cas {
    const char* programme;
    const char* parametres;
    const char* attendu;
  };
  const Cas cas[] = {
      {"/bin/sh", "-c x", "\"/bin/sh\"  -c x"},
      {"/opt/mon outil/x", "", "\"/opt/mon outil/x\"  "},
      // A program path that holds a double quote anywhere is taken unchanged.
      {"\"/bin/sh\" -v", "x", "\"/bin/sh\" -v  x"},
      {"a\"b", "", "a\"b  "},
      {"", "", "\"\"  "},
      {"/p", " \"a b\" > c ", "\"/p\"   \"a b\" > c "},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ComposeCommandLine(c.programme, c.parametres), c.attendu)
        << "input: [" << c.programme << "] [" << c.parametres << "]";
  }
}

TEST(SplitCommandLineTest, Table) {
  struct Cas {
    const char* ligne;
    std::vector<std::string> attendu;
  };
  const Cas cas[] = {
      {"\"/bin/sh\"  a b", {"/bin/sh", "a", "b"}},
      {"\"/bin/sh\"  ", {"/bin/sh"}},
      {"prog", {"prog"}},
      {"", {""}},
      // The program name: quotes toggle anywhere, backslashes are plain, blanks inside quotes stay.
      {"\"a b\"c d", {"a bc", "d"}},
      {"C:\\a\\b.exe x", {"C:\\a\\b.exe", "x"}},
      {"\"C:\\a\\\"  x", {"C:\\a\\", "x"}},
      {"\"ouvert  x y", {"ouvert  x y"}},
      // Other arguments.
      {"p  a\tb", {"p", "a", "b"}},
      {"p    a     b   ", {"p", "a", "b"}},
      {"p  \"a b\" c", {"p", "a b", "c"}},
      {"p  a\"b c\"d", {"p", "ab cd"}},
      {"p  \">\" > x", {"p", ">", ">", "x"}},
      {"p  \"\"", {"p", ""}},
      {"p  \"\" x", {"p", "", "x"}},
      {"p  \"ouvert x", {"p", "ouvert x"}},
      {"p  a\\\\b", {"p", "a\\\\b"}},  // backslashes not before a quote are plain
      {"p  fin\\", {"p", "fin\\"}},
      {"p  \\\"", {"p", "\""}},              // 1 backslash + quote: a literal quote
      {"p  a\\\\\\\"b", {"p", "a\\\"b"}},    // 3 backslashes + quote: 1 backslash, literal quote
      {"p  a\\\\\"b c\"", {"p", "a\\b c"}},  // 2 backslashes + quote: 1 backslash, quote toggles
      {"p  a\\\\\\\\\"b c\"", {"p", "a\\\\b c"}},
      {"p  \"a\\\"b\"", {"p", "a\"b"}},
      // Two quotes inside a quoted part give one quote and the quoting goes on.
      {"p  \"a\"\"b\"", {"p", "a\"b"}},
      {"p  \"a\"\"b c\"", {"p", "a\"b c"}},
      {"p  \"\"\"\"", {"p", "\""}},
      {"p  \"\"\"\" x", {"p", "\"", "x"}},
      // Outside quotes two quotes open and close an empty quoted part.
      {"p  a\"\"b", {"p", "ab"}},
      {"p  é\"ü ö\"", {"p", "éü ö"}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(SplitCommandLine(c.ligne), c.attendu) << "input: [" << c.ligne << "]";
  }
}

TEST(DosExitCodeTest, MappingOfTheStoredExitCode) {
  struct Cas {
    std::int32_t code;
    std::uint16_t attendu;
  };
  const Cas cas[] = {
      {0, 0},
      {1, 1},
      {255, 255},
      {256, 256},
      {65535, 65535},
      {65536, 65535},
      {70000, 65535},
      {-1, 65535},
      {-2, 65534},
      {-65536, 0},
      // A crash code of the kind a system gives for an access violation: only its low 16 bits.
      {static_cast<std::int32_t>(0xC0000005u), 5},
  };
  for (const Cas& c : cas) EXPECT_EQ(DosExitCodeOf(c.code), c.attendu) << "input: " << c.code;
}

// Runs the tests' own program with `parameters`.
void Programme(const std::string& parameters) { Exec(test::TestProgram(), parameters); }

TEST(ExecTest, ExitCodesOfRealPrograms) {
  std::vector<int> codes = {0, 1, 3, 255};
#ifdef _WIN32
  // Windows keeps the whole 32 bits: 256 reaches the parent, and only 8 of them decide.
  codes.insert(codes.end(), {256, 70000});
#endif
  for (int code : codes) {
    Programme("exit " + std::to_string(code));
    EXPECT_EQ(DosError(), 0) << code;
    EXPECT_EQ(DosExitCode(), DosExitCodeOf(code)) << code;
  }
}

TEST(ExecTest, CrashedProgramFails) {
  Programme("crash");
  EXPECT_EQ(DosError(), 0);
  EXPECT_NE(DosExitCode() & 0xFF, 0) << DosExitCode();
}

TEST(ExecTest, UnstartableProgramSetsDosErrorAndKeepsTheExitCode) {
  ScopedTempDir t;
  struct Cas {
    std::string programme;
    std::uint16_t erreur;  // 0: any non-zero code
  };
  std::vector<Cas> cas = {
      {t.Path("absent"), 2},
      {"quernel-programme-absent-du-path", 2},
      {"", 0},
      {t.path(), 0},  // a folder
  };
#ifndef _WIN32
  const std::string sansDroit = t.WriteFile("sans_droit", "#!/bin/sh\nexit 0\n");
  chmod(sansDroit.c_str(), 0644);
  const std::string illisible = t.WriteFile("pas_un_programme", "\x01\x02 rien\n");
  chmod(illisible.c_str(), 0755);
  cas.push_back({sansDroit, 5});
  cas.push_back({illisible, 0});
  cas[2].erreur = 2;
  cas[3].erreur = 5;
#else
  // Not a program: a text file named as one.
  cas.push_back({t.WriteFile("pas_un_programme.exe", "\x01\x02 rien\n"), 0});
#endif
  for (const Cas& c : cas) {
    Programme("exit 3");
    ASSERT_EQ(DosExitCode(), 3);
    Exec(c.programme, "exit 0");
    if (c.erreur != 0) {
      EXPECT_EQ(DosError(), c.erreur) << "program: " << c.programme;
    } else {
      EXPECT_NE(DosError(), 0) << "program: " << c.programme;
    }
    EXPECT_EQ(DosExitCode(), 3) << "program: " << c.programme;
  }
  // The next start clears the error.
  Programme("exit 0");
  EXPECT_EQ(DosError(), 0);
}

TEST(ExecTest, NulBytesAreRefusedAsInvalidData) {
  Programme("exit 3");
  Exec(test::TestProgram() + std::string(1, '\0') + "x", "exit 0");
  EXPECT_EQ(DosError(), 13);
  Exec(test::TestProgram(), std::string("exit 0\0", 7));
  EXPECT_EQ(DosError(), 13);
  EXPECT_EQ(DosExitCode(), 3);
}

TEST(ExecTest, ArgumentsReachTheProgramAsTheRuntimeSplitsThem) {
  ScopedTempDir t;
  const std::string sortie = t.Path("argv.txt");
#ifdef _WIN32
  // Two quotes in a row inside quotes are read one way by the C runtime and another by the
  // system's own splitting, which our programs use: left out here, SplitCommandLineTest has them.
  const std::string deuxGuillemets;
  const std::string attendu;
#else
  const std::string deuxGuillemets = " \"x\"\"y\"";
  const std::string attendu = "x\"y\n";
#endif
  Programme("args \"" + sortie + "\" a \"b c\" d\\\"e \">\" > |" + deuxGuillemets + " é");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(sortie), "a\nb c\nd\"e\n>\n>\n|\n" + attendu + "é\n");
  // Nothing went through a shell: no file named after a redirection appeared.
  EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"argv.txt"});
}

TEST(ExecTest, LongFieldsAreNotCut) {
  ScopedTempDir t;
  const std::string sortie = t.Path("long.txt");
  const std::string long1000(1000, 'x');
  Programme("args \"" + sortie + "\" " + long1000 + "y");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(sortie), long1000 + "y\n");
}

#ifndef _WIN32
// A program path of more than 255 bytes. Windows needs no such case of its own: a longer path
// than MAX_PATH is not startable there in any way, and the path is passed whole either way.
TEST(ExecTest, LongProgramPathIsNotCut) {
  ScopedTempDir t;
  std::string dossier = "";
  for (int i = 0; i < 6; ++i) dossier += std::string(50, static_cast<char>('a' + i)) + "/";
  t.MakeDir(dossier);
  const std::string programme = t.Path(dossier + "mon programme");
  ASSERT_GT(programme.size(), 255u);
  QUERNEL_MAKE_LINK(test::TestProgram(), programme);
  Exec(programme, "exit 7");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 7);
}
#endif

TEST(ExecTest, ProgramPathHoldingAQuoteIsTakenAsItStands) {
  // The path carries its own quotes and the first arguments.
  Exec("\"" + test::TestProgram() + "\" exit 9", "");
  EXPECT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 9);
}

TEST(ExecTest, WorkingFolderAndEnvironment) {
  ScopedTempDir t;
  const std::filesystem::path ancien = std::filesystem::current_path();
  std::filesystem::current_path(
      std::filesystem::path(std::u8string(t.path().begin(), t.path().end())));
  test::VariableTemporaire variable("QUERNEL_ESSAI_EXEC", "valeur transmise é");
  Programme("pwd pwd.txt");
  const std::uint16_t erreurPwd = DosError();
  Programme("env QUERNEL_ESSAI_EXEC env.txt");
  std::filesystem::current_path(ancien);
  EXPECT_EQ(erreurPwd, 0);
  EXPECT_EQ(DosError(), 0);
  const std::u8string reel = std::filesystem::canonical(std::filesystem::path(std::u8string(
                                                            t.path().begin(), t.path().end())))
                                 .u8string();
  EXPECT_EQ(ReadFileBytes(t.Path("pwd.txt")), std::string(reel.begin(), reel.end()) + "\n");
  EXPECT_EQ(ReadFileBytes(t.Path("env.txt")), "valeur transmise é");
}

#ifndef _WIN32
// No inherited descriptor: on Windows the program is started with no handle inherited at all
// (bInheritHandles false), which leaves nothing to look for.
TEST(ExecTest, DescriptorsAreNotInherited) {
  ScopedTempDir t;
  const int fd = open(t.Path("ouvert.txt").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 3);
  Exec("/bin/sh", "-c \"if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then exit 4; fi\"");
  close(fd);
  EXPECT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0) << "4: the program inherited our descriptor";
}
#endif

// A stop while a program that started one of its own is waited for: both end. The polite
// request comes first (SIGTERM to the group; Ctrl+Break and WM_CLOSE on Windows); what ignores
// it is ended for good after the grace, even when the program itself has ended meanwhile.
TEST(RunProgramTest, StopEndsTheProgramAndWhatItStarted) {
  for (const std::string option : {"", "tenace", "petit-enfant-tenace"}) {
    SCOPED_TRACE(option);
    ScopedTempDir t;
    const std::string numeros = t.Path("numeros");
    std::atomic<bool> stop{false};
    ProgramResult r;
    std::thread attente([&] {
      r = RunProgram(test::TestProgram(), "famille \"" + numeros + "\" " + option, &stop);
    });
    const std::vector<long> ids = test::WaitForProgramIds(numeros, 60);
    stop = true;
    attente.join();
    ASSERT_EQ(ids.size(), 2u) << "the program never wrote its numbers";
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.exitCode & 0xFF, 0) << r.exitCode;
    EXPECT_TRUE(test::EndedWithin(ids[0], 10)) << "the program " << ids[0];
    EXPECT_TRUE(test::EndedWithin(ids[1], 10)) << "its own program " << ids[1];
    for (const long id : ids) test::EndForGood(id);
  }
}

// A program that ends by itself leaves what it started running, as a shell would: only a stop
// ends them.
TEST(RunProgramTest, ProgramThatEndsLeavesWhatItStartedRunning) {
  ScopedTempDir t;
  const std::string numeros = t.Path("numeros");
  const std::atomic<bool> stop{false};
  const ProgramResult r = RunProgram(test::TestProgram(), "lache \"" + numeros + "\"", &stop);
  const std::vector<long> ids = test::WaitForProgramIds(numeros, 10);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(test::EndedWithin(ids[1], 1)) << "its own program was ended with it";
  test::EndForGood(ids[1]);
}

#ifndef _WIN32
// The window keeps ending at once on Ctrl+C or SIGTERM; the programs its run waits for, in
// groups of their own, end with it. (On Windows their job ends them when the process ends.)
TEST(EndProgramsOnStopSignalsTest, ProgramsEndWithTheProcess) {
#ifdef __SANITIZE_THREAD__
  // Its runtime runs a signal's handler only once the interrupted call returns, and waitpid()
  // returns only once the handler has ended the program: the process would wait for ever.
  GTEST_SKIP() << "ThreadSanitizer holds the signal back while the program is waited for";
#endif
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScopedTempDir t;
    const std::string numeros = t.Path("numeros");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      EndProgramsOnStopSignals();
      (void)RunProgram(test::TestProgram(), "famille \"" + numeros + "\" tenace");
      _exit(0);
    }
    const std::vector<long> ids = test::WaitForProgramIds(numeros, 60);
    ASSERT_EQ(kill(pid, signal), 0);
    int statut = 0;
    ASSERT_EQ(waitpid(pid, &statut, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == signal) << statut;
    ASSERT_EQ(ids.size(), 2u);
    for (const long id : ids) {
      EXPECT_TRUE(test::EndedWithin(id, 10)) << id;
      test::EndForGood(id);
    }
  }
}
#endif

}  // namespace
}  // namespace quernel::platform
