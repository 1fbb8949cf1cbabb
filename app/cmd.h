// The main window `TForm1`: ten pages, the task builders, task files and favourites, and the run
// of the task list on a worker thread while the window keeps painting. Its controls are its own;
// they carry the names of the window's layout as object names (findChild), which is how a test or
// a tool reaches one.
#ifndef QUERNEL_APP_CMD_H_
#define QUERNEL_APP_CMD_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "runner/consigne.h"
#include "runner/planification.h"

class QCoreApplication;
class QListWidgetItem;
class QRect;
class QTimer;

namespace quernel {

namespace platform {
class FileSystem;
}  // namespace platform

class LanceurProgramme;
struct ResultatExecution;

// Where the window takes its folders and programs from. Empty fields take the platform's.
struct OptionsFenetre {
  // Folder of the executable: "Tâches" and "Tâches/favorites" live beside it for a portable copy
  // (runner/dossiers_travail.h).
  std::string dossierExe;
  // Starts the programs of "Exec" tasks; the system's when null. Must outlive the window.
  LanceurProgramme* lanceur = nullptr;
  // The file system the tasks reach (a test's form of it); the disk when null. Must outlive the
  // window.
  platform::FileSystem* systemeFichiers = nullptr;
  // The system's scheduler tools (systemctl, schtasks); the system's when null. Must outlive the
  // window.
  Commandes* commandes = nullptr;
};

// What the user chose in the dialog "Planifier…" for a favourite.
struct ChoixPlanification {
  enum class Action { Annuler, Planifier, Retirer };
  Action action = Action::Annuler;
  Planification planification;  // Planifier: when
};

// The application icon ("MAINICON"), in every size it is drawn at.
QIcon IconeApplication();

// Loads Qt's own French texts (standard buttons, choosers, context menus) into `application`, so
// that the toolkit speaks the window's language. False when they are not installed (Debian:
// qt6-translations-l10n); the toolkit then speaks English.
bool InstalleTraductionsQt(QCoreApplication& application);

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(const OptionsFenetre& options = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The module values set by FormCreate: folder of the report file (with a trailing delimiter)
  // and start folder of the folder choosers (USERPROFILE, else HOME).
  const std::string& DossierAppData() const { return dossierAppData_; }
  const std::string& DossierUser() const { return dossierUser_; }

  // The lines of the task list: the pieces of the pane's text between line breaks; a final line
  // break starts no further line, an empty text has none.
  std::vector<std::string> LignesDesTaches() const;
  // Adds `ligne` as a new last line of the task list.
  void AjouteTache(const std::string& ligne);

  // True while a run of the task list goes on.
  bool EnCours() const;

  // Shows the message of an error that broke a run off. A modal box unless replaced (tests).
  std::function<void(const QString& message)> MontreErreur;
  // Asks the user `question` with the standard `boutons` and answers the one chosen (Cancel, No
  // or Escape when the box is closed). A modal box with French buttons unless replaced (tests set
  // the answers so).
  std::function<QMessageBox::StandardButton(const QString& question,
                                            QMessageBox::StandardButtons boutons)>
      Demande;
  // Asks where to save the task list, starting at `depart`; an empty answer cancels. A save
  // chooser unless replaced (tests).
  std::function<QString(const QString& depart)> ChoisisFichierAEnregistrer;
  // Asks when the favourite `favorite` runs, `actuelle` its schedule if it has one. A small modal
  // dialog unless replaced (tests).
  std::function<ChoixPlanification(const QString& favorite,
                                   const std::optional<Planification>& actuelle)>
      DemandePlanification;

  // The folder that holds "Tâches" and "Tâches/favorites" for this window (found by FormCreate).
  const std::string& DossierDesTaches() const { return dossierTaches_; }

  // Places the window on a screen whose whole area is `ecran` and whose area free of panels is
  // `disponible`: 23, 104 from its top-left corner at 1219 x 800, moved and shrunk (not below the
  // minimum size) so that the whole window, frame included, stays in `disponible`. The first
  // show does it for the screen the window is on.
  void PlaceSurEcran(const QRect& ecran, const QRect& disponible);

  // Shows page "Fichier", makes the working folders and sets the choosers' start folders. The
  // constructor calls it once.
  void FormCreate();
  // Appends the lines of the file named in the load field to the task list.
  void FichierOuvrir();
  // Runs the task list on a worker thread; does nothing while a run goes on.
  void ExecuteLesTaches();
  // Asks the run going on to stop between two files; a program it waits for is ended once the
  // user confirms it. True when the stop was asked for.
  bool ArreteLExecution();

 protected:
  // Closing during a run asks whether to stop it, and closing with a task list changed since it
  // was loaded or saved asks whether to save it.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private Q_SLOTS:
  // Page "Fichier".
  void ButtonExecuteLaTacheFavoriteClick();
  void ButtonFichierOuvrirClick();
  void ButtonEnregistrerSousClick();
  void ButtonPlanifierClick();
  // Page "Liste des tâches".
  void ButtonVerifierClick();
  // Page "Exécute les tâches".
  void ButtonExecuteLesTachesClick();
  void ButtonArreterClick();
  // Opens the report of a run of the history in the output pane.
  void ListeHistoriqueDoubleClick(QListWidgetItem* entree);
  // Puts back the files the selected run of the history sent to the trash.
  void ButtonAnnulerSuppressionsClick();
  // Keeps the trash box's state for the next sessions.
  void CheckBoxCorbeilleChange();
  // The builders. The age choices of the copy and delete pages keep their own fields
  // (TSelectionAge).
  void ButtonCreeNouveauDossierClick();
  void ButtonSupprimerDossierClick();
  void ButtonCopieDossierClick();
  void ButtonAjouteSupprimeDesFichiersClick();
  void ButtonEnleveAttributReadOnlyClick();
  void ButtonCommandeExterneClick();
  void CheckBoxDossierDateHeureChange();

 private:
  struct Controles;
  struct Execution;

  void Connecte();
  void RemplitFavoris();
  void MontrePage(const QString& titre);
  void AjouteAuMoniteur(const std::string& message);
  // Disables what could change the task list, start a run or check the list, or gives it back.
  void Verrouille(bool pendantExecution);
  void Rafraichit();
  void MetAJourEtat();
  void FinExecution(const ResultatExecution& resultat);

  // Replaces the whole task list by `texte` in one step of the editor's history, so that Ctrl+Z
  // brings the former list back.
  void RemplaceLesTaches(const QString& texte);
  // A builder's line: appended, shown in the task list and named in the status pane.
  void AjouteLigneConstruite(const std::string& ligne);
  void MontreLigneAjoutee(int index);
  // Writes the task list to `chemin` and says so in the status pane; true on success.
  bool EnregistreLaListe(const std::string& chemin);
  // Before the window closes: true when the task list is saved, unchanged, or its changes may go.
  bool ListeEnregistreeOuAbandonnee();
  // The favourites run's button acts only on a selection; "Planifier…" on one favourite.
  void FavorisSelectionnes();
  // Shows each favourite's schedule beside its name.
  void MontrePlanifications();
  // Fills the history list from the history folder, newest first.
  void RemplitHistorique();
  // What the task list holds now came from: the files or favourites loaded into it, as long as it
  // is as they left it; nothing once it was changed by hand or by a builder.
  OrigineExecution OrigineDeLaListe() const;
  void NoteOrigine(const OrigineExecution& origine);

  std::string dossierExe_;
  std::string dossierAppData_;
  std::string dossierUser_;
  std::string dossierTaches_;
  // The folder the favourites list was filled from; its entries are loaded from there.
  std::string dossierFavoris_;
  LanceurProgramme* lanceur_;
  platform::FileSystem* systemeFichiers_;
  Commandes* commandes_;
  // What the task list was loaded from, and its text as that left it.
  OrigineExecution origine_;
  QString texteOrigine_;
  // The window was placed on its screen at its first show.
  bool place_ = false;
  // The highlight of a line a builder added goes after a moment; the task list shows that line
  // when its page is shown next.
  QTimer* surlignage_ = nullptr;
  bool ligneAMontrer_ = false;

  std::unique_ptr<Controles> c_;
  std::unique_ptr<Execution> execution_;
};

}  // namespace quernel

#endif  // QUERNEL_APP_CMD_H_
