#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // The window comes later; until then the help says how to run task files.
    std::cout << quernel::cli::TexteAide();
    return 0;
  }
  return quernel::cli::Main(args, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
}
