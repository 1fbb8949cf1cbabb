// The run of the task list from the window: a worker thread runs it while the window keeps
// painting, the output pane catches up on a timer, and the end of the run gives the window back.
#include <utility>

#include <QApplication>
#include <QMetaObject>
#include <QTimer>

#include "app/interne/fenetre.h"

namespace quernel {

bool TForm1::EnCours() const { return execution_->travailleur.joinable(); }

void TForm1::ButtonExecuteLesTachesClick() { ExecuteLesTaches(); }

void TForm1::ExecuteLesTaches() {
  if (EnCours()) return;
  std::vector<std::string> taches = LignesDesTaches();
  Execution& e = *execution_;
  e.env.sortie = &e.sortie;
  e.env.horloge = &e.horloge;
  // The window's own report channel: nothing another run left in the process's channel 2 can
  // reach this report, and nothing of this one can reach theirs.
  e.env.rapport = &e.rapport;
  e.env.lanceur = lanceur_;
  e.env.dossierAppData = dossierAppData_;
  Verrouille(true);
  // The worker only fills the output list; the pane catches up on every tick.
  e.minuterie->start();
  e.travailleur = std::thread([this, &e, taches = std::move(taches)] {
    ResultatExecution resultat;
    try {
      resultat = ::quernel::ExecuteLesTaches(taches, e.env);
    } catch (...) {
      // The runner answers its errors; anything else must not take the process down.
      resultat.interrompue = true;
      resultat.toutesReussies = false;
      resultat.erreur = "Erreur inattendue pendant l'exécution des tâches.";
      // What the report holds so far must not open the next run's report.
      e.rapport.Vide();
    }
    QMetaObject::invokeMethod(
        this, [this, resultat] { FinExecution(resultat); }, Qt::QueuedConnection);
  });
}

void TForm1::Rafraichit() { execution_->sortie.Transfere(c_->MemoSortie); }

void TForm1::FinExecution(const ResultatExecution& resultat) {
  Execution& e = *execution_;
  if (e.travailleur.joinable()) e.travailleur.join();
  e.minuterie->stop();
  // Every line of the run is in the pane before anything else is shown.
  Rafraichit();
  Verrouille(false);
  if (resultat.interrompue) MontreErreur(Q(resultat.erreur));
  if (e.fermerApres) close();
}

}  // namespace quernel
