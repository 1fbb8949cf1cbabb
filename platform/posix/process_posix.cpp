#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

extern char** environ;

namespace quernel::platform {

namespace {

std::uint16_t g_dosError = 0;
std::int32_t g_exitCode = 0;

bool EstBlanc(char c) { return c == ' ' || c == '\t'; }

// The error code of a program that cannot be started, in the numbering the task reports use:
// "file not found" and "access denied" keep their usual codes, anything else its errno.
std::uint16_t CodeErreur(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case EACCES:
      return 5;
    default:
      return err > 0 && err <= 65535 ? static_cast<std::uint16_t>(err) : 1;
  }
}

// The exit code of a waited-for child. The system keeps only 8 bits of a normal exit, so 0..255;
// a signal gives 128 + its number, whose low 8 bits are never zero: a killed program has failed.
std::int32_t CodeSortie(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string ComposeCommandLine(const std::string& program, const std::string& parameters) {
  const std::string programme =
      program.find('"') == std::string::npos ? "\"" + program + "\"" : program;
  return programme + "  " + parameters;
}

// The rules of the Microsoft C runtime since 2008:
// - the program name runs to the first blank or tab outside double quotes; its quotes only toggle
//   and backslashes are plain characters;
// - other arguments are separated by blanks and tabs outside double quotes; 2n backslashes before a
//   quote give n backslashes and the quote toggles the quoting; 2n+1 backslashes before a quote
//   give n backslashes and a literal quote; backslashes elsewhere are plain; inside quotes, two
//   quotes in a row give one literal quote and the quoting goes on.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  const std::size_t taille = commandLine.size();
  std::size_t i = 0;

  std::string nom;
  bool guillemets = false;
  while (i < taille && (guillemets || !EstBlanc(commandLine[i]))) {
    if (commandLine[i] == '"') {
      guillemets = !guillemets;
    } else {
      nom += commandLine[i];
    }
    ++i;
  }
  args.push_back(nom);

  for (;;) {
    while (i < taille && EstBlanc(commandLine[i])) ++i;
    if (i >= taille) break;
    std::string arg;
    guillemets = false;
    while (i < taille) {
      if (!guillemets && EstBlanc(commandLine[i])) break;
      std::size_t barres = 0;
      while (i < taille && commandLine[i] == '\\') {
        ++barres;
        ++i;
      }
      if (i < taille && commandLine[i] == '"') {
        arg.append(barres / 2, '\\');
        if (barres % 2 == 1) {
          arg += '"';
          ++i;
        } else if (guillemets && i + 1 < taille && commandLine[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          guillemets = !guillemets;
          ++i;
        }
      } else {
        arg.append(barres, '\\');
        if (i < taille && barres == 0) {
          arg += commandLine[i];
          ++i;
        }
      }
    }
    args.push_back(arg);
  }
  return args;
}

void Exec(const std::string& program, const std::string& parameters) {
  g_dosError = 0;
  std::vector<std::string> args = SplitCommandLine(ComposeCommandLine(program, parameters));
  if (args.front().empty()) {
    g_dosError = CodeErreur(ENOENT);
    return;
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The program gets the standard streams only, no other descriptor of ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  // glibc reports a failed exec through the result (the child shares our memory until it execs),
  // so a missing or unstartable program never shows up as a child exiting 127.
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    g_dosError = CodeErreur(err);
    return;
  }

  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  g_exitCode = r == pid ? CodeSortie(status) : -1;
}

std::uint16_t DosError() { return g_dosError; }

std::uint16_t DosExitCodeOf(std::int32_t exitCode) {
  if (exitCode > 65535) return 65535;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(exitCode) & 0xFFFFu);
}

std::uint16_t DosExitCode() { return DosExitCodeOf(g_exitCode); }

}  // namespace quernel::platform
