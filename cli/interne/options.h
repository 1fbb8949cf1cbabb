// The options of the command line's commands, read against a table: each command lists its options
// (name, how many values, what a missing value is called) and this one reader takes them all the
// same way. It owns the forms the user may write and the usage errors they give; what an option
// means is the command's. Private to the command line.
//
// A table of our own rather than a library such as CLI11: every usage error is a French sentence
// that users and scripts already read ("l'option --report attend un fichier", "option inconnue
// ...") and the help text is written by hand, where a library words both its own way and would
// have its messages caught and rewritten one by one; a value is taken as written even when it
// looks like an option ("--report --dry-run"), where libraries are apt to read the next option
// instead; and the few forms taken (below) fit one loop that says them all, with nothing more for
// the cross build for Windows to find.
#ifndef QUERNEL_CLI_INTERNE_OPTIONS_H_
#define QUERNEL_CLI_INTERNE_OPTIONS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quernel::cli {

// One option of a command.
struct Option {
  std::string_view nom;     // as written, "--report"
  int valeurs = 0;          // how many values follow it; 0 for a switch
  std::string_view attend;  // what the values are, for the usage error: "un fichier"
};

// One item of a command line, in the order written.
struct Element {
  const Option* option = nullptr;    // null for an operand (a task file, for run and check)
  std::vector<std::string> valeurs;  // the option's values; for an operand, the operand alone
};

// What a command line says.
struct LigneAnalysee {
  std::vector<Element> elements;  // up to the help or the error, if any
  bool aide = false;              // -h or --help came first: the arguments after it are not read
  std::string erreur;             // the first usage error, without "Erreur: "; empty when none
};

// Reads `args` from index `debut` (after the command's name) against `options`:
// - "--NAME" of a switch; "--NAME VALUE..." of an option with values, which takes the next
//   arguments whatever they look like ("--report --dry-run" writes the report to "--dry-run");
//   "--NAME=VALUE" for its first value, any others following. A value may not be empty.
// - "-h" or "--help" anywhere before an error: the help, nothing after it read.
// - "--": every argument after it is an operand.
// - Any other argument that starts with "-" and is longer is an unknown option ("--dry-run=x"
//   included: a switch takes no value); "-" alone, and the rest, are operands.
// The first error stops the reading: "l'option NAME attend WHAT" for a missing or empty value,
// "option inconnue \"ARG\"" for an unknown one.
LigneAnalysee AnalyseLigne(const std::vector<std::string>& args, std::size_t debut,
                           std::span<const Option> options);

// True for "-h" and "--help".
bool EstOptionAide(std::string_view argument);

}  // namespace quernel::cli

#endif  // QUERNEL_CLI_INTERNE_OPTIONS_H_
