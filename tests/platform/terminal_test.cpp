#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace quernel::platform {
namespace {

// Starts the test from the default SIGPIPE action, whatever the test runner passed down, and puts
// the former action back after it.
class ActionSigpipe {
 public:
  ActionSigpipe() {
    struct sigaction defaut {};
    defaut.sa_handler = SIG_DFL;
    sigemptyset(&defaut.sa_mask);
    sigaction(SIGPIPE, &defaut, &ancienne_);
  }
  ~ActionSigpipe() { sigaction(SIGPIPE, &ancienne_, nullptr); }

 private:
  struct sigaction ancienne_ {};
};

TEST(IgnoreBrokenPipeTest, AWriteToAClosedPipeFailsInsteadOfKilling) {
  ActionSigpipe garde;
  IgnoreBrokenPipe();
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  close(tube[0]);
  // Without it the default action would end this test program here.
  errno = 0;
  EXPECT_EQ(write(tube[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(tube[1]);
}

TEST(IgnoreBrokenPipeTest, StartedProgramsKeepTheDefault) {
  ActionSigpipe garde;
  IgnoreBrokenPipe();
  // The shell is killed by its own SIGPIPE (exit code 128 + 13) unless the signal reached it
  // ignored, in which case it exits with 7.
  Exec("/bin/sh", "-c \"kill -PIPE $$; exit 7\"");
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(DosExitCode(), 128 + SIGPIPE);
}

}  // namespace
}  // namespace quernel::platform
