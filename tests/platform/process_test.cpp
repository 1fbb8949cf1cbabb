#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Runs /bin/sh with a script given as one quoted parameter.
void Sh(const std::string& script, const std::string& suite = "") {
  Exec("/bin/sh", "-c \"" + script + "\"" + suite);
}

TEST(ExecTest, ExitCodesOfRealPrograms) {
  // Only 8 bits of a normal exit reach the parent on POSIX: 256 cannot be exited here ("exit 256"
  // gives 0); the 16-bit mapping above covers the larger codes.
  for (int code : {0, 1, 3, 255}) {
    Sh("exit " + std::to_string(code));
    EXPECT_EQ(DosError(), 0) << code;
    EXPECT_EQ(DosExitCode(), code) << code;
  }
}

TEST(ExecTest, SignalKilledProgramFails) {
  Sh("kill -KILL $$");
  EXPECT_EQ(DosError(), 0);
  EXPECT_NE(DosExitCode() & 0xFF, 0) << DosExitCode();
  Sh("kill -TERM $$");
  EXPECT_NE(DosExitCode() & 0xFF, 0) << DosExitCode();
}

TEST(ExecTest, UnstartableProgramSetsDosErrorAndKeepsTheExitCode) {
  ScopedTempDir t;
  const std::string sansDroit = t.WriteFile("sans_droit", "#!/bin/sh\nexit 0\n");
  chmod(sansDroit.c_str(), 0644);
  const std::string illisible = t.WriteFile("pas_un_programme", "\x01\x02 rien\n");
  chmod(illisible.c_str(), 0755);
  struct Cas {
    std::string programme;
    std::uint16_t erreur;  // 0: any non-zero code
  };
  const Cas cas[] = {
      {t.Path("absent"), 2},
      {"quernel-programme-absent-du-path", 2},
      {"", 2},
      {t.path(), 5},  // a folder
      {sansDroit, 5},
      {illisible, 0},
  };
  for (const Cas& c : cas) {
    Sh("exit 3");
    ASSERT_EQ(DosExitCode(), 3);
    Exec(c.programme, "-c \"exit 0\"");
    if (c.erreur != 0) {
      EXPECT_EQ(DosError(), c.erreur) << "program: " << c.programme;
    } else {
      EXPECT_NE(DosError(), 0) << "program: " << c.programme;
    }
    EXPECT_EQ(DosExitCode(), 3) << "program: " << c.programme;
  }
  // The next start clears the error.
  Sh("exit 0");
  EXPECT_EQ(DosError(), 0);
}

TEST(ExecTest, ArgumentsReachTheProgramAsTheRuntimeSplitsThem) {
  ScopedTempDir t;
  const std::string sortie = t.Path("argv.txt");
  // $0 is "sh"; every other argument is printed on its own line.
  Sh("printf '%s\\n' \\\"$@\\\" > '" + sortie + "'", " sh a \"b c\" d\\\"e \">\" > | \"x\"\"y\" é");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(sortie), "a\nb c\nd\"e\n>\n>\n|\nx\"y\né\n");
  // Nothing went through a shell: no file named after a redirection appeared.
  EXPECT_EQ(test::ListTree(t.path()), std::vector<std::string>{"argv.txt"});
}

TEST(ExecTest, LongFieldsAreNotCut) {
  ScopedTempDir t;
  // A program path of more than 255 bytes: a link to the shell deep in the tree.
  std::string dossier = "";
  for (int i = 0; i < 6; ++i) dossier += std::string(50, static_cast<char>('a' + i)) + "/";
  t.MakeDir(dossier);
  const std::string programme = t.Path(dossier + "mon sh");
  ASSERT_GT(programme.size(), 255u);
  ASSERT_EQ(symlink("/bin/sh", programme.c_str()), 0);

  const std::string sortie = t.Path("long.txt");
  const std::string long1000(1000, 'x');
  Exec(programme, "-c \"printf %s \\\"$1\\\" > '" + sortie + "'\" sh " + long1000 + "y");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(sortie), long1000 + "y");
}

TEST(ExecTest, ProgramPathHoldingAQuoteIsTakenAsItStands) {
  // The path carries its own quotes and the first arguments.
  Exec("\"/bin/sh\" -c \"exit 9\"", "");
  EXPECT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 9);
}

TEST(ExecTest, WorkingFolderEnvironmentAndDescriptors) {
  ScopedTempDir t;
  char ancien[4096];
  ASSERT_NE(getcwd(ancien, sizeof ancien), nullptr);
  ASSERT_EQ(chdir(t.path().c_str()), 0);
  test::VariableTemporaire variable("QUERNEL_ESSAI_EXEC", "valeur transmise");
  // A descriptor of ours without close-on-exec must not reach the program.
  const int fd = open(t.Path("ouvert.txt").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 3);
  Sh("pwd > pwd.txt; printf %s \\\"$QUERNEL_ESSAI_EXEC\\\" > env.txt; "
     "if [ -e /proc/$$/fd/" +
     std::to_string(fd) + " ]; then exit 4; fi");
  close(fd);
  ASSERT_EQ(chdir(ancien), 0);
  EXPECT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 0) << "4: the program inherited our descriptor";
  char reel[4096];
  ASSERT_NE(realpath(t.path().c_str(), reel), nullptr);
  EXPECT_EQ(ReadFileBytes(t.Path("pwd.txt")), std::string(reel) + "\n");
  EXPECT_EQ(ReadFileBytes(t.Path("env.txt")), "valeur transmise");
}

}  // namespace
}  // namespace quernel::platform
