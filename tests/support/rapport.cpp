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
    if (fin == std::string::npos) return lignes;
    debut = fin + 2;
  }
}

std::vector<std::string> LignesDuRapport(const ScopedTempDir& dossier) {
  const std::string chemin = dossier.Path("rapport-de-test.txt");
  EXPECT_TRUE(FermeEcrit2(chemin)) << chemin;
  return LignesCRLF(ReadFileBytes(chemin));
}

void AvecRapport::SetUp() { VideCanal2(); }
void AvecRapport::TearDown() { VideCanal2(); }

}  // namespace quernel::test
