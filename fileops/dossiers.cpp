#include <string>
#include <vector>

#include "fileops/etapes.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

namespace {

// "{texte}" with the double quotes of the report lines.
std::string Entre(const std::string& texte) { return "\"" + texte + "\""; }

}  // namespace

bool EtapeCreateDirUTF8(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::string p1 = ExtraisChamps(ligne, 1)[0];
  const std::string appel = "CreateDirUTF8( " + Entre(p1) + " ).";
  const bool ok = platform::CreateDirUTF8(p1);
  if (ok) {
    ctx.sortie.Ajoute("Tâche " + std::to_string(n) + " exécutée: " + appel);
    Ecris2(appel);
  } else {
    ctx.sortie.Ajoute("Erreur dans la tâche " + std::to_string(n) + ": " + appel);
    Ecris2("ERREUR " + appel);
  }
  return ok;
}

bool EtapeDeleteDirectory(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 2);
  const std::string& p1 = p[0];
  const std::string& p2 = p[1];
  const std::string arguments = Entre(p1) + ", " + Entre(p2) + " ).";
  const bool ok = platform::DeleteDirectory(p1, p2 == ViderSeulement);
  if (ok) {
    ctx.sortie.Ajoute("Tâche " + std::to_string(n) + " exécutée: DeleteDirectory( " + arguments);
    Ecris2("DeleteDirectory( " + arguments);
  } else {
    ctx.sortie.Ajoute("Erreur dans la tâche " + std::to_string(n) + ": DeleteDirectory( " +
                      arguments);
    // The report format has no blank after the parenthesis in this one line.
    Ecris2("ERREUR DeleteDirectory(" + arguments);
  }
  return ok;
}

bool EtapeExec(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 2);
  const std::string& p1 = p[0];
  const std::string& p2 = p[1];
  // The fields go whole: a cut would run the program with other arguments than the line says.
  platform::Exec(p1, p2);
  // Only the low 8 bits of the exit code count.
  const bool ok = platform::DosError() == 0 && (platform::DosExitCode() & 0xFF) == 0;
  const std::string appel = "Exec( " + Entre(p1) + ", " + Entre(p2) + " )";
  if (ok) {
    ctx.sortie.Ajoute("Tâche " + std::to_string(n) +
                      " exécutée: " + Entre(platform::ExtractFileNameOnly(p1)) + ".");
    Ecris2(appel);
  } else {
    ctx.sortie.Ajoute("Erreur dans la tâche " + std::to_string(n) + ": " + Entre(ligne) + ".");
    Ecris2("ERREUR " + appel + ".");
  }
  return ok;
}

}  // namespace quernel
