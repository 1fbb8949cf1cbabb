// Deletes every file of a tree with the delete task's operation (all ages, every subfolder): the
// process compared with `find TREE -type f -delete` by bench_selection.sh.
#include <cstdio>
#include <string>

#include "fileops/suppression.h"
#include "tasks/sortie.h"

namespace {

// The output pane of a run nobody watches: only the counter line is kept.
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  SortieMuette sortie;
  quernel::HorlogeSysteme horloge;
  const bool ok = quernel::SupprimeFichiers(sortie, horloge, argv[1], true, "", "TousAges");
  return ok ? 0 : 1;
}
