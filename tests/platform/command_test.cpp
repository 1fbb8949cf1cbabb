// System commands run with their output read back: the test program stands for systemctl and
// schtasks.
#include "platform/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

// The test program, given "dit" and 3, is expected to write each further argument on its own line,
// then "fin", and to exit with code 3. Spaces, an empty argument, quotes, backslashes, a trailing
// backslash, accented letters and shell or environment patterns must all arrive unchanged.
TEST(RunCommandTest, ArgumentsReachTheProgramAsTheyAreAndItsOutputComesBack) {
  const std::vector<std::string> awkward = {
      "simple",       "deux mots",        "", "\"guillemets\"", "a\\b", "fin\\", "\\\"",
      "été à la mer", "%PATH% $HOME * ?",
  };
  std::vector<std::string> arguments = {test::TestProgram(), "dit", "3"};
  arguments.insert(arguments.end(), awkward.begin(), awkward.end());
  const CommandResult r = RunCommand(arguments);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 3);
  std::string attendu;
  for (const std::string& a : awkward) attendu += a + "\n";
  attendu += "fin\n";
  // Windows' C runtime writes "\r\n" to a pipe.
  std::string sortie = r.output;
  // Each pass erases only the '\r' of the first "\r\n" left.
  for (std::size_t p; (p = sortie.find("\r\n")) != std::string::npos;) sortie.erase(p, 1);
  EXPECT_EQ(sortie, attendu);
}

// An empty list, an empty program name, a missing file, an unknown command name and an argument
// holding a NUL byte (5 bytes, "dit\0x") each leave started false with a non-zero error.
TEST(RunCommandTest, WhatStartsNothing) {
  const std::vector<std::vector<std::string>> refusees = {
      {},
      {""},
      {test::TestProgram() + "-absent"},
      {"quernel-commande-qui-n-existe-pas"},
      {test::TestProgram(), std::string("dit\0x", 5), "0"},
  };
  for (const std::vector<std::string>& a : refusees) {
    const CommandResult r = RunCommand(a);
    EXPECT_FALSE(r.started) << (a.empty() ? "(none)" : a[0]);
    EXPECT_NE(r.error, 0) << (a.empty() ? "(none)" : a[0]);
  }
}

TEST(WindowsCommandLineTest, SplitBackIntoTheSameArguments) {
  struct Cas {
    std::vector<std::string> arguments;
    std::string ligne;
  };
  const Cas cas[] = {
      {{"prog", "a", "b"}, "prog a b"},
      {{"prog", "deux mots"}, "prog \"deux mots\""},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "a\"b"}, "prog \"a\\\"b\""},
      {{"prog", "a\\b"}, "prog a\\b"},
      {{"prog", "a b\\"}, "prog \"a b\\\\\""},
      {{"prog", "a\\\"b c"}, "prog \"a\\\\\\\"b c\""},
      {{"prog", "\\\\serveur\\partage"}, "prog \\\\serveur\\partage"},
      {{"prog", "run", "--favorite", "été 2025.txt"}, "prog run --favorite \"été 2025.txt\""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(WindowsCommandLine(c.arguments), c.ligne) << c.ligne;
    EXPECT_EQ(SplitCommandLine(WindowsCommandLine(c.arguments)), c.arguments) << c.ligne;
  }
}

}  // namespace
}  // namespace quernel::platform
