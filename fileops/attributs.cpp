#include "fileops/attributs.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/files.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

bool OteAttributs(const std::string& nomFichier) {
  const std::int32_t attr = platform::FileGetAttrUTF8(nomFichier);
  if (attr == -1) {
    Ecris2("ERREUR: OteAttributs= " + Visible(nomFichier));
    return false;
  }
  if ((attr & platform::faReadOnly) == 0) return true;
  // Bit 0 is known to be set: taking 1 away clears it and keeps every other bit as read.
  const bool ok = platform::FileSetAttrUTF8(nomFichier, attr - 1) == 0;
  Ecris2((ok ? "OteAttributs= " : "ERREUR: OteAttributs= ") + Visible(nomFichier));
  return ok;
}

bool EnleveAttributs(const std::string& nomDossier, bool aussiDansSousDossiers,
                     const std::string& filtre) {
  const std::vector<std::string> lf = FindAllFiles(nomDossier, filtre, aussiDansSousDossiers);
  bool ok = true;
  for (const std::string& nom : lf) {
    if (!OteAttributs(nom)) ok = false;
  }
  return ok;
}

bool EtapeOteAttributs(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 3);
  const bool ok = EnleveAttributs(p[0], p[1] == InclureSousDossiers, p[2]);
  const std::string appel = "EnleveAttributs( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) +
                            ", " + Guillemets(p[2]) + " ).";
  CompteRendu(ctx, n, ok, appel);
  return ok;
}

}  // namespace quernel
