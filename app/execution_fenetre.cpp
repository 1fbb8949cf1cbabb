// The run of the task list from the window: a worker thread runs it while the window keeps
// painting, the output pane and the status line catch up on a timer, the stop button ends it
// between two files, and the end of the run gives the window back.
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "app/textes.h"
#include "tasks/ligne.h"

namespace quernel {

namespace {

// The last line of the output and of the report when the user stopped the run.
constexpr const char* kMessageArret =
    "Exécution arrêtée par l'utilisateur : les tâches restantes n'ont pas été exécutées.";

}  // namespace

bool TForm1::EnCours() const { return execution_->travailleur.joinable(); }

void TForm1::ButtonExecuteLesTachesClick() { ExecuteLesTaches(); }

void TForm1::ButtonArreterClick() { ArreteLExecution(); }

void TForm1::ExecuteLesTaches() {
  if (EnCours()) return;
  std::vector<std::string> taches = LignesDesTaches();
  Execution& e = *execution_;
  // A list that another run (a timer, the command line, another window) is running is not run a
  // second time at once: nothing starts, and the box says which list.
  e.origine = OrigineDeLaListe();
  e.verrous =
      PrendVerrous(DossierVerrous(dossierAppData_), e.origine.fichiers, e.origine.favorites);
  if (e.verrous.dejaEnCours) {
    std::string message;
    for (const std::string& m : e.verrous.messages) message += (message.empty() ? "" : "\n") + m;
    MontreErreur(Q(message));
    return;
  }
  for (const std::string& m : e.verrous.messages) AjouteAuMoniteur(m);
  e.messageHistorique.clear();
  e.genres.clear();
  for (const std::string& ligne : taches) e.genres.push_back(GenreDeLigne(ligne));
  e.faites = 0;
  e.arret = false;
  e.fermerApres = false;
  e.sortie.NouvelleTache();
  e.lanceur.Utilise(lanceur_);
  e.env.sortie = &e.sortie;
  e.env.horloge = &e.horloge;
  // The window's own report channel: nothing another run left in the process's channel 2 can
  // reach this report, and nothing of this one can reach theirs.
  e.env.rapport = &e.rapport;
  // Programs go through the window's launcher, which tells the status line which one runs.
  e.env.lanceur = &e.lanceur;
  e.env.fs = systemeFichiers_;
  e.env.corbeille = c_->CheckBoxCorbeille->isChecked();
  e.env.dossierAppData = dossierAppData_;
  e.env.arret = &e.arret;
  e.env.messageArret = kMessageArret;
  // The worker counts the lines done; the status line reads the count.
  e.env.apresTache = [&e](int) {
    e.sortie.NouvelleTache();
    ++e.faites;
  };
  // Why a file failed goes to the status pane, in the run's order, on the window's next tick.
  e.env.raison = [&e](const std::string& ligne) {
    const std::lock_guard<std::mutex> verrou(e.mutexRaisons);
    e.raisons.push_back(ligne);
  };
  Verrouille(true);
  MetAJourEtat();
  // The worker only fills the output list; the pane catches up on every tick.
  e.minuterie->start();
  e.debut = e.horloge.Maintenant();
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
    // On this thread too: a slow disk never freezes the window.
    e.messageHistorique = ConsigneExecution(dossierAppData_, taches, e.origine, e.debut,
                                            e.horloge.Maintenant(), resultat)
                              .message;
    QMetaObject::invokeMethod(
        this, [this, resultat] { FinExecution(resultat); }, Qt::QueuedConnection);
  });
}

bool TForm1::ArreteLExecution() {
  Execution& e = *execution_;
  if (!EnCours() || e.arret) return false;
  std::string programme;
  std::chrono::steady_clock::time_point debut;
  // Ending a program is the user's call: it may be in the middle of its own work.
  if (e.lanceur.Programme(programme, debut) &&
      Demande(Q("Le programme " + programme +
                " n'est pas terminé. Le terminer et arrêter l'exécution des tâches ?"),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return false;
  }
  // The run may have ended while the question was shown.
  if (!EnCours()) return false;
  e.arret = true;
  c_->ButtonArreter->setEnabled(false);
  MetAJourEtat();
  return true;
}

void TForm1::Rafraichit() {
  Execution& e = *execution_;
  e.sortie.Transfere(c_->MemoSortie);
  std::vector<std::string> raisons;
  {
    const std::lock_guard<std::mutex> verrou(e.mutexRaisons);
    raisons.swap(e.raisons);
  }
  for (const std::string& ligne : raisons) AjouteAuMoniteur(ligne);
  MetAJourEtat();
}

void TForm1::MetAJourEtat() {
  Execution& e = *execution_;
  if (!EnCours()) return;
  const int nombre = static_cast<int>(e.genres.size());
  if (nombre == 0) {
    c_->LabelEtatExecution->setTexte(QStringLiteral("Exécution d'une liste vide"));
    return;
  }
  const int index = qMin(e.faites.load(), nombre - 1);
  const GenreTache genre = e.genres[static_cast<std::size_t>(index)];
  std::string detail;
  std::string programme;
  std::chrono::steady_clock::time_point debut;
  if (e.lanceur.Programme(programme, debut)) {
    const auto secondes =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut)
            .count();
    detail = TexteProgrammeEnCours(programme, secondes);
  } else if (genre == GenreTache::CopieDossier || genre == GenreTache::SupprimeFichiers) {
    detail = e.sortie.DerniereRemplacee();
    if (detail.empty()) {
      detail = genre == GenreTache::CopieDossier ? "0 fichier copié" : "0 fichier supprimé";
    }
  }
  std::string texte = TexteEtatTache(index + 1, nombre, genre, detail);
  if (e.arret) texte = "Arrêt demandé — " + texte;
  c_->LabelEtatExecution->setTexte(Q(texte));
}

void TForm1::FinExecution(const ResultatExecution& resultat) {
  Execution& e = *execution_;
  if (e.travailleur.joinable()) e.travailleur.join();
  e.minuterie->stop();
  // Every line of the run is in the pane before anything else is shown.
  Rafraichit();
  const int nombre = static_cast<int>(e.genres.size());
  const auto sur = [nombre](int numero) {
    return std::to_string(numero) + " sur " + std::to_string(nombre) + ".";
  };
  if (resultat.arretee) {
    // A step stopped in its middle still counts as done: the stop came during it or after it.
    c_->LabelEtatExecution->setTexte(
        Q("Exécution arrêtée à la tâche " + sur(qBound(1, e.faites.load(), qMax(nombre, 1)))));
  } else if (resultat.interrompue) {
    // The line that broke the run off is the one after those done.
    c_->LabelEtatExecution->setTexte(Q("Exécution interrompue par une erreur à la tâche " +
                                       sur(qMin(e.faites.load() + 1, nombre))));
  } else {
    c_->LabelEtatExecution->setTexte(Q("Exécution terminée : " + std::to_string(nombre) +
                                       (nombre > 1 ? " tâches." : " tâche.")));
  }
  Verrouille(false);
  e.verrous = {};
  if (!e.messageHistorique.empty()) AjouteAuMoniteur(e.messageHistorique);
  RemplitHistorique();
  // A stop asked for by the user is no error to show: the output says it.
  if (resultat.interrompue && !resultat.arretee) MontreErreur(Q(resultat.erreur));
  if (e.fermerApres) close();
}

}  // namespace quernel
