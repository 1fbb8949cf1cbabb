// quernel-cli: the command line alone, without the window's toolkit, for schedulers and scripts.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A closed output stops the printing, never the run.
  quernel::platform::IgnoreBrokenPipe();
  return quernel::cli::Main(args, std::cout, std::cerr, quernel::platform::StdoutIsTerminal());
}
