#include "platform/terminal.h"

#include <signal.h>
#include <unistd.h>

namespace quernel::platform {

namespace {

void DoNothing(int) {}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// The terminal decodes the bytes itself, by the locale it was started with.
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void IgnoreBrokenPipe() {
  // A handler that does nothing rather than SIG_IGN: an ignored signal stays ignored in the
  // programs started by Exec tasks, a caught one goes back to its default there. Either way the
  // write fails with EPIPE.
  struct sigaction action {};
  action.sa_handler = DoNothing;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace quernel::platform
