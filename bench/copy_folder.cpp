// Runs one folder copy, for timing by bench_copie.sh: copy_folder SOURCE DEST [AGE]
// AGE is "TousAges" (default) or "MiseAJour"; subfolders are included and the filter is "*".
#include <cstdio>
#include <string>

#include "bench/sortie_muette.h"
#include "fileops/copie.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE DEST [TousAges|MiseAJour]\n", argv[0]);
    return 2;
  }
  quernel::bench::SortieMuette sortie;
  quernel::HorlogeSysteme horloge;
  quernel::ContexteTache ctx(sortie, horloge);
  const bool ok =
      quernel::CopieDossier(ctx, argv[1], true, "*", argc > 3 ? argv[3] : "TousAges", argv[2]);
  quernel::VideCanal2();  // the report lines are dropped, not written
  return ok ? 0 : 1;
}
