// File-name masks (TMaskList) against a slow recursive matcher that reads the mask text as it
// goes. Input: the filter on the first line, names to try on the following lines; more names are
// made from the masks themselves, since random names seldom match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/selection.h"
#include "fuzz/check.h"

namespace {

using quernel::fuzz::CheckEqual;
using quernel::fuzz::Fail;
using quernel::fuzz::Show;

unsigned char Fold(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

// The masks of a filter: ';' and blanks end a mask, empty pieces are dropped.
std::vector<std::string> SplitFilter(std::string_view filter) {
  std::vector<std::string> masks;
  std::string current;
  for (char c : filter) {
    if (c == ';' || c == ' ') {
      if (!current.empty()) masks.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) masks.push_back(current);
  return masks;
}

// A set is "[" up to the next "]": it must close, hold at least one character after the optional
// "!", and not begin (after the "!") with "-".
bool SetsValid(std::string_view mask) {
  std::size_t i = 0;
  while (i < mask.size()) {
    if (mask[i] != '[') {
      ++i;
      continue;
    }
    const std::size_t close = mask.find(']', i + 1);
    if (close == std::string_view::npos) return false;
    std::string_view body = mask.substr(i + 1, close - i - 1);
    if (!body.empty() && body.front() == '!') body.remove_prefix(1);
    if (body.empty() || body.front() == '-') return false;
    i = close + 1;
  }
  return true;
}

// Whether the set text between "[" and "]" holds the folded byte `c`. Read left to right: a "-"
// with a character before it and one after it is the range between them (nothing beyond the
// start when the end is below it); every other character is itself.
bool SetHolds(std::string_view body, unsigned char c) {
  const bool negated = !body.empty() && body.front() == '!';
  if (negated) body.remove_prefix(1);
  bool in = false;
  int previous = -1;
  std::size_t j = 0;
  while (j < body.size()) {
    if (body[j] == '-' && previous >= 0 && j + 1 < body.size()) {
      const unsigned char end = Fold(body[j + 1]);
      if (c >= previous && c <= end) in = true;
      previous = end;
      j += 2;
      continue;
    }
    if (Fold(body[j]) == c) in = true;
    previous = Fold(body[j]);
    ++j;
  }
  return in != negated;
}

// Plain backtracking over the mask text from mask[mi] and name[ni]. `failed` remembers the states
// already known to fail, which keeps masks with many stars from taking exponential time without
// changing any answer.
struct Matcher {
  std::string_view mask;
  std::string_view name;
  std::vector<bool> failed;

  Matcher(std::string_view m, std::string_view n)
      : mask(m), name(n), failed((m.size() + 1) * (n.size() + 1), false) {}

  bool From(std::size_t mi, std::size_t ni) {
    const std::size_t key = mi * (name.size() + 1) + ni;
    if (failed[key]) return false;
    const bool ok = Step(mi, ni);
    if (!ok) failed[key] = true;
    return ok;
  }

  bool Step(std::size_t mi, std::size_t ni) {
    if (mi == mask.size()) return ni == name.size();
    if (mask[mi] == '*') {
      std::size_t next = mi;
      while (next < mask.size() && mask[next] == '*') ++next;
      if (next == mask.size()) return true;
      // What follows a star needs at least one byte. The star first stops here, then takes one
      // byte more, so that every position up to the last byte is tried, the nearest first.
      if (ni == name.size()) return false;
      return From(next, ni) || From(mi, ni + 1);
    }
    if (ni == name.size()) return false;
    const unsigned char c = Fold(name[ni]);
    if (mask[mi] == '?') return From(mi + 1, ni + 1);
    if (mask[mi] == '[') {
      const std::size_t close = mask.find(']', mi + 1);
      return SetHolds(mask.substr(mi + 1, close - mi - 1), c) && From(close + 1, ni + 1);
    }
    return Fold(mask[mi]) == c && From(mi + 1, ni + 1);
  }
};

bool ModelMatches(const std::vector<std::string>& masks, std::string_view name) {
  if (masks.empty()) return true;
  for (const std::string& m : masks) {
    if (Matcher(m, name).From(0, 0)) return true;
  }
  return false;
}

// A name that a mask is meant to select: stars give `star`, "?" gives `any`, a set gives its
// first character; `swapCase` turns ASCII letters to the other case.
std::string NameFromMask(std::string_view mask, std::string_view star, char any, bool swapCase) {
  std::string r;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '*') {
      r += star;
      continue;
    }
    if (c == '?') {
      r += any;
      continue;
    }
    if (c == '[') {
      const std::size_t close = mask.find(']', i + 1);
      if (close == std::string_view::npos) break;
      std::size_t first = i + 1;
      if (first < close && mask[first] == '!') ++first;
      if (first < close) c = mask[first];
      i = close;
    }
    if (swapCase && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (swapCase && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
    r += c;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  // The model recurses once per byte of mask and name: longer filters than this add nothing but
  // depth.
  const std::string filter = input.substr(0, std::min<std::size_t>(eol, 512));
  std::vector<std::string> names;
  if (eol != std::string::npos) {
    std::size_t from = eol + 1;
    // A few dozen names are plenty; more would only slow each run.
    while (names.size() < 32) {
      const std::size_t next = input.find('\n', from);
      names.push_back(input.substr(from, next == std::string::npos ? next : next - from));
      if (next == std::string::npos) break;
      from = next + 1;
    }
  }

  const std::vector<std::string> masks = SplitFilter(filter);
  std::optional<std::string> invalid;
  for (const std::string& m : masks) {
    if (!SetsValid(m)) {
      invalid = m;
      break;
    }
  }

  std::optional<quernel::TMaskList> list;
  try {
    list.emplace(filter);
  } catch (const quernel::EMaskError& e) {
    if (!invalid) Fail("TMaskList: error " + Show(std::string(e.what())) + " for " + Show(filter));
    // what() is a C string: a NUL byte in the mask ends the message there.
    const std::string message = "The char set in mask \"" + *invalid + "\" is not valid!";
    CheckEqual(std::string(e.what()), message.substr(0, message.find('\0')),
               "TMaskList: error message", filter);
    return 0;
  }
  if (invalid) Fail("TMaskList: no error for the set in " + Show(*invalid) + " of " + Show(filter));
  CheckEqual(list->Count(), static_cast<std::int32_t>(masks.size()), "TMaskList: mask count",
             filter);

  names.push_back("");
  names.push_back(filter);
  for (std::size_t i = 0; i < masks.size() && i < 8; ++i) {
    const std::string& m = masks[i];
    names.push_back(m);
    names.push_back(NameFromMask(m, "", 'x', false));
    names.push_back(NameFromMask(m, ".a*b", '\xC3', true));
    if (!names.front().empty()) names.push_back(NameFromMask(m, names.front(), '.', false));
  }
  for (std::string& name : names) {
    name.resize(std::min<std::size_t>(name.size(), 255));  // the longest file name
    if (list->Matches(name) != ModelMatches(masks, name)) {
      Fail("Matches: filter " + Show(filter) + ", name " + Show(name) + ": code says " +
           Show(list->Matches(name)));
    }
  }
  return 0;
}
