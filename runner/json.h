// JSON as the run records need it: a value, a strict reader for text that may have been damaged
// or edited by hand, and a writer whose text every JSON reader takes. Texts are UTF-8.
#ifndef QUERNEL_RUNNER_JSON_H_
#define QUERNEL_RUNNER_JSON_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quernel {

// True when `texte` is UTF-8 as RFC 3629 has it: no overlong form, no surrogate, nothing above
// U+10FFFF, no sequence cut short.
bool EstUtf8Valide(std::string_view texte);

// The length of the valid UTF-8 sequence that `texte` starts with (1 to 4); 0 when it starts with
// none, or is empty.
std::size_t LongueurSequenceUtf8(std::string_view texte);

// `texte` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD, one
// replacement per byte; valid text comes back unchanged.
std::string RemplaceUtf8Invalide(std::string_view texte);

// One JSON value. An object keeps its members in their order; a number keeps its text.
class ValeurJson {
 public:
  enum class Type { Nul, Booleen, Nombre, Texte, Tableau, Objet };

  ValeurJson() = default;
  static ValeurJson Booleen(bool b);
  static ValeurJson Entier(std::int64_t n);
  static ValeurJson Texte(std::string texte);
  static ValeurJson Tableau();
  static ValeurJson Objet();

  Type type() const { return type_; }
  bool booleen() const { return booleen_; }
  // The text of a string (UTF-8), or of a number as written.
  const std::string& texte() const { return texte_; }
  const std::vector<ValeurJson>& elements() const { return elements_; }
  const std::vector<std::pair<std::string, ValeurJson>>& membres() const { return membres_; }

  // The member `nom` of an object; null when there is none or this is no object.
  const ValeurJson* Membre(std::string_view nom) const;
  // The value of a number written as a whole number (no fraction, no exponent) that fits 64 bits.
  std::optional<std::int64_t> EnEntier() const;

  // Appends to an array; adds a member at the end of an object (the caller keeps names unique).
  ValeurJson& Ajoute(ValeurJson v);
  ValeurJson& Ajoute(std::string nom, ValeurJson v);

  bool operator==(const ValeurJson&) const = default;

 private:
  friend class LecteurJson;
  Type type_ = Type::Nul;
  bool booleen_ = false;
  std::string texte_;
  std::vector<ValeurJson> elements_;
  std::vector<std::pair<std::string, ValeurJson>> membres_;
};

// Arrays and objects nest at most this deep: a damaged file cannot exhaust the stack.
inline constexpr int kProfondeurJsonMax = 64;

// Reads one JSON text (RFC 8259) strictly: UTF-8 without byte-order mark, blanks around it only;
// no control byte, invalid UTF-8 or unpaired surrogate (\uD800) in a string; no name twice in one
// object; at most kProfondeurJsonMax levels. nullopt for anything else.
std::optional<ValeurJson> LisJson(std::string_view texte);

// The text of `v`, indented by two blanks, ending with a line break. In strings, '"', '\\' and
// the control bytes are escaped (\n, \t... or \u00XX, DEL as \u007f) and every other character is
// written as its UTF-8; a byte that is not part of valid UTF-8 is written as U+FFFD. What
// LisJson reads back is `v` (with those bytes replaced).
std::string EcrisJson(const ValeurJson& v);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_JSON_H_
