// The parts of running a program that are the same on every system: the command line composed
// and read back, and the codes kept for DosError and DosExitCode.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/blanks.h"
#include "platform/process.h"

namespace quernel::platform {

namespace {

std::uint16_t g_dosError = 0;
std::int32_t g_exitCode = 0;

}  // namespace

std::string ComposeCommandLine(const std::string& program, const std::string& parameters) {
  const std::string programme =
      program.find('"') == std::string::npos ? "\"" + program + "\"" : program;
  return programme + "  " + parameters;
}

// The rules of the Microsoft C runtime since 2008:
// - the program name runs to the first blank or tab outside double quotes; its quotes only toggle
//   and backslashes are plain characters;
// - other arguments are separated by blanks and tabs outside double quotes; 2n backslashes before a
//   quote give n backslashes and the quote toggles the quoting; 2n+1 backslashes before a quote
//   give n backslashes and a literal quote; backslashes elsewhere are plain; inside quotes, two
//   quotes in a row give one literal quote and the quoting goes on.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  const std::size_t taille = commandLine.size();
  std::size_t i = 0;

  std::string nom;
  bool guillemets = false;
  while (i < taille && (guillemets || !IsBlank(commandLine[i]))) {
    if (commandLine[i] == '"') {
      guillemets = !guillemets;
    } else {
      nom += commandLine[i];
    }
    ++i;
  }
  args.push_back(nom);

  for (;;) {
    while (i < taille && IsBlank(commandLine[i])) ++i;
    if (i >= taille) break;
    std::string arg;
    guillemets = false;
    while (i < taille) {
      if (!guillemets && IsBlank(commandLine[i])) break;
      std::size_t barres = 0;
      while (i < taille && commandLine[i] == '\\') {
        ++barres;
        ++i;
      }
      if (i < taille && commandLine[i] == '"') {
        arg.append(barres / 2, '\\');
        if (barres % 2 == 1) {
          arg += '"';
          ++i;
        } else if (guillemets && i + 1 < taille && commandLine[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          guillemets = !guillemets;
          ++i;
        }
      } else {
        arg.append(barres, '\\');
        if (i < taille && barres == 0) {
          arg += commandLine[i];
          ++i;
        }
      }
    }
    args.push_back(arg);
  }
  return args;
}

void Exec(const std::string& program, const std::string& parameters) {
  const ProgramResult r = RunProgram(program, parameters);
  g_dosError = r.dosError;
  if (r.ran) g_exitCode = r.exitCode;
}

std::uint16_t DosError() { return g_dosError; }

std::uint16_t DosExitCodeOf(std::int32_t exitCode) {
  if (exitCode > 65535) return 65535;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(exitCode) & 0xFFFFu);
}

std::uint16_t DosExitCode() { return DosExitCodeOf(g_exitCode); }

}  // namespace quernel::platform
