#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/native_posix.h"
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

namespace {

// Waits for `pid` to end; sets `status`. False when the wait failed.
bool WaitFor(pid_t pid, int& status) {
  return RetryOnInterrupt([&] { return waitpid(pid, &status, 0); }) == pid;
}

// Waits for `pid`, asking it to end once `stop` is set, and ending it if it has not after a
// grace period.
bool WaitForUnlessStopped(pid_t pid, int& status, const std::atomic<bool>& stop, bool& stopped) {
  constexpr int kPollMs = 50;
  constexpr int kGraceMs = 5000;
  int sinceAsked = -1;
  for (;;) {
    const pid_t r = RetryOnInterrupt([&] { return waitpid(pid, &status, WNOHANG); });
    if (r == pid) return true;
    if (r < 0) return false;
    if (sinceAsked < 0 && stop.load()) {
      stopped = true;
      kill(pid, SIGTERM);
      sinceAsked = 0;
    } else if (sinceAsked >= 0 && (sinceAsked += kPollMs) >= kGraceMs) {
      kill(pid, SIGKILL);
      return WaitFor(pid, status);
    }
    struct pollfd none {};
    poll(&none, 0, kPollMs);
  }
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::string& parameters,
                         const std::atomic<bool>* stop) {
  ProgramResult result;
  // A NUL byte would end the program's name or its arguments before their end.
  if (program.find('\0') != std::string::npos || parameters.find('\0') != std::string::npos) {
    result.dosError = 13;
    return result;
  }
  std::vector<std::string> args = SplitCommandLine(ComposeCommandLine(program, parameters));
  if (args.front().empty()) {
    result.dosError = CodeErreur(ENOENT);
    return result;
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
  // The program starts with the default action for every signal, whatever this process ignores
  // or catches (a command line ignores broken pipes; the program must not inherit that).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // glibc reports a failed exec through the result (the child shares our memory until it execs),
  // so a missing or unstartable program never shows up as a child exiting 127.
  const int err = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    result.dosError = CodeErreur(err);
    return result;
  }

  int status = 0;
  const bool waited = stop != nullptr ? WaitForUnlessStopped(pid, status, *stop, result.stopped)
                                      : WaitFor(pid, status);
  result.ran = true;
  result.exitCode = waited ? CodeSortie(status) : -1;
  return result;
}

void Exec(const std::string& program, const std::string& parameters) {
  const ProgramResult r = RunProgram(program, parameters);
  g_dosError = r.dosError;
  if (r.ran) g_exitCode = r.exitCode;
}

std::uint16_t DosError() { return g_dosError; }

std::uint16_t DosExitCodeOf(std::int32_t exitCode) {
  if (exitCode > 65535) return 65535;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(exitCode) & 0xFFFFu);
}

std::uint16_t DosExitCode() { return DosExitCodeOf(g_exitCode); }

}  // namespace quernel::platform
