// The window's own parts, seen by its source files only: its controls, and the state of a run.
#ifndef QUERNEL_APP_INTERNE_FENETRE_H_
#define QUERNEL_APP_INTERNE_FENETRE_H_

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "app/cmd.h"
#include "app/interne/suivi.h"
#include "app/sortie_fenetre.h"
#include "runner/consigne.h"
#include "runner/execution.h"
#include "runner/verrous.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace quernel {

// The kinds of task lines (tasks/ligne.h).
enum class GenreTache;

class TDirectoryEdit;
class TFileNameEdit;
class TLabeledEdit;
class TLigneEtat;
class TSelectionAge;

inline QString Q(const std::string& texte) { return QString::fromStdString(texte); }
inline std::string S(const QString& texte) { return texte.toStdString(); }

// The controls the window reads or changes after building them, under their object names. Every
// other control (captions, groups, help panes) lives only in the page that holds it. The window
// owns them all through Qt's parent links; these are views.
struct TForm1::Controles {
  // Builds the ten pages in `fenetre`, in their order, with every control at its initial state.
  void CreePages(QWidget* fenetre);

  QTabWidget* Notebook1;
  QWidget* Page5;   // Fichier
  QWidget* Page1;   // Liste des tâches
  QWidget* Page2;   // Exécute les tâches
  QWidget* Page6;   // Crée/supprime un dossier
  QWidget* Page4;   // Copie un dossier
  QWidget* Page9;   // Supprime des fichiers
  QWidget* Page8;   // Attributs de fichiers
  QWidget* Page3;   // Commande externe
  QWidget* Page10;  // Aide
  QWidget* Page7;   // A propos

  QListWidget* FileListBoxTachesFavorites;
  QPushButton* ButtonExecuteLaTacheFavorite;
  QPushButton* ButtonPlanifier;
  TFileNameEdit* EditNomDuFichierAOuvrir;
  QPushButton* ButtonFichierOuvrir;
  TDirectoryEdit* DirectoryEditEnregistrerSous;
  TLabeledEdit* LEditNomFichierDesTaches;
  QPushButton* ButtonEnregistrerSous;
  QPlainTextEdit* MemoMoniteur;

  QPlainTextEdit* MemoListeDesTaches;
  QPushButton* ButtonVerifier;

  QPushButton* ButtonExecuteLesTaches;
  QPushButton* ButtonArreter;
  QCheckBox* CheckBoxCorbeille;
  QPlainTextEdit* MemoSortie;
  TLigneEtat* LabelEtatExecution;
  QListWidget* ListeHistorique;
  QPushButton* ButtonAnnulerSuppressions;

  TDirectoryEdit* DirectoryEditDossierPourNouveauDossier;
  TLabeledEdit* LEditDossierACreer;
  QPushButton* ButtonCreeNouveauDossier;
  TDirectoryEdit* DirectoryEditDossierASupprimer;
  QCheckBox* CheckBoxOnlyChild;
  QPushButton* ButtonSupprimerDossier;

  TDirectoryEdit* DirectoryEditSource;
  QCheckBox* CheckBoxInclureCopieSousDossiers;
  TLabeledEdit* LEditCopieFiltre;
  TSelectionAge* GroupBox2;
  TDirectoryEdit* DirectoryEditDest;
  QCheckBox* CheckBoxDossierDateHeure;
  TLabeledEdit* LEditSousDossierDansDateHeure;
  QLabel* LabelSousDossierDeDateHeure;
  QPushButton* ButtonCopieDossier;

  TDirectoryEdit* DirectoryEditFichiersASupprimer;
  QCheckBox* CheckBoxSupprimeFichiersSousDossiers;
  TLabeledEdit* LEditFiltreFichiersASupprimer;
  TSelectionAge* GroupBoxSupprimeFichiersAges;
  QPushButton* ButtonAjouteSupprimeDesFichiers;

  TDirectoryEdit* DirectoryEditEnleveAttributReadOnly;
  QCheckBox* CheckBoxOteReadOnlyDansSousDossiers;
  TLabeledEdit* LEditFiltreAttributs;
  QPushButton* ButtonEnleveAttributReadOnly;

  TFileNameEdit* FileNameEditCheminProgrammeExterne;
  TLabeledEdit* LEditParametresDuProgrammeExt;
  QPushButton* ButtonCommandeExterne;

  QPlainTextEdit* MemoAide;

 private:
  void CreePageFichier();
  void CreePageListeDesTaches();
  void CreePageExecute();
  void CreePageDossier();
  void CreePageCopie();
  void CreePageSupprime();
  void CreePageAttributs();
  void CreePageCommande();
  void CreePagesTextes();
};

// A run of the task list: the worker thread fills the output list, the timer brings the pane and
// the status line up to date, and the report goes to a channel of the window's own.
struct TForm1::Execution {
  SortieFenetre sortie;
  HorlogeSysteme horloge;
  CanalSortie rapport;
  LanceurSuivi lanceur;
  EnvironnementExecution env;
  std::thread travailleur;
  QTimer* minuterie = nullptr;
  // Set by the stop button or the close: the run stops between two files.
  std::atomic<bool> arret{false};
  // The kinds of the lines run, and how many are done (the worker counts them).
  std::vector<GenreTache> genres;
  std::atomic<int> faites{0};
  // Why files failed, in the run's order: the worker adds, the window's thread shows them.
  std::mutex mutexRaisons;
  std::vector<std::string> raisons;  // guarded by mutexRaisons
  // The window was asked to close during the run: it closes at the run's end.
  bool fermerApres = false;
  // What runs, the locks of its lists for as long as it runs, and when it started.
  OrigineExecution origine;
  VerrousExecution verrous;
  std::int64_t debut = 0;
  // Written by the worker once the run is over: what went wrong with the history, if anything.
  std::string messageHistorique;
};

// Whether the window's runs send deleted files to the trash, as the last session left it (kept in
// "Réglages.ini" of the data folder `dossierAppData`); false when never set or unreadable.
bool LisReglageCorbeille(const std::string& dossierAppData);
// Keeps `corbeille` for the next sessions. False, with nothing kept, when it cannot be written.
bool EcritReglageCorbeille(const std::string& dossierAppData, bool corbeille);

// The dialog "Planifier…" of the favourite `favorite`, whose schedule is `actuelle` if it has one.
ChoixPlanification DialoguePlanification(QWidget* parent, const QString& favorite,
                                         const std::optional<Planification>& actuelle);

}  // namespace quernel

#endif  // QUERNEL_APP_INTERNE_FENETRE_H_
