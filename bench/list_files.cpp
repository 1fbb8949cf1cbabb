// Lists a tree through a filter, as a delete or copy task would, and prints every name: the
// process compared with `find TREE -type f -iname MASK` by bench_selection.sh.
#include <cstdio>
#include <string>
#include <vector>

#include "fileops/selection.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER FILTER\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> noms = quernel::FindAllFiles(argv[1], argv[2], true);
  static char tampon[1 << 16];
  std::setvbuf(stdout, tampon, _IOFBF, sizeof tampon);
  for (const std::string& n : noms) {
    std::fwrite(n.data(), 1, n.size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
