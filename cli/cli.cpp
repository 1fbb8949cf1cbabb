#include "cli/cli.h"

namespace quernel::cli {

std::string TexteAide() { return "quernel run FICHIER...\n"; }

int Main(const std::vector<std::string>&, std::ostream&, std::ostream& err, bool) {
  err << "quernel : la ligne de commande n'est pas encore construite.\n";
  return kErreur;
}

}  // namespace quernel::cli
