// The main window `TForm1`: ten pages, the task builders, task files and favourites, and the run
// of the task list on a worker thread while the window keeps painting.
#ifndef QUERNEL_APP_CMD_H_
#define QUERNEL_APP_CMD_H_

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include "app/champs.h"
#include "app/sortie_fenetre.h"
#include "runner/execution.h"

class QTimer;

namespace quernel {

// Where the window takes its folders from. Empty fields take the platform's values.
struct OptionsFenetre {
  // Folder of the executable, beside which "Tâches" and "Tâches/favorites" live.
  std::string dossierExe;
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
  bool EnCours() const { return travailleur_.joinable(); }

  // Shows the message of an error that broke a run off. A modal box unless replaced (tests).
  std::function<void(const QString& message)> MontreErreur;

  // Event handlers and task methods, under the names the window's controls call.
  void FormCreate();
  void FichierOuvrir();
  void ExecuteLesTaches();
  void ButtonExecuteLaTacheFavoriteClick();
  void ButtonFichierOuvrirClick();
  void ButtonEnregistrerSousClick();
  void ButtonExecuteLesTachesClick();
  void ButtonCreeNouveauDossierClick();
  void ButtonSupprimerDossierClick();
  void ButtonCopieDossierClick();
  void ButtonAjouteSupprimeDesFichiersClick();
  void ButtonEnleveAttributReadOnlyClick();
  void ButtonCommandeExterneClick();
  void RadioButtonCopieTousAgesChange();
  void RadioButtonCopieRecentsChange();
  void RadioButtonCopieAnciensChange();
  void RadioButtonCopieMiseAJourChange();
  void RadioButtonSupprimeFichiersTousAgesChange();
  void CheckBoxDossierDateHeureChange();
  void LEditCopieJoursChange();
  void LEditCopieHeuresChange();
  void LEditCopieMinutesChange();
  void LEditSupprimeJoursChange();
  void LEditSupprimeHeuresChange();
  void LEditSupprimeMinutesChange();

  // The controls, named as the window's layout names them.
  QTabWidget* Notebook1;
  QWidget* Page5;
  QWidget* Page1;
  QWidget* Page2;
  QWidget* Page6;
  QWidget* Page4;
  QWidget* Page9;
  QWidget* Page8;
  QWidget* Page3;
  QWidget* Page10;
  QWidget* Page7;

  QGroupBox* GroupBox4;
  QListWidget* FileListBoxTachesFavorites;
  QPushButton* ButtonExecuteLaTacheFavorite;
  QGroupBox* GroupBox1;
  QLabel* Label2;
  TFileNameEdit* EditNomDuFichierAOuvrir;
  QPushButton* ButtonFichierOuvrir;
  QGroupBox* GroupBoxEnregistrerSous;
  QLabel* Label4;
  TDirectoryEdit* DirectoryEditEnregistrerSous;
  TLabeledEdit* LEditNomFichierDesTaches;
  QPushButton* ButtonEnregistrerSous;
  QPlainTextEdit* MemoMoniteur;

  QPlainTextEdit* MemoListeDesTaches;
  QPlainTextEdit* MemoAideListeDesTaches;

  QPushButton* ButtonExecuteLesTaches;
  QPlainTextEdit* MemoSortie;

  QGroupBox* GroupBox3;
  QLabel* Label6;
  TDirectoryEdit* DirectoryEditDossierPourNouveauDossier;
  TLabeledEdit* LEditDossierACreer;
  QPushButton* ButtonCreeNouveauDossier;
  QGroupBox* GroupBoxSupprimeUnDossier;
  QLabel* Label7;
  TDirectoryEdit* DirectoryEditDossierASupprimer;
  QCheckBox* CheckBoxOnlyChild;
  QLabel* StaticText1;
  QPushButton* ButtonSupprimerDossier;

