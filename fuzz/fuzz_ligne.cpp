// Task-line fields (ExtraisDernierParam, ExtraisChamps) and the keyword test against a model that
// cuts the line at every '|' in one pass and picks the fields from the pieces.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "tasks/ligne.h"

namespace {

using quernel::GenreTache;
using quernel::fuzz::CheckEqual;
using quernel::fuzz::Fail;
using quernel::fuzz::Show;

// s0, s1, ..., sm: the line cut at every '|'.
std::vector<std::string> Pieces(std::string_view line) {
  std::vector<std::string> pieces(1);
  for (char c : line) {
    if (c == '|') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::size_t from, std::size_t to) {
  std::string r;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) r += '|';
    r += pieces[i];
  }
  return r;
}

// k fields taken from the right of a line of m + 1 pieces:
// m >= k: the last k pieces, the pieces before them (joined again) are what is left;
// m < k: s1..sm are the last m fields, s0 the one before them, earlier fields and the rest empty.
void ModelFields(const std::vector<std::string>& pieces, int k, std::vector<std::string>& fields,
                 std::string& rest) {
  const std::size_t m = pieces.size() - 1;
  const std::size_t kk = static_cast<std::size_t>(k);
  fields.assign(kk, std::string());
  if (m >= kk) {
    for (std::size_t n = 0; n < kk; ++n) fields[n] = pieces[m - kk + 1 + n];
    rest = Join(pieces, 0, m - kk + 1);
  } else {
    for (std::size_t n = 0; n <= m; ++n) fields[kk - 1 - m + n] = pieces[n];
    rest.clear();
  }
}

struct Keyword {
  std::string_view prefix;
  GenreTache genre;
  int fields;
};

// The keywords in the order they are tried, with their field counts.
constexpr std::array<Keyword, 6> kKeywords = {{
    {"CreateDirUTF8|", GenreTache::CreateDirUTF8, 1},
    {"DeleteDirectory|", GenreTache::DeleteDirectory, 2},
    {"CopieDossier|", GenreTache::CopieDossier, 6},
    {"SupprimeFichiers|", GenreTache::SupprimeFichiers, 4},
    {"OteAttributs|", GenreTache::OteAttributs, 3},
    {"Exec|", GenreTache::Exec, 2},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> pieces = Pieces(line);

  // The last field alone.
  std::string start = "garbage";
  const std::string last = quernel::ExtraisDernierParam(line, start);
  CheckEqual(last, pieces.back(), "ExtraisDernierParam: result", line);
  CheckEqual(start, Join(pieces, 0, pieces.size() - 1), "ExtraisDernierParam: start", line);

  // Every field count a kind can ask for, and one beyond.
  for (int k = 0; k <= 7; ++k) {
    std::vector<std::string> expected;
    std::string expectedRest;
    ModelFields(pieces, k, expected, expectedRest);
    std::string rest = "garbage";
    const std::vector<std::string> fields = quernel::ExtraisChamps(line, k, &rest);
    if (fields != expected || rest != expectedRest) {
      Fail("ExtraisChamps k=" + std::to_string(k) + "\n    input:    " + Show(line) +
           "\n    code:     " + Show(fields) + " rest " + Show(rest) +
           "\n    expected: " + Show(expected) + " rest " + Show(expectedRest));
    }
  }

  // The kind: the first prefix, in the fixed order, that the line starts with byte for byte.
  GenreTache expectedGenre = GenreTache::Inactive;
  int expectedCount = 0;
  std::string_view expectedPrefix;
  for (const Keyword& kw : kKeywords) {
    if (line.size() >= kw.prefix.size() && line.compare(0, kw.prefix.size(), kw.prefix) == 0) {
      expectedGenre = kw.genre;
      expectedCount = kw.fields;
      expectedPrefix = kw.prefix;
      break;
    }
  }
  const GenreTache genre = quernel::GenreDeLigne(line);
  if (genre != expectedGenre || quernel::NombreDeChamps(genre) != expectedCount ||
      quernel::PrefixeDe(genre) != expectedPrefix) {
    Fail("GenreDeLigne: " + Show(line) + " gives kind " + std::to_string(static_cast<int>(genre)) +
         ", expected the prefix " + Show(expectedPrefix));
  }
  return 0;
}
