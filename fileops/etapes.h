// The task steps: one per kind of active line. Each takes its fields from the line, reports to the
// output list and the report channel, and answers whether the task succeeded.
#ifndef QUERNEL_FILEOPS_ETAPES_H_
#define QUERNEL_FILEOPS_ETAPES_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

namespace quernel {

// What a task step works with: where it writes, the time, the programs it starts, the file system
// it reaches (the disk for a run; for a dry run, the disk seen through what the run would have
// changed, which the steps do not know).
struct ContexteTache {
  ContexteTache(ListeSortie& s, Horloge& h, CanalSortie& r = Canal2(),
                LanceurProgramme& l = LanceurSysteme(),
                platform::FileSystem& f = platform::RealFileSystem())
      : sortie(s), horloge(h), rapport(r), lanceur(l), fs(f) {}

  ListeSortie& sortie;
  Horloge& horloge;
  CanalSortie& rapport;  // the report channel of the run
  LanceurProgramme& lanceur;
  platform::FileSystem& fs;
  // Set when the run must stop: the operations stop between two files.
  const std::atomic<bool>* arret = nullptr;
  // Called between an operation's listing and its first action on a listed file (tests change
  // the tree there).
  std::function<void()> apresListage;
  // Told, on the task's thread, one line for each file or folder an operation failed on: its name
  // and why (LigneRaison). The command line prints it on standard error, the window in its status
  // pane; the output and the report keep their own lines.
  std::function<void(const std::string&)> raison;
  // Told, on the task's thread, the files a deleting task sent to the trash (FileSystem::SetTrash),
  // once the task is done; the runner keeps them for undo.
  std::function<void(std::vector<platform::TrashedFile>)> corbeille;
  // How many threads copy or delete besides the calling one; below 0, the operation's own choice.
  int fils = -1;
  // How many copies a copy task names between two syncs ahead (FileSystem::SyncAhead); 0, the
  // copy's own choice.
  std::size_t copiesEntreSyncs = 0;

  bool ArretDemande() const { return arret != nullptr && arret->load(std::memory_order_relaxed); }
};

[[nodiscard]] bool EtapeCreateDirUTF8(ContexteTache& ctx, int n, const std::string& ligne);
[[nodiscard]] bool EtapeDeleteDirectory(ContexteTache& ctx, int n, const std::string& ligne);
[[nodiscard]] bool EtapeCopieDossier(ContexteTache& ctx, int n, const std::string& ligne,
                                     const std::string& dossierDateHeure);
[[nodiscard]] bool EtapeSupprimeFichiers(ContexteTache& ctx, int n, const std::string& ligne);
[[nodiscard]] bool EtapeOteAttributs(ContexteTache& ctx, int n, const std::string& ligne);
[[nodiscard]] bool EtapeExec(ContexteTache& ctx, int n, const std::string& ligne);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_ETAPES_H_
