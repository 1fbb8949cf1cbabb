#include "tests/support/variable_temporaire.h"

#include <stdlib.h>

namespace quernel::test {

namespace {

void Pose(const std::string& nom, const std::optional<std::string>& valeur) {
  if (valeur) {
    setenv(nom.c_str(), valeur->c_str(), 1);
  } else {
    unsetenv(nom.c_str());
  }
}

}  // namespace

VariableTemporaire::VariableTemporaire(const char* nom, std::optional<std::string> valeur)
    : nom_(nom) {
  if (const char* v = getenv(nom)) ancienne_ = v;
  Pose(nom_, valeur);
}

VariableTemporaire::~VariableTemporaire() { Pose(nom_, ancienne_); }

}  // namespace quernel::test
