// The runner: carries out a task list line by line and writes the report.
#ifndef QUERNEL_RUNNER_EXECUTION_H_
#define QUERNEL_RUNNER_EXECUTION_H_

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

namespace quernel {

inline constexpr const char* Rapport = "Dernière exécution.txt";

// The first line of a dry run's output and report.
inline constexpr const char* LigneSimulation =
    "Simulation : rien n'a été modifié ; voici ce que l'exécution ferait.";

// The line of a dry run's output and report, once, when the list starts its first program.
inline constexpr const char* LigneSimulationProgrammes =
    "Simulation : les programmes ne sont pas lancés ; ce qu'ils changeraient n'est pas pris en "
    "compte.";

struct EnvironnementExecution {
  ListeSortie* sortie = nullptr;
  Horloge* horloge = nullptr;
  // The report channel of the run; channel 2 when none is given.
  CanalSortie* rapport = nullptr;
  // Starts the programs of "Exec" tasks; the system's when none is given.
  LanceurProgramme* lanceur = nullptr;
  // The file system the tasks reach; the disk when none is given.
  platform::FileSystem* fs = nullptr;
  // Folder of the report file.
  std::string dossierAppData;
  // When not empty, the report goes to this file instead of DossierAppData + Rapport.
  std::string fichierRapport;
  // Told, on the run's thread, one line for each file or folder a task failed on: its name and
  // why ("NOM : raison"); the output and the report are not changed by it.
  std::function<void(const std::string&)> raison;
  // Called after each line, once its output is shown, with the index of the line (from 0).
  std::function<void(int)> apresTache;
  // Set from outside to stop the run between two files (a signal, the window's stop button).
  const std::atomic<bool>* arret = nullptr;
  // A dry run: the tasks run against the file system seen through what the run would have
  // changed so far (platform::DryRunFileSystem over `fs`), so that every line is the run's;
  // nothing is changed and no program started (each is taken to succeed). Without
  // `fichierRapport` no report file is written: its lines are handed back in the result.
  bool simulation = false;
  // Deletions go to the trash (FileSystem::SetTrash) instead of removing the files for good.
  bool corbeille = false;
  // What the run's last lines say when it was stopped so.
  std::string messageArret =
      "Exécution interrompue : les tâches restantes n'ont pas été exécutées.";
};

struct ResultatExecution {
  bool toutesReussies = true;              // no active task failed
  bool interrompue = false;                // an error broke the run off, or it was stopped
  bool arretee = false;                    // it was stopped from outside
  std::string erreur;                      // the message of either
  std::string cheminRapport;               // the report file named in the closing line
  bool rapportEcrit = false;               // the report file was written
  platform::WriteResult ecritureRapport;   // what came of writing it, and why it was not
  std::vector<std::string> lignesRapport;  // a dry run's report, when it wrote no file
  // The bytes of the report as the run closed it, written or not (the history keeps them).
  std::string texteRapport;
  // With the trash on, the files each task sent there, by the task's number (from 1).
  std::vector<std::pair<int, std::vector<platform::TrashedFile>>> corbeille;
};

// "yymmddhhnnss" of an instant, in local time.
std::string FormatDossierDateHeure(std::int64_t secondes);

// Runs `taches` (the lines of the task list) in order.
[[nodiscard]] ResultatExecution ExecuteLesTaches(const std::vector<std::string>& taches,
                                                 EnvironnementExecution& env);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_EXECUTION_H_
