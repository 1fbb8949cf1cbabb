#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/native_posix.h"
#include "platform/posix/program_groups_posix.h"
#include "platform/process.h"

extern char** environ;

namespace quernel::platform {

namespace {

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

namespace {

// Waits for `pid` to end; sets `status`. False when the wait failed.
bool WaitFor(pid_t pid, int& status) {
  return RetryOnInterrupt([&] { return waitpid(pid, &status, 0); }) == pid;
}

#ifdef __linux__
// The state and the process group in a line of /proc/PID/stat: "pid (name) state parent group
// ...", the name holding anything up to the last ')'. False for a line not of that form.
bool StateAndGroup(std::string_view line, char& state, long& group) {
  const std::size_t close = line.rfind(')');
  if (close == std::string_view::npos) return false;
  std::string_view rest = line.substr(close + 1);
  const auto field = [&rest] {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string_view text = rest.substr(0, std::min(rest.find(' '), rest.size()));
    rest.remove_prefix(text.size());
    return text;
  };
  // The whole field, and a number that fits: a malformed or huge one names no group.
  const auto number = [](std::string_view text, long& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
  };
  const std::string_view stateText = field();
  long parent = 0;
  if (stateText.size() != 1 || !number(field(), parent) || !number(field(), group)) return false;
  state = stateText.front();
  return true;
}
#endif

// True while a process of `group` has not ended. One that ended but whose status nobody took yet
// has ended: the first process of the system, which receives the orphans, need not take it soon,
// and in some containers never does.
bool GroupAlive(pid_t group) {
  if (kill(-group, 0) != 0) return false;
#ifdef __linux__
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return true;
  bool alive = false;
  while (const dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + e->d_name + "/stat";
    FILE* f = std::fopen(path.c_str(), "re");
    if (f == nullptr) continue;  // gone meanwhile
    char line[512];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    // Only read: a failed close loses nothing.
    (void)std::fclose(f);
    char state = 0;
    long itsGroup = 0;
    if (read && StateAndGroup(line, state, itsGroup) && itsGroup == group && state != 'Z' &&
        state != 'X') {
      alive = true;
      break;
    }
  }
  closedir(proc);
  return alive;
#else
  return true;
#endif
}

// Asks `group` to end: the program, and every program it started and did not put in a group of
// its own. A member stopped by the terminal (it read from it from the background) takes the
// request once continued.
void AskToEnd(pid_t group) {
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);
}

// Waits for `pid`, the first of `group`. Once `stop` is set, the whole group is asked to end and
// waited for, and ended for good after a grace period: a script's own programs do not outlive a
// stop. A program that ends without a stop leaves whatever it started running, as a shell would.
bool WaitForUnlessStopped(pid_t pid, int& status, const std::atomic<bool>& stop, bool& stopped) {
  constexpr int kPollMs = 50;
  constexpr int kGraceMs = 5000;
  int sinceAsked = -1;
  bool ended = false;
  for (;;) {
    if (!ended) {
      const pid_t r = RetryOnInterrupt([&] { return waitpid(pid, &status, WNOHANG); });
      if (r < 0) return false;
      ended = r == pid;
      if (ended && !stopped) return true;
    }
    if (ended && !GroupAlive(pid)) return true;
    if (sinceAsked < 0 && stop.load()) {
      stopped = true;
      AskToEnd(pid);
      sinceAsked = 0;
    } else if (sinceAsked >= 0 && (sinceAsked += kPollMs) >= kGraceMs) {
      kill(-pid, SIGKILL);
      return ended || WaitFor(pid, status);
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
  // A group of its own, which the program's own programs join: a stop reaches them all. The
  // terminal's Ctrl+C no longer does; the stop signals' handler passes it on.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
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

  // Its group is the program's own number.
  const bool noted = AddProgramGroup(pid);
  int status = 0;
  const bool waited = stop != nullptr ? WaitForUnlessStopped(pid, status, *stop, result.stopped)
                                      : WaitFor(pid, status);
  if (noted) RemoveProgramGroup(pid);
  result.ran = true;
  result.exitCode = waited ? CodeSortie(status) : -1;
  return result;
}

}  // namespace quernel::platform