  QLabel* Label3;
  TDirectoryEdit* DirectoryEditSource;
  QCheckBox* CheckBoxInclureCopieSousDossiers;
  TLabeledEdit* LEditCopieFiltre;
  QGroupBox* GroupBox2;
  QGroupBox* RadioGroup1;
  QRadioButton* RadioButtonCopieTousAges;
  QRadioButton* RadioButtonCopieRecents;
  QRadioButton* RadioButtonCopieAnciens;
  QRadioButton* RadioButtonCopieMiseAJour;
  TLabeledEdit* LEditCopieJours;
  TLabeledEdit* LEditCopieHeures;
  TLabeledEdit* LEditCopieMinutes;
  QLabel* LabelMiseAJour;
  QLabel* Label9;
  QLabel* Label1;
  TDirectoryEdit* DirectoryEditDest;
  QCheckBox* CheckBoxDossierDateHeure;
  TLabeledEdit* LEditSousDossierDansDateHeure;
  QLabel* LabelSousDossierDeDateHeure;
  QPushButton* ButtonCopieDossier;
  QPlainTextEdit* MemoAideCopieDossier;

  QGroupBox* GroupBoxSupprimeFichiers;
  QLabel* Label10;
  TDirectoryEdit* DirectoryEditFichiersASupprimer;
  QCheckBox* CheckBoxSupprimeFichiersSousDossiers;
  TLabeledEdit* LEditFiltreFichiersASupprimer;
  QGroupBox* GroupBoxSupprimeFichiersAges;
  QGroupBox* RadioGroupSupprimeFichiersAges;
  QRadioButton* RadioButtonSupprimeFichiersTousAges;
  QRadioButton* RadioButtonSupprimeFichiersRecents;
  QRadioButton* RadioButtonSupprimeFichiersAnciens;
  TLabeledEdit* LEditSupprimeJours;
  TLabeledEdit* LEditSupprimeHeures;
  TLabeledEdit* LEditSupprimeMinutes;
  QPushButton* ButtonAjouteSupprimeDesFichiers;
  QPlainTextEdit* MemoSupprimeAide;

  QGroupBox* GroupBoxAttributReadOnly;
  QLabel* Label8;
  TDirectoryEdit* DirectoryEditEnleveAttributReadOnly;
  QCheckBox* CheckBoxOteReadOnlyDansSousDossiers;
  TLabeledEdit* LEditFiltreAttributs;
  QPushButton* ButtonEnleveAttributReadOnly;
  QPlainTextEdit* MemoAttributs;

  QLabel* Label5;
  TFileNameEdit* FileNameEditCheminProgrammeExterne;
  TLabeledEdit* LEditParametresDuProgrammeExt;
  QPushButton* ButtonCommandeExterne;
  QPlainTextEdit* MemoCommandeExterne;

  QPlainTextEdit* MemoAide;
  QPlainTextEdit* MemoAPropos;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreePages();
  void CreePageFichier();
  void CreePageListeDesTaches();
  void CreePageExecute();
  void CreePageDossier();
  void CreePageCopie();
  void CreePageSupprime();
  void CreePageAttributs();
  void CreePageCommande();
  void CreePagesTextes();
  void Connecte();
  void RemplitFavoris();
  void MontrePage(const QString& titre);
  void AjouteAuMoniteur(const std::string& message);
  void AgeChange(TLabeledEdit* champ);
  // The copy page's age fields and update note, enabled or not as the selected age radio wants.
  void ActiveChoixCopie(bool ages, bool miseAJour);
  // Disables what could change the task list or start a run, or gives it back.
  void Verrouille(bool pendantExecution);
  void Rafraichit();
  void FinExecution(const ResultatExecution& resultat);

  std::string dossierExe_;
  std::string dossierAppData_;
  std::string dossierUser_;

  SortieFenetre sortie_;
  HorlogeSysteme horloge_;
  EnvironnementExecution env_;
  std::thread travailleur_;
  QTimer* minuterie_;
  bool fermerApresExecution_ = false;
};

}  // namespace quernel

#endif  // QUERNEL_APP_CMD_H_
