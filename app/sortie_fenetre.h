// The output list of a run in the window: the worker thread writes into a locked model, and the
// user-interface thread copies what changed into the output pane at its own pace.
#ifndef QUERNEL_APP_SORTIE_FENETRE_H_
#define QUERNEL_APP_SORTIE_FENETRE_H_

#include <mutex>
#include <string>
#include <vector>

#include "tasks/sortie.h"

class QPlainTextEdit;

namespace quernel {

class SortieFenetre : public ListeSortie {
 public:
  // Any thread.
  void Efface() override;
  void Ajoute(const std::string& ligne) override;
  int Nombre() const override;
  void Remplace(int index, const std::string& ligne) override;
  // The pane is brought up to date by the next transfer; nothing to do on the worker's side.
  void MontreMaintenant() override {}

  // User-interface thread: makes `pane` show the lines of the model, touching only the lines that
  // changed since the last transfer. Answers false when nothing had changed.
  bool Transfere(QPlainTextEdit* pane);

  // Any thread: the line rewritten last since the last NouvelleTache (the running count of a copy
  // or a deletion: the only lines rewritten), empty when none was.
  std::string DerniereRemplacee() const;
  void NouvelleTache();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lignes_;
  // What changed since the last transfer: the pane was cleared, and the lines replaced (usually
  // only a counter). Lines beyond those the pane shows are new and added whole.
  bool efface_ = false;
  std::vector<std::size_t> remplacees_;
  bool change_ = false;
  std::string derniereRemplacee_;
  // Number of lines the pane shows (written by the user-interface thread under the lock).
  std::size_t affichees_ = 0;
};

}  // namespace quernel

#endif  // QUERNEL_APP_SORTIE_FENETRE_H_
