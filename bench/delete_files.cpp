// Deletes every file of a tree with the delete task's operation (all ages, every subfolder): the
// process compared with `find TREE -type f -delete` by bench_selection.sh.
#include <cstdio>
#include <string>

#include "bench/sortie_muette.h"
#include "fileops/suppression.h"
#include "tasks/sortie.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  quernel::bench::SortieMuette sortie;
  quernel::HorlogeSysteme horloge;
  quernel::ContexteTache ctx(sortie, horloge);
  const bool ok = quernel::SupprimeFichiers(ctx, argv[1], true, "", "TousAges");
  return ok ? 0 : 1;
}
