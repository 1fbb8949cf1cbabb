// Command lines of external programs (ComposeCommandLine, SplitCommandLine). Input: the program
// on the first line, the parameters after it. No full model of the splitting rules: invariants
// that must hold whatever the text, and a round trip through the usual quoting of arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "platform/process.h"

namespace {

using quernel::fuzz::CheckEqual;
using quernel::fuzz::Fail;
using quernel::fuzz::Show;
using quernel::platform::ComposeCommandLine;
using quernel::platform::SplitCommandLine;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a text cut at blanks and tabs, empty words dropped.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!current.empty()) words.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

std::string Without(std::string_view text, char dropped) {
  std::string r;
  for (char c : text) {
    if (c != dropped) r += c;
  }
  return r;
}

// The usual way to write one argument so that a Windows C runtime reads it back whole: left as
// it is when it needs nothing, else in quotes, with each quote escaped by a backslash and the
// backslashes in front of a quote (or of the closing quote) doubled.
std::string Quote(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(arg);
  }
  std::string r = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      r.append(backslashes * 2 + 1, '\\');
    } else {
      r.append(backslashes, '\\');
    }
    backslashes = 0;
    r += c;
  }
  r.append(backslashes * 2, '\\');
  return r + "\"";
}

void CheckEqualArgs(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                    const char* what, const std::string& line) {
  if (got != expected) {
    Fail(std::string(what) + "\n    line:     " + Show(line) + "\n    code:     " + Show(got) +
         "\n    expected: " + Show(expected));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  const std::string program = input.substr(0, eol);
  const std::string parameters = eol == std::string::npos ? std::string() : input.substr(eol + 1);

  // The program in quotes unless it holds one, two blanks, the parameters as they are.
  const std::string line = ComposeCommandLine(program, parameters);
  const bool quoted = program.find('"') == std::string::npos;
  CheckEqual(line, (quoted ? "\"" + program + "\"" : program) + "  " + parameters,
             "ComposeCommandLine", input);

  const std::vector<std::string> args = SplitCommandLine(line);
  if (args.empty()) Fail("SplitCommandLine gave no program name for " + Show(line));

  // The program name comes back as given when it was put in quotes; one written with its own
  // quotes, paired and with no blank, loses only them.
  bool nameEndsCleanly = true;
  if (quoted) {
    CheckEqual(args[0], program, "program name", line);
  } else if (program.find_first_of(" \t") == std::string::npos &&
             (program.size() - Without(program, '"').size()) % 2 == 0) {
    CheckEqual(args[0], Without(program, '"'), "program name with its own quotes", line);
  } else {
    nameEndsCleanly = false;
  }

  // Without quotes in the parameters, backslashes are plain: the arguments are the words.
  if (nameEndsCleanly && parameters.find('"') == std::string::npos) {
    std::vector<std::string> expected = {args[0]};
    for (std::string& w : Words(parameters)) expected.push_back(std::move(w));
    CheckEqualArgs(args, expected, "arguments without quotes", line);
  }

  // Any argument list survives quoting and splitting: take the parameters' lines as arguments.
  std::vector<std::string> list = {Without(program, '"')};
  std::string joined;
  std::size_t from = 0;
  for (;;) {
    const std::size_t next = parameters.find('\n', from);
    const std::string arg = parameters.substr(from, next == std::string::npos ? next : next - from);
    if (list.size() > 1) joined += ' ';
    joined += Quote(arg);
    list.push_back(arg);
    if (next == std::string::npos) break;
    from = next + 1;
  }
  const std::string quotedLine = ComposeCommandLine(list[0], joined);
  CheckEqualArgs(SplitCommandLine(quotedLine), list, "quoted arguments read back", quotedLine);

  // The splitting alone, on the raw input: without quotes, the name runs to the first blank and
  // the rest are words.
  const std::vector<std::string> raw = SplitCommandLine(input);
  if (raw.empty()) Fail("SplitCommandLine gave no program name for " + Show(input));
  if (input.find('"') == std::string::npos) {
    std::size_t end = 0;
    while (end < input.size() && !IsBlank(input[end])) ++end;
    std::vector<std::string> expected = {input.substr(0, end)};
    for (std::string& w : Words(input.substr(end))) expected.push_back(std::move(w));
    CheckEqualArgs(raw, expected, "raw line without quotes", input);
  }
  return 0;
}
