/*
 * One table ties each task kind to its keyword prefix and its field count. GenreDeLigne, PrefixeDe
 * and NombreDeChamps scan that table in order. ExtraisChamps cuts fields off from the right at
 * each '|'. For example, "CopieDossier|/a||*|TousAges|/b|" with k = 6 gives "/a", "", "*",
 * "TousAges", "/b", "" and leaves "CopieDossier".
 */
#include "tasks/ligne.h"

#include <array>
#include <utility>

namespace quernel {

namespace {

// One kind: its prefix with the trailing '|', and how many fields follow it.
struct Genre {
  GenreTache genre;
  std::string_view prefixe;
  int champs;
};

// The fixed order in which prefixes are tested.
constexpr std::array<Genre, 6> kGenres = {{
    {GenreTache::CreateDirUTF8, "CreateDirUTF8|", 1},
    {GenreTache::DeleteDirectory, "DeleteDirectory|", 2},
    {GenreTache::CopieDossier, "CopieDossier|", 6},
    {GenreTache::SupprimeFichiers, "SupprimeFichiers|", 4},
    {GenreTache::OteAttributs, "OteAttributs|", 3},
    {GenreTache::Exec, "Exec|", 2},
}};

}  // namespace

GenreTache GenreDeLigne(std::string_view ligne) {
  for (const Genre& g : kGenres) {
    // The match is exact and case-sensitive, '|' included. A line with a leading blank, or "Exec"
    // with no '|', is Inactive.
    if (ligne.starts_with(g.prefixe)) return g.genre;
  }
  return GenreTache::Inactive;
}

std::string_view PrefixeDe(GenreTache genre) {
  for (const Genre& g : kGenres) {
    if (g.genre == genre) return g.prefixe;
  }
  // Inactive has no table entry, so it gets an empty prefix and, below, 0 fields.
  return {};
}

int NombreDeChamps(GenreTache genre) {
  for (const Genre& g : kGenres) {
    if (g.genre == genre) return g.champs;
  }
  return 0;
}

std::string ExtraisDernierParam(const std::string& n, std::string& debut) {
  const std::string::size_type p = n.rfind(SepPrg);
  if (p == std::string::npos) {
    debut.clear();
    return n;
  }
  std::string fin = n.substr(p + 1);
  debut = n.substr(0, p);
  return fin;
}

std::vector<std::string> ExtraisChamps(const std::string& ligne, int k, std::string* reste) {
  // A negative or zero `k` gives no fields; `reste` then receives the whole line.
  std::vector<std::string> champs(k > 0 ? k : 0);
  std::string r = ligne;
  // With fewer separators than `k`, the leftmost fields come out empty. For example, "a|b" with k
  // = 3 gives "", "a", "b" and an empty rest.
  for (int i = k - 1; i >= 0; --i) {
    std::string debut;
    champs[i] = ExtraisDernierParam(r, debut);
    r = std::move(debut);
  }
  if (reste) *reste = std::move(r);
  return champs;
}

}  // namespace quernel
