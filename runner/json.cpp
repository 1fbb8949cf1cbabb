/*
 * Checks and repairs UTF-8, holds JSON values, reads JSON text strictly and writes it back
 * indented. LongueurSequence is the single UTF-8 rule here: validation, replacement, the reader's
 * strings and the writer's strings all step through text by it, so a byte the reader refuses is a
 * byte the writer replaces by U+FFFD. LecteurJson walks the text once with one cursor, filling
 * ValeurJson's private fields directly as its friend; any refusal abandons the whole read. Ecris
 * walks a value recursively and EcrisTexte escapes each string, so that LisJson of EcrisJson's
 * output gives the value back.
 */
#include "runner/json.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quernel {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t LongueurSequence(std::string_view s) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // `suite` is false past the end of `s`, so a sequence cut short at the end gives 0 instead of
  // reading beyond the text.
  const auto suite = [&](std::size_t i, unsigned char bas, unsigned char haut) {
    return i < s.size() && octet(i) >= bas && octet(i) <= haut;
  };
  if (s.empty()) return 0;
  const unsigned char c = octet(0);
  if (c < 0x80) return 1;
  // Leads C0 and C1 could only start overlong forms of ASCII, so two-byte sequences start at C2; a
  // stray continuation byte (80..BF) and the leads F5..FF all reach the final 0.
  if (c >= 0xC2 && c <= 0xDF) return suite(1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // E0 needs A0..BF (no overlong form), ED needs 80..9F (no surrogate).
    const unsigned char bas = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned char haut = c == 0xED ? 0x9F : 0xBF;
    // Example: ED A0 80, which would encode the surrogate D800, gives 0 because A0 is above the 9F
    // allowed after ED.
    return suite(1, bas, haut) && suite(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 needs 90..BF (no overlong form), F4 needs 80..8F (nothing above U+10FFFF).
    const unsigned char bas = c == 0xF0 ? 0x90 : 0x80;
    const unsigned char haut = c == 0xF4 ? 0x8F : 0xBF;
    return suite(1, bas, haut) && suite(2, 0x80, 0xBF) && suite(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Encodes one code point, which the callers keep at or below 0x10FFFF and outside the surrogates.
// Example: 0xE9 is below 0x800, giving 0xC0|3 = C3 and 0x80|0x29 = A9.
void AjouteUtf8(std::string& s, std::uint32_t point) {
  if (point < 0x80) {
    s += static_cast<char>(point);
  } else if (point < 0x800) {
    s += static_cast<char>(0xC0 | (point >> 6));
    s += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    s += static_cast<char>(0xE0 | (point >> 12));
    s += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (point >> 18));
    s += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (point & 0x3F));
  }
}

constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";  // U+FFFD

// The four blanks RFC 8259 allows between tokens; any other byte, a byte-order mark included, is
// left for the grammar to refuse.
bool EstBlancJson(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::size_t LongueurSequenceUtf8(std::string_view texte) { return LongueurSequence(texte); }

// Empty text is valid; one bad byte anywhere makes the whole text invalid.
bool EstUtf8Valide(std::string_view texte) {
  while (!texte.empty()) {
    const std::size_t n = LongueurSequence(texte);
    if (n == 0) return false;
    texte.remove_prefix(n);
  }
  return true;
}

// After a bad byte the scan restarts at the very next byte, so each bad byte costs one U+FFFD: A,
// 0xFF, B becomes A, EF BF BD, B, and a three-byte sequence cut after two bytes gives two
// replacements.
std::string RemplaceUtf8Invalide(std::string_view texte) {
  std::string r;
  r.reserve(texte.size());
  while (!texte.empty()) {
    const std::size_t n = LongueurSequence(texte);
    if (n == 0) {
      r += kRemplacement;
      texte.remove_prefix(1);
    } else {
      r += texte.substr(0, n);
      texte.remove_prefix(n);
    }
  }
  return r;
}

ValeurJson ValeurJson::Booleen(bool b) {
  ValeurJson v;
  v.type_ = Type::Booleen;
  v.booleen_ = b;
  return v;
}

// The number keeps the decimal text of `n`, e.g. -5 as "-5", which EnEntier reads back exactly.
ValeurJson ValeurJson::Entier(std::int64_t n) {
  ValeurJson v;
  v.type_ = Type::Nombre;
  v.texte_ = std::to_string(n);
  return v;
}

ValeurJson ValeurJson::Texte(std::string texte) {
  ValeurJson v;
  v.type_ = Type::Texte;
  v.texte_ = std::move(texte);
  return v;
}

ValeurJson ValeurJson::Tableau() {
  ValeurJson v;
  v.type_ = Type::Tableau;
  return v;
}

ValeurJson ValeurJson::Objet() {
  ValeurJson v;
  v.type_ = Type::Objet;
  return v;
}

// A linear search over `membres_` whatever the type, giving the first member of that name; values
// the reader builds have members only when they are objects, and their names are unique.
const ValeurJson* ValeurJson::Membre(std::string_view nom) const {
  for (const auto& [n, v] : membres_) {
    if (n == nom) return &v;
  }
  return nullptr;
}

// The kept text must be consumed whole by std::from_chars: "12.0" and "1e3" stop early and give
// nullopt, as does a value beyond 64 bits (result_out_of_range); "-0" gives 0.
std::optional<std::int64_t> ValeurJson::EnEntier() const {
  if (type_ != Type::Nombre) return std::nullopt;
  std::int64_t n = 0;
  const char* fin = texte_.data() + texte_.size();
  const auto [p, ec] = std::from_chars(texte_.data(), fin, n);
  if (ec != std::errc() || p != fin) return std::nullopt;
  return n;
}

// Returns the element just appended; like any reference into a std::vector, it holds only until
// the next Ajoute on this value.
ValeurJson& ValeurJson::Ajoute(ValeurJson v) {
  elements_.push_back(std::move(v));
  return elements_.back();
}

ValeurJson& ValeurJson::Ajoute(std::string nom, ValeurJson v) {
  membres_.emplace_back(std::move(nom), std::move(v));
  return membres_.back().second;
}

// A recursive descent over the text; every function leaves `pos_` after what it read, or answers
// false.
class LecteurJson {
 public:
  // The reader keeps a view of `texte`, so the text must outlive it; LisJson uses it within a
  // single expression.
  explicit LecteurJson(std::string_view texte) : t_(texte) {}

  // A whole-text read: blanks, one value, blanks, then the end. Trailing content such as "1 2", or
  // a leading byte-order mark (its first byte starts no value), gives nullopt.
  std::optional<ValeurJson> Lis() {
    ValeurJson v;
    SauteBlancs();
    if (!Valeur(v, 0)) return std::nullopt;
    SauteBlancs();
    if (pos_ != t_.size()) return std::nullopt;
    return v;
  }

 private:
  void SauteBlancs() {
    while (pos_ < t_.size() && EstBlancJson(t_[pos_])) ++pos_;
  }

  // Compares the text at the cursor; substr clamps at the end, so a word cut short fails without
  // moving `pos_`.
  bool Mot(std::string_view mot) {
    if (t_.substr(pos_, mot.size()) != mot) return false;
    pos_ += mot.size();
    return true;
  }

  // NOLINTNEXTLINE(misc-no-recursion): as deep as the text nests, which kProfondeurJsonMax caps
  bool Valeur(ValeurJson& v, int profondeur) {
    // Dispatch on the first byte. Containers go one level deeper; a literal is set before its
    // spelling is checked, which is harmless since a failed read discards everything. Any other
    // byte goes to Nombre, which refuses what is neither '-' nor a digit.
    if (pos_ >= t_.size()) return false;
    switch (t_[pos_]) {
      case '{':
        return Objet(v, profondeur + 1);
      case '[':
        return Tableau(v, profondeur + 1);
      case '"':
        v.type_ = ValeurJson::Type::Texte;
        return Texte(v.texte_);
      case 't':
        v = ValeurJson::Booleen(true);
        return Mot("true");
      case 'f':
        v = ValeurJson::Booleen(false);
        return Mot("false");
      case 'n':
        v = ValeurJson();
        return Mot("null");
      default:
        return Nombre(v);
    }
  }

  bool Chiffre() const { return pos_ < t_.size() && t_[pos_] >= '0' && t_[pos_] <= '9'; }

  // Follows RFC 8259's number grammar and keeps the exact text. A leading zero stands alone: for
  // "01" it reads "0" and returns true, leaving '1' for the caller, which then fails on a missing
  // ',' or end. "-", "1." and "1e" are refused.
  bool Nombre(ValeurJson& v) {
    const std::size_t debut = pos_;
    if (pos_ < t_.size() && t_[pos_] == '-') ++pos_;
    if (!Chiffre()) return false;
    if (t_[pos_] == '0') {
      ++pos_;
    } else {
      while (Chiffre()) ++pos_;
    }
    if (pos_ < t_.size() && t_[pos_] == '.') {
      ++pos_;
      if (!Chiffre()) return false;
      while (Chiffre()) ++pos_;
    }
    if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < t_.size() && (t_[pos_] == '+' || t_[pos_] == '-')) ++pos_;
      if (!Chiffre()) return false;
      while (Chiffre()) ++pos_;
    }
    v.type_ = ValeurJson::Type::Nombre;
    v.texte_ = std::string(t_.substr(debut, pos_ - debut));
    return true;
  }

  // Reads exactly four hex digits of either case into `u`; `pos_` never exceeds the size, so the
  // length test cannot wrap.
  bool Hex4(std::uint32_t& u) {
    if (t_.size() - pos_ < 4) return false;
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = t_[pos_++];
      u <<= 4;
      if (c >= '0' && c <= '9') {
        u |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        u |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        u |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // Called with `pos_` on the opening quote; appends the decoded string to `s`. Unescaped bytes
  // are copied one whole UTF-8 sequence at a time, so invalid UTF-8 and raw bytes below 0x20 are
  // refused, never repaired.
  bool Texte(std::string& s) {
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= t_.size()) return false;
      const unsigned char c = static_cast<unsigned char>(t_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        const std::size_t n = LongueurSequence(t_.substr(pos_));
        if (n == 0) return false;
        s.append(t_.substr(pos_, n));
        pos_ += n;
        continue;
      }
      ++pos_;
      if (pos_ >= t_.size()) return false;
      const char e = t_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          s += e;
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          std::uint32_t u = 0;
          if (!Hex4(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate alone
          if (u >= 0xD800 && u <= 0xDBFF) {
            std::uint32_t bas = 0;
            if (!Mot("\\u") || !Hex4(bas) || bas < 0xDC00 || bas > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (bas - 0xDC00);
          }
          AjouteUtf8(s, u);
          break;
        }
        default:
          return false;
      }
    }
  }

  // NOLINTNEXTLINE(misc-no-recursion): as deep as the text nests, which kProfondeurJsonMax caps
  bool Tableau(ValeurJson& v, int profondeur) {
    // Depth is checked on entry: the outermost container is level 1, so 64 nested arrays read and
    // 65 do not.
    if (profondeur > kProfondeurJsonMax) return false;
    v = ValeurJson::Tableau();
    ++pos_;
    SauteBlancs();
    if (Mot("]")) return true;
    // Every element must be followed by ',' or ']', so "[1,]" fails when Valeur meets the ']'.
    for (;;) {
      ValeurJson e;
      SauteBlancs();
      if (!Valeur(e, profondeur)) return false;
      v.elements_.push_back(std::move(e));
      SauteBlancs();
      if (Mot("]")) return true;
      if (!Mot(",")) return false;
    }
  }

  // NOLINTNEXTLINE(misc-no-recursion): as deep as the text nests, which kProfondeurJsonMax caps
  bool Objet(ValeurJson& v, int profondeur) {
    if (profondeur > kProfondeurJsonMax) return false;
    v = ValeurJson::Objet();
    ++pos_;
    SauteBlancs();
    if (Mot("}")) return true;
    // The names so far, in a tree: a damaged file of many members costs no quadratic search.
    std::set<std::string, std::less<>> noms;
    for (;;) {
      SauteBlancs();
      // Member names must be strings: a name without quotes fails here.
      if (pos_ >= t_.size() || t_[pos_] != '"') return false;
      std::string nom;
      if (!Texte(nom)) return false;
      // A name given twice is read differently by different readers: refused.
      if (!noms.insert(nom).second) return false;
      SauteBlancs();
      if (!Mot(":")) return false;
      SauteBlancs();
      ValeurJson e;
      if (!Valeur(e, profondeur)) return false;
      // Members keep the order they appeared in, which EcrisJson reproduces.
      v.membres_.emplace_back(std::move(nom), std::move(e));
      SauteBlancs();
      if (Mot("}")) return true;
      if (!Mot(",")) return false;
    }
  }

  std::string_view t_;
  std::size_t pos_ = 0;
};

// A fresh reader per call; the result holds its own std::string copies, so nothing in it refers
// back to `texte`.
std::optional<ValeurJson> LisJson(std::string_view texte) { return LecteurJson(texte).Lis(); }

namespace {

// '/' is left as it is. Bytes from 0x80 up go through LongueurSequence and consume their whole
// sequence, hence the continue that skips the single-byte step at the end of the loop.
void EcrisTexte(std::string& out, std::string_view s) {
  out += '"';
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.front());
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      switch (c) {
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default: {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        }
      }
    } else if (c >= 0x80) {
      const std::size_t n = LongueurSequence(s);
      if (n == 0) {
        out += kRemplacement;
        s.remove_prefix(1);
      } else {
        out += s.substr(0, n);
        s.remove_prefix(n);
      }
      continue;
    } else {
      out += static_cast<char>(c);
    }
    s.remove_prefix(1);
  }
  out += '"';
}

