/*
 * Checks that LisFichierDeTaches appends a file's lines to a vector and reports whether the file
 * could be found.
 */
#include "tasks/fichier_taches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using Lignes = std::vector<std::string>;

TEST(LisFichierDeTaches, AjouteLesLignesOuRienQuandIntrouvable) {
  test::ScopedTempDir t;
  // CRLF, a lone LF and an unterminated last line all give lines, and '|' and a leading '-' are
  // kept as text.
  const std::string f = t.WriteFile("t.txt", "a\r\n\r\nb|c\n-d");
  Lignes lignes{"avant"};
  EXPECT_EQ(LisFichierDeTaches(f, lignes), LectureTaches::Lue);
  EXPECT_EQ(lignes, (Lignes{"avant", "a", "", "b|c", "-d"}));

  // A missing file, a folder and an empty name all give Introuvable and append nothing, so the
  // size stays 5.
  for (const std::string& nom : {t.Path("absent.txt"), t.path(), std::string()}) {
    EXPECT_EQ(LisFichierDeTaches(nom, lignes), LectureTaches::Introuvable) << nom;
  }
  EXPECT_EQ(lignes.size(), 5u);
}

}  // namespace
}  // namespace quernel
