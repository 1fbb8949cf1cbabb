// What the fuzz targets share: a readable form of bytes and a check that stops the run when the
// code and its model disagree.
#ifndef QUERNEL_FUZZ_CHECK_H_
#define QUERNEL_FUZZ_CHECK_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quernel::fuzz {

// Printable ASCII as it is, every other byte as \xNN, in double quotes; long texts are cut.
inline std::string Show(std::string_view bytes) {
  std::string r = "\"";
  const std::size_t shown = bytes.size() > 200 ? 200 : bytes.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      r += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    }
  }
  r += '"';
  if (shown < bytes.size()) r += "...(" + std::to_string(bytes.size()) + " bytes)";
  return r;
}

inline std::string Show(const std::vector<std::string>& texts) {
  std::string r = "[" + std::to_string(texts.size()) + ":";
  for (std::size_t i = 0; i < texts.size() && i < 20; ++i) r += " " + Show(texts[i]);
  if (texts.size() > 20) r += " ...";
  return r + "]";
}

inline std::string Show(bool b) { return b ? "true" : "false"; }
inline std::string Show(std::int32_t n) { return std::to_string(n); }

// A mismatch: say what differs, then trap, so that libFuzzer reports it and keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** model mismatch: %s\n", what.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

template <typename T>
void CheckEqual(const T& got, const T& expected, const char* what, std::string_view input) {
  if (got == expected) return;
  Fail(std::string(what) + "\n    input:    " + Show(input) + "\n    code:     " + Show(got) +
       "\n    expected: " + Show(expected));
}

}  // namespace quernel::fuzz

#endif  // QUERNEL_FUZZ_CHECK_H_
