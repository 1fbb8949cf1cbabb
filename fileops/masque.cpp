// The mask language of the tasks' filters: a filter's masks ("*.txt;a?c;[a-f]*") parsed once,
// with their character sets and the name lengths each can match, and the test of a name against
// them, case folded as the system's names are compared. The listing (listage.cpp) and the check
// use it; it knows nothing of folders.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/noms.h"
#include "fileops/selection.h"

namespace quernel {

// One mask: its elements in order, its sets, and the name lengths it can match.
struct TMaskList::Masque {
  enum class Genre : unsigned char { Litteral, UnCaractere, Ensemble, Etoile };
  struct Element {
    Genre genre;
    std::uint32_t valeur;  // Litteral: the folded byte; Ensemble: index in `ensembles`
  };
  using Ensemble = std::array<bool, 256>;

  // Throws EMaskError for an invalid character set.
  explicit Masque(const std::string& texte);

  std::vector<Element> elements;
  std::vector<Ensemble> ensembles;
  std::size_t longueurMin = 0;
  std::size_t longueurMax = 0;
  bool sansMax = false;

  // A single element consumes one byte; tells whether `c` (folded) is accepted there.
  bool Accepte(const Element& e, unsigned char c) const {
    switch (e.genre) {
      case Genre::Litteral:
        return c == e.valeur;
      case Genre::UnCaractere:
        return true;
      case Genre::Ensemble:
        return ensembles[e.valeur][c];
      case Genre::Etoile:
        break;
    }
    return false;
  }

  // Each byte of `nom` is folded as it is compared: a buffer of folded names would have to be
  // each thread's own, and a thread_local object with a destructor is freed before its destructor
  // runs by MinGW's thread runtime. Every element but the star takes exactly one byte, so the
  // greedy walk that, on a mismatch, returns to the last star and lets it take one byte more finds
  // a match whenever one exists, in at most name-length x mask-length steps instead of retrying
  // every position of every star.
  bool Correspond(std::string_view nom) const {
    if (nom.size() < longueurMin || (!sansMax && nom.size() > longueurMax)) return false;
    const std::size_t ne = elements.size();
    std::size_t e = 0, p = 0;
    std::size_t etoile = ne, reprise = 0;  // element after the last star, and where it resumes
    while (p < nom.size()) {
      if (e < ne && elements[e].genre == Genre::Etoile) {
        if (e + 1 == ne) return true;
        etoile = ++e;
        reprise = p;
        continue;
      }
      if (e < ne && Accepte(elements[e], Majuscule(static_cast<unsigned char>(nom[p])))) {
        ++e;
        ++p;
        continue;
      }
      if (etoile == ne) return false;
      e = etoile;
      p = ++reprise;
    }
    while (e < ne && elements[e].genre == Genre::Etoile) ++e;
    return e == ne;
  }
};

namespace {

[[noreturn]] void EnsembleInvalide(const std::string& masque) {
  throw EMaskError("The char set in mask \"" + masque + "\" is not valid!");
}

}  // namespace

// Built from the text of one mask, which holds no separator.
TMaskList::Masque::Masque(const std::string& texte) {
  const std::size_t n = texte.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(texte[i]);
    if (c == '*') {
      if (elements.empty() || elements.back().genre != Genre::Etoile) {
        elements.push_back({Genre::Etoile, 0});
      }
      sansMax = true;
      continue;
    }
    if (c == '?') {
      elements.push_back({Genre::UnCaractere, 0});
    } else if (c == '[') {
      const std::size_t fin = texte.find(']', i + 1);
      if (fin == std::string::npos) EnsembleInvalide(texte);
      std::size_t j = i + 1;
      Ensemble ens{};
      bool nie = false;
      if (j < fin && texte[j] == '!') {
        nie = true;
        ++j;
      }
      if (j == fin || texte[j] == '-') EnsembleInvalide(texte);
      int precedent = -1;  // the last character added, the start of a following range
      while (j < fin) {
        const unsigned char x = Majuscule(static_cast<unsigned char>(texte[j]));
        if (x == '-' && precedent >= 0 && j + 1 < fin) {
          const unsigned char finPlage = Majuscule(static_cast<unsigned char>(texte[j + 1]));
          for (int k = precedent; k <= finPlage; ++k) ens[static_cast<std::size_t>(k)] = true;
          precedent = finPlage;
          j += 2;
          continue;
        }
        ens[x] = true;
        precedent = x;
        ++j;
      }
      if (nie) {
        for (bool& b : ens) b = !b;
      }
      ensembles.push_back(ens);
      elements.push_back({Genre::Ensemble, static_cast<std::uint32_t>(ensembles.size() - 1)});
      i = fin;
    } else {
      elements.push_back({Genre::Litteral, Majuscule(c)});
    }
    ++longueurMin;
    ++longueurMax;
  }
}

TMaskList::TMaskList(const std::string& filtre) {
  std::size_t debut = 0;
  // Every ';' and every blank ends the current mask; empty pieces are dropped.
  for (std::size_t i = 0; i <= filtre.size(); ++i) {
    if (i == filtre.size() || filtre[i] == ';' || filtre[i] == ' ') {
      if (i > debut) masques_.push_back(std::make_unique<Masque>(filtre.substr(debut, i - debut)));
      debut = i + 1;
    }
  }
}

TMaskList::~TMaskList() = default;
TMaskList::TMaskList(TMaskList&&) noexcept = default;
TMaskList& TMaskList::operator=(TMaskList&&) noexcept = default;

int TMaskList::Count() const { return static_cast<int>(masques_.size()); }

bool TMaskList::Matches(std::string_view nom) const {
  if (masques_.empty()) return true;
  for (const auto& m : masques_) {
    if (m->Correspond(nom)) return true;
  }
  return false;
}

}  // namespace quernel
