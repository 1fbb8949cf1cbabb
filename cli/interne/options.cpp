// The one reader of the commands' options.
#include "cli/interne/options.h"

#include <utility>

#include "tasks/messages.h"

namespace quernel::cli {

bool EstOptionAide(std::string_view argument) { return argument == "--help" || argument == "-h"; }

LigneAnalysee AnalyseLigne(const std::vector<std::string>& args, std::size_t debut,
                           std::span<const Option> options) {
  LigneAnalysee ligne;
  // Stores the message and moves the line out, so an error return still carries the items read
  // before it.
  const auto erreur = [&ligne](std::string message) {
    ligne.erreur = std::move(message);
    return std::move(ligne);
  };
  bool finOptions = false;
  for (std::size_t i = debut; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (finOptions) {
      ligne.elements.push_back({nullptr, {a}});
      continue;
    }
    // Only the first "--" ends the options; a later one is kept as an operand by the branch above.
    if (a == "--") {
      finOptions = true;
      continue;
    }
    if (EstOptionAide(a)) {
      ligne.aide = true;
      return ligne;
    }
    const Option* trouvee = nullptr;
    bool egal = false;  // "--NAME=VALUE"
    // A switch never matches "--NAME=VALUE", so "--dry-run=x" falls through to the unknown-option
    // error below.
    for (const Option& o : options) {
      if (a == o.nom) {
        trouvee = &o;
      } else if (o.valeurs > 0 && a.size() > o.nom.size() && a.starts_with(o.nom) &&
                 a[o.nom.size()] == '=') {
        trouvee = &o;
        egal = true;
      }
      if (trouvee != nullptr) break;
    }
    if (trouvee != nullptr) {
      Element e{trouvee, {}};
      if (egal) e.valeurs.push_back(a.substr(trouvee->nom.size() + 1));
      // With the "=" form the first value is already in, so "--report=a" takes no further
      // argument; otherwise it stops when the count is met or the arguments run out.
      while (static_cast<int>(e.valeurs.size()) < trouvee->valeurs && i + 1 < args.size()) {
        e.valeurs.push_back(args[++i]);
      }
      // Too few values because the line ended, or an empty one such as "--report=", both give the
      // same usage error.
      bool complete = static_cast<int>(e.valeurs.size()) == trouvee->valeurs;
      for (const std::string& v : e.valeurs) complete = complete && !v.empty();
      if (!complete) {
        return erreur("l'option " + std::string(trouvee->nom) + " attend " +
                      std::string(trouvee->attend));
      }
      ligne.elements.push_back(std::move(e));
    } else if (a.size() > 1 && a[0] == '-') {
      return erreur("option inconnue " + Guillemets(a));
    } else {
      ligne.elements.push_back({nullptr, {a}});
    }
  }
  return ligne;
}

}  // namespace quernel::cli
