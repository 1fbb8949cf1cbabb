#include "runner/execution.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "fileops/etapes.h"
#include "fileops/selection.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tasks/ligne.h"
#include "tasks/messages.h"
#include "textio/esd.h"

namespace quernel {

std::string FormatDossierDateHeure(std::int64_t secondes) {
  const platform::LocalDateTime t = platform::ToLocal(secondes);
  // Six fields of two digits each (the year's last two): room to spare, nothing cut off.
  char texte[32];
  (void)std::snprintf(texte, sizeof texte, "%02d%02d%02d%02d%02d%02d", ((t.year % 100) + 100) % 100,
                      t.month, t.day, t.hour, t.minute, t.second);
  return texte;
}

namespace {

// Calls the step of the line's kind. True when the task succeeded or the line is inactive.
bool ExecuteLigne(ContexteTache& ctx, int n, const std::string& ligne,
                  const std::string& dossierDateHeure) {
  switch (GenreDeLigne(ligne)) {
    case GenreTache::CreateDirUTF8:
      return EtapeCreateDirUTF8(ctx, n, ligne);
    case GenreTache::DeleteDirectory:
      return EtapeDeleteDirectory(ctx, n, ligne);
    case GenreTache::CopieDossier:
      return EtapeCopieDossier(ctx, n, ligne, dossierDateHeure);
    case GenreTache::SupprimeFichiers:
      return EtapeSupprimeFichiers(ctx, n, ligne);
    case GenreTache::OteAttributs:
      return EtapeOteAttributs(ctx, n, ligne);
    case GenreTache::Exec:
      return EtapeExec(ctx, n, ligne);
    case GenreTache::Inactive:
      break;
  }
  return true;
}

// A dry run's programs: none is started, each is taken to succeed, and the run says so once.
class LanceurSimulation : public LanceurProgramme {
 public:
  LanceurSimulation(ListeSortie& sortie, CanalSortie& rapport)
      : sortie_(sortie), rapport_(rapport) {}
  platform::ProgramResult Lance(const std::string&, const std::string&,
                                const std::atomic<bool>*) override {
    if (!dit_) {
      dit_ = true;
      sortie_.Ajoute(LigneSimulationProgrammes);
      rapport_.Ecris(LigneSimulationProgrammes);
    }
    platform::ProgramResult r;
    r.ran = true;
    return r;
  }

 private:
  ListeSortie& sortie_;
  CanalSortie& rapport_;
  bool dit_ = false;
};

}  // namespace

ResultatExecution ExecuteLesTaches(const std::vector<std::string>& taches,
                                   EnvironnementExecution& env) {
  ResultatExecution resultat;
  ListeSortie& sortie = *env.sortie;
  CanalSortie& rapport = env.rapport != nullptr ? *env.rapport : Canal2();
  // The form of the file system and the launcher decide between a run and a dry run; the task
  // steps are the same.
  // Each run has a disk form of its own: the trash is turned on for this run's deletions only,
  // never for those of another run of the process going on at the same time.
  std::optional<platform::DiskFileSystem> disqueDuRun;
  if (env.fs == nullptr) disqueDuRun.emplace();
  platform::FileSystem& disque = env.fs != nullptr ? *env.fs : *disqueDuRun;
  std::optional<platform::DryRunFileSystem> simulation;
  if (env.simulation) simulation.emplace(disque);
  LanceurSimulation lanceurSimulation(sortie, rapport);
  LanceurProgramme& lanceur = env.simulation           ? lanceurSimulation
                              : env.lanceur != nullptr ? *env.lanceur
                                                       : LanceurSysteme();
  ContexteTache ctx(sortie, *env.horloge, rapport, lanceur,
                    simulation ? static_cast<platform::FileSystem&>(*simulation) : disque);
  ctx.arret = env.arret;
  ctx.raison = env.raison;
  int tacheEnCours = 0;
  ctx.fs.SetTrash(env.corbeille);
  ctx.corbeille = [&](std::vector<platform::TrashedFile> fichiers) {
    resultat.corbeille.emplace_back(tacheEnCours, std::move(fichiers));
  };
  // A dry run writes its report only where it is told to.
  const bool ecritRapport = !env.simulation || !env.fichierRapport.empty();

  sortie.Efface();
  const std::string dossierDateHeure = FormatDossierDateHeure(env.horloge->Maintenant());
  if (env.simulation) {
    sortie.Ajoute(LigneSimulation);
    rapport.Ecris(LigneSimulation);
  }
  resultat.cheminRapport = env.fichierRapport.empty()
                               ? platform::AppendPathDelim(env.dossierAppData) + Rapport
                               : env.fichierRapport;

  // Writes the report, or hands a dry run's lines back.
  const auto ferme = [&] {
    resultat.texteRapport = rapport.Texte();
    if (ecritRapport) {
      resultat.rapportEcrit = rapport.FermeEcrit(resultat.cheminRapport, &resultat.ecritureRapport);
    } else {
      resultat.lignesRapport = rapport.Lignes();
      rapport.Vide();
    }
  };

  // Ends the run early: the report holds the lines so far and says why it ends there, so that
  // its lines neither get lost nor leak into the next run's report.
  const auto termine = [&](const std::string& message) {
    resultat.interrompue = true;
    resultat.toutesReussies = false;
    resultat.erreur = message;
    // A mask quoted in the message may hold any byte: each line stays one line.
    rapport.Ecris("ERREUR " + Visible(message));
    ferme();
    sortie.Ajoute(Visible(message));
  };

  const int n = static_cast<int>(taches.size());
  for (int i = 0; i < n; ++i) {
    if (ctx.ArretDemande()) break;
    rapport.Ecris("Tâche " + std::to_string(i + 1));
    bool reussie = true;
    tacheEnCours = i + 1;
    try {
      reussie = ExecuteLigne(ctx, i + 1, taches[i], dossierDateHeure);
    } catch (const EMaskError& e) {
      termine(e.Message());
      sortie.MontreMaintenant();
      return resultat;
    } catch (const std::exception& e) {
      // The run ends at this line, and the error is shown.
      termine(e.what());
      sortie.MontreMaintenant();
      return resultat;
    }
    if (!reussie) resultat.toutesReussies = false;
    sortie.MontreMaintenant();
    if (env.apresTache) env.apresTache(i);
  }

  // The trashes found for this run are let go: the next may have another home.
  if (env.corbeille) ctx.fs.SetTrash(false);
  if (ctx.ArretDemande()) {
    // Stopped between two files: what was done is in the report, and the closing lines still
    // name it.
    resultat.arretee = true;
    termine(env.messageArret);
  } else {
    // A report that cannot be written shows nowhere in the output; the closing lines come all
    // the same, and the caller learns it from the result.
    ferme();
  }
  if (!ecritRapport) return resultat;  // no file to name
  sortie.Ajoute("");
  sortie.Ajoute("Le fichier " + Guillemets(resultat.cheminRapport) +
                " contient la liste des tâches accomplies.");
  return resultat;
}

}  // namespace quernel
