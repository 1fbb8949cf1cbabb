// The report channel as the tests of the file operations read it.
#ifndef QUERNEL_TESTS_FILEOPS_RAPPORT_H_
#define QUERNEL_TESTS_FILEOPS_RAPPORT_H_

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "textio/esd.h"

namespace quernel::test {

// Closes the report channel into a file of `t` and gives its lines; no line for an empty channel.
inline std::vector<std::string> LignesDuRapport(const ScopedTempDir& t) {
  const std::string chemin = t.Path("rapport-de-test.txt");
  FermeEcrit2(chemin);
  const std::string texte = ReadFileBytes(chemin);
  std::vector<std::string> lignes;
  if (texte.empty()) return lignes;
  std::size_t debut = 0;
  for (;;) {
    const std::size_t fin = texte.find("\r\n", debut);
    lignes.push_back(
        texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    if (fin == std::string::npos) return lignes;
    debut = fin + 2;
  }
}

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_FILEOPS_RAPPORT_H_
