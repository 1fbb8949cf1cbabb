// The task steps: one per kind of active line. Each takes its fields from the line, reports to the
// output list and the report channel, and answers whether the task succeeded.
#ifndef QUERNEL_FILEOPS_ETAPES_H_
#define QUERNEL_FILEOPS_ETAPES_H_

#include <string>

#include "tasks/sortie.h"

namespace quernel {

struct ContexteTache {
  ListeSortie& sortie;
  Horloge& horloge;
};

bool EtapeCreateDirUTF8(ContexteTache& ctx, int n, const std::string& ligne);
bool EtapeDeleteDirectory(ContexteTache& ctx, int n, const std::string& ligne);
bool EtapeCopieDossier(ContexteTache& ctx, int n, const std::string& ligne,
                       const std::string& dossierDateHeure);
bool EtapeSupprimeFichiers(ContexteTache& ctx, int n, const std::string& ligne);
bool EtapeOteAttributs(ContexteTache& ctx, int n, const std::string& ligne);
bool EtapeExec(ContexteTache& ctx, int n, const std::string& ligne);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_ETAPES_H_
