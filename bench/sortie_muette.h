// An output list that keeps nothing, for the benchmark programs: what is timed is the file work,
// not the keeping of lines nobody reads.
#ifndef QUERNEL_BENCH_SORTIE_MUETTE_H_
#define QUERNEL_BENCH_SORTIE_MUETTE_H_

#include <string>

#include "tasks/sortie.h"

namespace quernel::bench {

class SortieMuette : public ListeSortie {
 public:
  void Efface() override { n_ = 0; }
  void Ajoute(const std::string&) override { ++n_; }
  int Nombre() const override { return n_; }
  void Remplace(int, const std::string&) override {}
  void MontreMaintenant() override {}

 private:
  int n_ = 0;
};

}  // namespace quernel::bench

#endif  // QUERNEL_BENCH_SORTIE_MUETTE_H_
