/*
 * Runs a command with standard input from /dev/null and standard output and error both captured
 * through one pipe, then waits for it to finish. The arguments are copied so that argv can point
 * into writable strings. The parent closes its write end before reading, so the read loop ends
 * when the child's copies close. The result reports whether the command started, its collected
 * output, its exit code and any errno-style error.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/handle.h"
#include "platform/posix/native_posix.h"

extern char** environ;

namespace quernel::platform {

CommandResult RunCommand(const std::vector<std::string>& arguments) {
  CommandResult r;
  // An empty list or an empty program name reports ENOENT without spawning anything.
  if (arguments.empty() || arguments.front().empty()) {
    r.error = ENOENT;
    return r;
  }
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) {
    // An embedded NUL would cut the argument short as a C string, so the whole list is refused
    // with EINVAL.
    if (a.find('\0') != std::string::npos) {
      r.error = EINVAL;
      return r;
    }
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  int ends[2];
  // O_CLOEXEC keeps the pipe out of any other child, and dup2 onto descriptors 1 and 2 clears that
  // flag on the child's copies.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    r.error = errno;
    return r;
  }
  UniqueHandle lecture = NativeAccess::Adopt(ends[0]);
  UniqueHandle ecriture = NativeAccess::Adopt(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // With glibc 2.34 or later, the child also closes every inherited descriptor above standard
  // error.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  // The default action for every signal: this process may ignore broken pipes, the command must
  // not inherit that.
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
  const int err = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Our end of writing goes now: the read below ends when the command's own ends go.
  (void)ecriture.Reset();
  if (err != 0) {
    r.error = err;
    return r;
  }
  r.started = true;
  char tampon[4096];
  for (;;) {
    const ssize_t n =
        RetryOnInterrupt([&] { return ::read(NativeAccess::Fd(lecture), tampon, sizeof tampon); });
    // End of file and a read error both end collection, and the output read so far is kept.
    if (n <= 0) break;
    r.output.append(tampon, static_cast<std::size_t>(n));
  }
  int status = 0;
  // exitCode is set only for a normal exit, so a command killed by a signal leaves it at its
  // default.
  if (RetryOnInterrupt([&] { return ::waitpid(pid, &status, 0); }) == pid && WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  }
  return r;
}

}  // namespace quernel::platform
