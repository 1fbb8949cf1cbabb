/*
 * Splits CR LF text into lines, and gives AvecRapport its report read-back and a check around each
 * test that channel 2 stayed empty.
 */
#include "tests/support/rapport.h"

#include "textio/esd.h"

namespace quernel::test {

std::vector<std::string> LignesCRLF(const std::string& texte) {
  std::vector<std::string> lignes;
  if (texte.empty()) return lignes;
  std::string::size_type debut = 0;
  for (;;) {
    const std::string::size_type fin = texte.find("\r\n", debut);
    lignes.push_back(
        texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    // Example: "a\r\nb" gives "a" and "b", and "a\r\n" gives "a" and "", because the text after
    // the last CR LF is kept even when it is empty.
    if (fin == std::string::npos) return lignes;
    debut = fin + 2;
  }
}

std::vector<std::string> AvecRapport::Rapport() {
  std::vector<std::string> lignes = canal.Lignes();
  canal.Vide();
  return lignes;
}

void AvecRapport::SetUp() { VideCanal2(); }

void AvecRapport::TearDown() {
  EXPECT_TRUE(Canal2().Lignes().empty()) << "a step wrote to channel 2";
  VideCanal2();
}

}  // namespace quernel::test
