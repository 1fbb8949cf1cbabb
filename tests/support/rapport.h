// The report channel as the tests of the task steps read it back.
#ifndef QUERNEL_TESTS_SUPPORT_RAPPORT_H_
#define QUERNEL_TESTS_SUPPORT_RAPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel::test {

// The lines of a text whose lines end with CR LF, the last one without; none for an empty text.
std::vector<std::string> LignesCRLF(const std::string& texte);

// Closes the report channel into a file of `dossier` (a failed close fails the test) and gives its
// lines.
std::vector<std::string> LignesDuRapport(const ScopedTempDir& dossier);

// A test whose report channel starts and ends empty; Rapport() reads back what was written since
// the start or the previous call.
class AvecRapport : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<std::string> Rapport() { return LignesDuRapport(rapports_); }

 private:
  ScopedTempDir rapports_;
};

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_RAPPORT_H_
