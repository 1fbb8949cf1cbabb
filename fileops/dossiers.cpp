#include <string>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/etapes.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

bool EtapeCreateDirUTF8(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::string p1 = ExtraisChamps(ligne, 1)[0];
  const std::string appel = "CreateDirUTF8( " + Guillemets(p1) + " ).";
  const platform::Status statut = ctx.fs.CreateDir(p1);
  CompteRendu(ctx, n, statut.ok(), appel);
  DisRaison(ctx, p1, statut);
  return statut.ok();
}

bool EtapeDeleteDirectory(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 2);
  const std::string& p1 = p[0];
  const std::string& p2 = p[1];
  const std::string arguments = Guillemets(p1) + ", " + Guillemets(p2) + " ).";
  const std::string appel = "DeleteDirectory( " + arguments;
  const platform::Status statut = ctx.fs.DeleteDirectory(p1, p2 == ViderSeulement, ctx.arret);
  const bool ok = statut.ok();
  if (ok) {
    ctx.sortie.Ajoute(LigneTacheExecutee(n, appel));
    ctx.rapport.Ecris(appel);
  } else {
    ctx.sortie.Ajoute(LigneErreurTache(n, appel));
    // The report format has no blank after the parenthesis in this one line.
    ctx.rapport.Ecris("ERREUR DeleteDirectory(" + arguments);
    // The entry that stopped it, by its whole name, or the folder refused.
    DisRaison(ctx, statut.path().empty() ? p1 : statut.path(), statut);
  }
  DisCorbeille(ctx);
  return ok;
}

bool EtapeExec(ContexteTache& ctx, int n, const std::string& ligne) {
  const std::vector<std::string> p = ExtraisChamps(ligne, 2);
  const std::string& p1 = p[0];
  const std::string& p2 = p[1];
  // The fields go whole: a cut would run the program with other arguments than the line says.
  const platform::ProgramResult r = ctx.lanceur.Lance(p1, p2, ctx.arret);
  // Only the low 8 bits of the exit code count.
  const bool ok = r.dosError == 0 && (platform::DosExitCodeOf(r.exitCode) & 0xFF) == 0;
  const std::string appel = "Exec( " + Guillemets(p1) + ", " + Guillemets(p2) + " )";
  // The output names the program only, or the whole line on failure; the report's error line
  // alone ends with a period.
  if (ok) {
    ctx.sortie.Ajoute(LigneTacheExecutee(n, Guillemets(platform::ExtractFileNameOnly(p1)) + "."));
    ctx.rapport.Ecris(appel);
  } else {
    ctx.sortie.Ajoute(LigneErreurTache(n, Guillemets(ligne) + "."));
    ctx.rapport.Ecris("ERREUR " + appel + ".");
  }
  return ok;
}

}  // namespace quernel
