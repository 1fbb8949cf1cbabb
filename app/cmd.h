// The main window `TForm1`: ten pages, the task builders, task files and favourites, and the run
// of the task list on a worker thread while the window keeps painting. Its controls are its own;
// they carry the names of the window's layout as object names (findChild), which is how a test or
// a tool reaches one.
#ifndef QUERNEL_APP_CMD_H_
#define QUERNEL_APP_CMD_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QString>
#include <QWidget>

namespace quernel {

class LanceurProgramme;
struct ResultatExecution;

// Where the window takes its folders and programs from. Empty fields take the platform's.
struct OptionsFenetre {
  // Folder of the executable, beside which "Tâches" and "Tâches/favorites" live.
  std::string dossierExe;
  // Starts the programs of "Exec" tasks; the system's when null. Must outlive the window.
  LanceurProgramme* lanceur = nullptr;
};

// The application icon ("MAINICON"), in every size it is drawn at.
QIcon IconeApplication();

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

  // Shows page "Fichier", makes the working folders and sets the choosers' start folders. The
  // constructor calls it once.
  void FormCreate();
  // Appends the lines of the file named in the load field to the task list.
  void FichierOuvrir();
  // Runs the task list on a worker thread; does nothing while a run goes on.
  void ExecuteLesTaches();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private Q_SLOTS:
  // Page "Fichier".
  void ButtonExecuteLaTacheFavoriteClick();
  void ButtonFichierOuvrirClick();
  void ButtonEnregistrerSousClick();
  // Page "Liste des tâches".
  void ButtonVerifierClick();
  // Page "Exécute les tâches".
  void ButtonExecuteLesTachesClick();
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
  // Disables what could change the task list or start a run, or gives it back.
  void Verrouille(bool pendantExecution);
  void Rafraichit();
  void FinExecution(const ResultatExecution& resultat);

  std::string dossierExe_;
  std::string dossierAppData_;
  std::string dossierUser_;
  LanceurProgramme* lanceur_;

  std::unique_ptr<Controles> c_;
  std::unique_ptr<Execution> execution_;
};

}  // namespace quernel

#endif  // QUERNEL_APP_CMD_H_
