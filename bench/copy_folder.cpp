// Runs one folder copy, for timing by bench_copie.sh: copy_folder SOURCE DEST [AGE]
// AGE is "TousAges" (default) or "MiseAJour"; subfolders are included and the filter is "*".
#include <cstdio>
#include <string>

#include "fileops/copie.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

namespace {

// An output list that keeps nothing: the copy's own cost is what is timed.
class SortieMuette : public quernel::ListeSortie {
 public:
  void Efface() override { n_ = 0; }
  void Ajoute(const std::string&) override { ++n_; }
  int Nombre() const override { return n_; }
  void Remplace(int, const std::string&) override {}
  void MontreMaintenant() override {}

 private:
  int n_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE DEST [TousAges|MiseAJour]\n", argv[0]);
    return 2;
  }
  SortieMuette sortie;
  quernel::HorlogeSysteme horloge;
  const bool ok = quernel::CopieDossier(sortie, horloge, argv[1], true, "*",
                                        argc > 3 ? argv[3] : "TousAges", argv[2]);
  quernel::VideCanal2();  // the report lines are dropped, not written
  return ok ? 0 : 1;
}
