// quernel-cli: the command line alone, without the window's toolkit, for schedulers and scripts.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  // UTF-8 arguments on every system: a task file named with an accent is found on Windows too.
  const std::vector<std::string> args = quernel::platform::ProgramArguments(argc, argv);
  const quernel::platform::Utf8Console console;
  // A closed output stops the printing, never the run.
  quernel::platform::IgnoreBrokenPipe();
  return quernel::cli::Main(args, std::cout, std::cerr, quernel::platform::StdoutIsTerminal());
}
