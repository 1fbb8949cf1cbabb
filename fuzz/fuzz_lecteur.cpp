// The line reader (OuvreLect, LisStr, FermeLect) against a model split of the same bytes, on the
// bytes as given and on files where they straddle the reader's 16384-byte block boundary; then
// lines written through channel 1 must read back as they were written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz/check.h"
#include "textio/esd.h"

namespace {

using quernel::TailleMax;
using quernel::fuzz::CheckEqual;
using quernel::fuzz::Fail;
using quernel::fuzz::Show;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The lines a file of `bytes` holds: a byte-order mark at the very start is no part of the text;
// SUB bytes are dropped wherever they stand; CR, CR LF and a lone LF each end a line; what follows
// the last line end is the last line, even when empty.
std::vector<std::string> ModelLines(std::string_view bytes) {
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  std::string text(bytes);
  text.erase(std::remove(text.begin(), text.end(), '\x1A'), text.end());
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n", from);
    lines.push_back(text.substr(from, end == std::string::npos ? end : end - from));
    if (end == std::string::npos) return lines;
    from = end + 1;
    if (text[end] == '\r' && from < text.size() && text[from] == '\n') ++from;
  }
}

// One folder for the whole run, removed at exit.
struct TempFolder {
  std::string path;
  TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quernel-fuzz-XXXXXX";
    if (!::mkdtemp(path.data())) Fail("cannot create a temporary folder from " + path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& Folder() {
  static const TempFolder folder;
  return folder.path;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    Fail("cannot write " + path);
  }
}

std::string ReadBytes(const std::string& path) {
  std::string r;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail("cannot read " + path);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
  std::fclose(f);
  return r;
}

// Every line of the file through the reader, checking the calls' answers on the way.
std::vector<std::string> ReadAll(const std::string& path, std::string_view bytes) {
  if (!quernel::OuvreLect(path)) Fail("OuvreLect refused a readable file; bytes " + Show(bytes));
  std::vector<std::string> lines;
  std::string s = "garbage";
  while (quernel::LisStr(s)) {
    lines.push_back(s);
    // Every call reads at least one byte or ends the data: more lines than bytes means a loop.
    if (lines.size() > bytes.size() + 1) Fail("LisStr does not stop; bytes " + Show(bytes));
    s = "garbage";
  }
  CheckEqual(s, std::string(), "LisStr: text of the false call", bytes);
  s = "garbage";
  CheckEqual(quernel::LisStr(s), false, "LisStr: call after the end", bytes);
  CheckEqual(s, std::string(), "LisStr: text of the call after the end", bytes);
  CheckEqual(quernel::FermeLect(), true, "FermeLect", bytes);
  return lines;
}

void CheckFile(std::string_view bytes) {
  const std::string path = Folder() + "/lu.txt";
  WriteBytes(path, bytes);
  CheckEqual(ReadAll(path, bytes), ModelLines(bytes), "lines read", bytes);
}

// FNV-1a: a cheap, input-dependent choice of where the block boundary falls.
std::uint32_t Hash(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckFile(bytes);

  // The same bytes after a filler line, placed so that byte `at` of the input is the first byte
  // of the second block: line ends, SUB bytes and the end of the file then meet the refill (every
  // later refill works the same way). `at` = size makes the file end exactly on the block.
  const std::size_t at = Hash(bytes) % (std::min<std::size_t>(size, TailleMax) + 1);
  std::string straddling(TailleMax - at, 'x');
  straddling += bytes;
  CheckFile(straddling);

  // Lines written through channel 1 (no line end can be inside a line) read back unchanged, but
  // for a byte-order mark at the start of the first, which reading skips.
  const std::vector<std::string> lines = ModelLines(bytes);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    quernel::Ecris1(lines[i]);
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  const std::string saved = Folder() + "/ecrit.txt";
  CheckEqual(quernel::FermeEcrit1(saved), true, "FermeEcrit1", bytes);
  CheckEqual(ReadBytes(saved), joined, "bytes written by FermeEcrit1", bytes);
  std::vector<std::string> expected = lines;
  if (expected.front().starts_with(kBom)) expected.front().erase(0, kBom.size());
  CheckEqual(ReadAll(saved, joined), expected, "lines written then read", bytes);
  return 0;
}
