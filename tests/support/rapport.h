// The report channel as the tests of the task steps read it back.
#ifndef QUERNEL_TESTS_SUPPORT_RAPPORT_H_
#define QUERNEL_TESTS_SUPPORT_RAPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "textio/esd.h"

namespace quernel::test {

// The lines of a text whose lines end with CR LF, the last one without; none for an empty text.
std::vector<std::string> LignesCRLF(const std::string& texte);

// A test with a report channel of its own, `canal`, for the task steps it runs; Rapport() reads
// back what was written there since the start or the previous call. Channel 2 must stay untouched:
// a step that wrote there would not be writing to its run's report.
class AvecRapport : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<std::string> Rapport();

  CanalSortie canal;
};

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_RAPPORT_H_
