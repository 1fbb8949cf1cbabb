// The one reader of the commands' options, against a table of its own: the forms it takes, and
// the command lines it must refuse with their usage errors.
#include "cli/interne/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quernel::cli {
namespace {

// Options of each kind the commands use: switches, one value, and two values (a weekly time).
constexpr Option kOptions[] = {
    {"--report", 1, "un fichier"},           {"--dry-run", 0, ""}, {"--favorite", 1, "un nom"},
    {"--weekly", 2, "un jour et une heure"}, {"--list", 0, ""},
};

// What was read, in one line: "--report(r.txt) <a.txt>", "aide" for the help.
std::string Lu(const LigneAnalysee& ligne) {
  std::string r;
  for (const Element& e : ligne.elements) {
    if (!r.empty()) r += ' ';
    if (e.option == nullptr) {
      r += "<" + e.valeurs.front() + ">";
      continue;
    }
    r += std::string(e.option->nom) + "(";
    for (std::size_t i = 0; i < e.valeurs.size(); ++i) r += (i > 0 ? "|" : "") + e.valeurs[i];
    r += ")";
  }
  if (ligne.aide) r += r.empty() ? "aide" : " aide";
  return r;
}

std::string Montre(const std::vector<std::string>& args) {
  std::string r;
  for (const std::string& a : args) r += "[" + a + "]";
  return r;
}

TEST(AnalyseLigneTest, AcceptedForms) {
  const struct {
    std::vector<std::string> args;
    const char* lu;
  } cas[] = {
      {{}, ""},
      {{"a.txt"}, "<a.txt>"},
      {{"a.txt", "b.txt"}, "<a.txt> <b.txt>"},
      {{"--report", "r.txt", "a.txt"}, "--report(r.txt) <a.txt>"},
      {{"--report=r.txt", "a.txt"}, "--report(r.txt) <a.txt>"},
      {{"a.txt", "--report", "r.txt"}, "<a.txt> --report(r.txt)"},
      {{"--report=a=b"}, "--report(a=b)"},
      {{"--report", "--dry-run"}, "--report(--dry-run)"},  // a value is taken as it is
      {{"--report", "-"}, "--report(-)"},
      {{"--report", "a", "--report", "b"}, "--report(a) --report(b)"},
      {{"--dry-run", "a.txt"}, "--dry-run() <a.txt>"},
      {{"--favorite", "Nuit", "a.txt", "--favorite=Jour"},
       "--favorite(Nuit) <a.txt> --favorite(Jour)"},
      {{"--weekly", "lundi", "02:30"}, "--weekly(lundi|02:30)"},
      {{"--weekly=lundi", "02:30", "--list"}, "--weekly(lundi|02:30) --list()"},
      {{"-"}, "<->"},  // the standard input's usual name is no option
      {{""}, "<>"},
      {{"--", "--report", "-h", "--"}, "<--report> <-h> <-->"},
      {{"a.txt", "--", "--dry-run"}, "<a.txt> <--dry-run>"},
      {{"--help"}, "aide"},
      {{"-h", "--bogus"}, "aide"},  // nothing after the help is read
      {{"a.txt", "--dry-run", "--help", "--report"}, "<a.txt> --dry-run() aide"},
      {{"--report", "--help"}, "--report(--help)"},
      {{"Tâches.txt"}, "<Tâches.txt>"},
  };
  for (const auto& c : cas) {
    const LigneAnalysee ligne = AnalyseLigne(c.args, 0, kOptions);
    EXPECT_EQ(ligne.erreur, "") << "input: " << Montre(c.args);
    EXPECT_EQ(Lu(ligne), c.lu) << "input: " << Montre(c.args);
  }
}

TEST(AnalyseLigneTest, MustFail) {
  const struct {
    std::vector<std::string> args;
    const char* erreur;
  } cas[] = {
      {{"--report"}, "l'option --report attend un fichier"},
      {{"a.txt", "--report"}, "l'option --report attend un fichier"},
      {{"--report="}, "l'option --report attend un fichier"},
      {{"--report", ""}, "l'option --report attend un fichier"},
      {{"--favorite"}, "l'option --favorite attend un nom"},
      {{"--favorite="}, "l'option --favorite attend un nom"},
      {{"--weekly", "lundi"}, "l'option --weekly attend un jour et une heure"},
      {{"--weekly=lundi"}, "l'option --weekly attend un jour et une heure"},
      {{"--weekly", "", "02:30"}, "l'option --weekly attend un jour et une heure"},
      {{"--bogus"}, "option inconnue \"--bogus\""},
      {{"-x"}, "option inconnue \"-x\""},
      {{"--dry-run=oui"}, "option inconnue \"--dry-run=oui\""},  // a switch takes no value
      {{"--reports", "r.txt"}, "option inconnue \"--reports\""},
      {{"--REPORT", "r.txt"}, "option inconnue \"--REPORT\""},
      {{"-report", "r.txt"}, "option inconnue \"-report\""},
      {{"--help=oui"}, "option inconnue \"--help=oui\""},
      {{"--bogus", "--help"}, "option inconnue \"--bogus\""},  // the first of the two wins
      {{"--x\ny"}, "option inconnue \"--x\\ny\""},             // shown on one line
  };
  for (const auto& c : cas) {
    const LigneAnalysee ligne = AnalyseLigne(c.args, 0, kOptions);
    EXPECT_EQ(ligne.erreur, c.erreur) << "input: " << Montre(c.args);
    EXPECT_FALSE(ligne.aide) << "input: " << Montre(c.args);
  }
}

// The command's own name comes first and is not read; a command without options takes none.
TEST(AnalyseLigneTest, FromTheGivenIndexAndWithoutOptions) {
  const std::vector<std::string> args = {"run", "--dry-run", "a.txt"};
  EXPECT_EQ(Lu(AnalyseLigne(args, 1, kOptions)), "--dry-run() <a.txt>");
  EXPECT_EQ(AnalyseLigne(args, 1, {}).erreur, "option inconnue \"--dry-run\"");
  EXPECT_EQ(Lu(AnalyseLigne({"check", "a.txt", "-h"}, 1, {})), "<a.txt> aide");
}

}  // namespace
}  // namespace quernel::cli