// As deep as the value: one read under kProfondeurJsonMax, or one the program built.
// NOLINTNEXTLINE(misc-no-recursion): bounded as said above
void Ecris(std::string& out, const ValeurJson& v, int niveau) {
  // Starts a new line indented by two blanks per level.
  const auto retrait = [&](int n) {
    out += '\n';
    out.append(static_cast<std::size_t>(n) * 2, ' ');
  };
  switch (v.type()) {
    case ValeurJson::Type::Nul:
      out += "null";
      break;
    case ValeurJson::Type::Booleen:
      out += v.booleen() ? "true" : "false";
      break;
    case ValeurJson::Type::Nombre:
      // A number is written as its kept text, so one the reader took comes out exactly as it was
      // written.
      out += v.texte();
      break;
    case ValeurJson::Type::Texte:
      EcrisTexte(out, v.texte());
      break;
    case ValeurJson::Type::Tableau:
      // Empty arrays and objects stay on one line; others put each item on its own line one level
      // deeper, the comma ending the previous line, and close back at `niveau`. {"a":[1]} comes
      // out as the lines {, then two blanks and "a": [, then four blanks and 1, then two blanks
      // and ], then }.
      if (v.elements().empty()) {
        out += "[]";
        break;
      }
      out += '[';
      for (std::size_t i = 0; i < v.elements().size(); ++i) {
        if (i > 0) out += ',';
        retrait(niveau + 1);
        Ecris(out, v.elements()[i], niveau + 1);
      }
      retrait(niveau);
      out += ']';
      break;
    case ValeurJson::Type::Objet:
      if (v.membres().empty()) {
        out += "{}";
        break;
      }
      out += '{';
      for (std::size_t i = 0; i < v.membres().size(); ++i) {
        if (i > 0) out += ',';
        retrait(niveau + 1);
        EcrisTexte(out, v.membres()[i].first);
        out += ": ";
        Ecris(out, v.membres()[i].second, niveau + 1);
      }
      retrait(niveau);
      out += '}';
      break;
  }
}

}  // namespace

// The final line break follows the last bracket or scalar; LisJson takes it back as a trailing
// blank.
std::string EcrisJson(const ValeurJson& v) {
  std::string out;
  Ecris(out, v, 0);
  out += '\n';
  return out;
}

}  // namespace quernel
