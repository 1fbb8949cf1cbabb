#include "app/cmd.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "app/textes.h"
#include "platform/folder.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"
#include "runner/fichier_taches.h"
#include "tasks/ligne.h"
#include "tasks/nombre.h"
#include "textio/esd.h"

namespace quernel {
namespace {

constexpr int kIntervalleAffichageMs = 50;

QString Q(const std::string& texte) { return QString::fromStdString(texte); }
std::string S(const QString& texte) { return texte.toStdString(); }

QString Joins(const std::vector<std::string>& lignes) {
  QStringList liste;
  for (const std::string& ligne : lignes) liste << Q(ligne);
  return liste.join(QLatin1Char('\n'));
}

// A text pane. Read-only panes and the about pane take the button-face background.
QPlainTextEdit* NouveauMemo(QWidget* parent, const char* nom, bool lectureSeule, bool defilement,
                            bool fondBouton, const std::vector<std::string>& lignes = {}) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(nom));
  memo->setReadOnly(lectureSeule);
  memo->setVerticalScrollBarPolicy(defilement ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Tab moves to the next control, as in the fields.
  memo->setTabChangesFocus(true);
  if (lectureSeule) {
    // Read-only panes still take the keyboard focus, so that their text can be read and copied.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setFocusPolicy(Qt::StrongFocus);
  }
  if (fondBouton) {
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
  }
  if (!lignes.empty()) memo->setPlainText(Joins(lignes));
  return memo;
}

QLabel* NouveauLabel(QWidget* parent, const char* nom, const QString& legende) {
  auto* label = new QLabel(legende, parent);
  label->setObjectName(QLatin1String(nom));
  return label;
}

QPushButton* NouveauBouton(QWidget* parent, const char* nom, const QString& legende) {
  auto* bouton = new QPushButton(legende, parent);
  bouton->setObjectName(QLatin1String(nom));
  return bouton;
}

QCheckBox* NouvelleCase(QWidget* parent, const char* nom, const QString& legende, bool cochee) {
  auto* boite = new QCheckBox(legende, parent);
  boite->setObjectName(QLatin1String(nom));
  boite->setChecked(cochee);
  return boite;
}

QRadioButton* NouveauRadio(QWidget* parent, const char* nom, const QString& legende) {
  auto* radio = new QRadioButton(legende, parent);
  radio->setObjectName(QLatin1String(nom));
  return radio;
}

QGroupBox* NouveauGroupe(QWidget* parent, const char* nom, const QString& titre) {
  auto* groupe = new QGroupBox(titre, parent);
  groupe->setObjectName(QLatin1String(nom));
  return groupe;
}

// A button at its natural width, at the left of its row.
QHBoxLayout* RangeeBouton(QPushButton* bouton) {
  auto* rangee = new QHBoxLayout;
  rangee->addWidget(bouton);
  rangee->addStretch(1);
  return rangee;
}

// An age field: a few digits wide, its caption to its right.
void PlaceAge(QHBoxLayout* rangee, TLabeledEdit* champ) {
  champ->setMaximumWidth(champ->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  champ->setAlignment(Qt::AlignRight);
  rangee->addWidget(champ);
  rangee->addWidget(champ->EditLabel());
  rangee->addSpacing(12);
}

// The age sum of the builders, kept inside the signed 32-bit range: a value past it would wrap
// around to the opposite sign and select the opposite files.
std::int32_t Borne(std::int64_t minutes) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      minutes, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t SommeAges(const TLabeledEdit* jours, const TLabeledEdit* heures,
                       const TLabeledEdit* minutes) {
  return std::int64_t{jours->Tag} * 1440 + std::int64_t{heures->Tag} * 60 + minutes->Tag;
}

// True when every character takes the same width (some monospace fonts do not say they are).
bool ChassePrecise(const QFont& police) {
  const QFontMetrics mesure(police);
  return mesure.horizontalAdvance(QLatin1Char('i')) == mesure.horizontalAdvance(QLatin1Char('M'));
}

// The platform's fixed-pitch font; a platform without one (offscreen) gets any monospace family.
QFont PoliceFixe() {
  QFont police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!ChassePrecise(police)) {
    police.setFamily(QStringLiteral("monospace"));
    police.setStyleHint(QFont::Monospace);
    police.setFixedPitch(true);
  }
  return police;
}

}  // namespace

QIcon IconeApplication() {
  QIcon icone;
  for (int taille : {16, 32, 48, 64, 128, 256}) {
    icone.addFile(QStringLiteral(":/MAINICON/quernel-%1.png").arg(taille), QSize(taille, taille));
  }
  return icone;
}

TForm1::TForm1(const OptionsFenetre& options, QWidget* parent)
    : QWidget(parent),
      dossierExe_(platform::AppendPathDelim(options.dossierExe.empty() ? platform::ExecutableDir()
                                                                       : options.dossierExe)),
      minuterie_(new QTimer(this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quernel"));
  setWindowIcon(IconeApplication());
  setFont(PoliceFixe());
  resize(1219, 800);
  setMinimumSize(900, 600);
  move(23, 104);

  MontreErreur = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("Quernel"), message);
  };

  CreePages();
  Connecte();
  // The favourites list fills itself while the window is built, before FormCreate.
  RemplitFavoris();

  minuterie_->setInterval(kIntervalleAffichageMs);
  connect(minuterie_, &QTimer::timeout, this, &TForm1::Rafraichit);

  FormCreate();
}

TForm1::~TForm1() {
  // A run still going on uses the output list: it must end before the window goes. Its end is
  // never shown now, so the busy cursor is given back here.
  if (travailleur_.joinable()) {
    travailleur_.join();
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::CreePages() {
  auto* cadre = new QVBoxLayout(this);
  cadre->setContentsMargins(16, 16, 11, 16);
  Notebook1 = new QTabWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  // Ten captions in a fixed-pitch font: a slightly smaller size lets them all show at once.
  QFont petite = font();
  petite.setPointSizeF(petite.pointSizeF() * 0.85);
  Notebook1->tabBar()->setFont(petite);
  cadre->addWidget(Notebook1);

  struct DefPage {
    QWidget** page;
    const char* nom;
    const char* titre;
  };
  const DefPage pages[] = {
      {&Page5, "Page5", "Fichier"},
      {&Page1, "Page1", "Liste des tâches"},
      {&Page2, "Page2", "Exécute les tâches"},
      {&Page6, "Page6", "Crée/supprime un dossier"},
      {&Page4, "Page4", "Copie un dossier"},
      {&Page9, "Page9", "Supprime des fichiers"},
      {&Page8, "Page8", "Attributs de fichiers"},
      {&Page3, "Page3", "Commande externe"},
      {&Page10, "Page10", "Aide"},
      {&Page7, "Page7", "A propos"},
  };
  int numero = 0;
  for (const DefPage& def : pages) {
    *def.page = new QWidget;
    (*def.page)->setObjectName(QLatin1String(def.nom));
    Notebook1->addTab(*def.page, QString::fromUtf8(def.titre));
    // Alt+1 ... Alt+0 show the pages from the keyboard.
    const int touche = numero < 9 ? Qt::Key_1 + numero : Qt::Key_0;
    auto* raccourci = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(touche)), this);
    connect(raccourci, &QShortcut::activated, this, [this, numero] {
      Notebook1->setCurrentIndex(numero);
      // Focus goes to the page's first control that takes it from the keyboard.
      QWidget* page = Notebook1->currentWidget();
      for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
          w->setFocus(Qt::ShortcutFocusReason);
          break;
        }
      }
    });
    ++numero;
  }

  CreePageFichier();
  CreePageListeDesTaches();
  CreePageExecute();
  CreePageDossier();
  CreePageCopie();
  CreePageSupprime();
  CreePageAttributs();
  CreePageCommande();
  CreePagesTextes();
}

void TForm1::CreePageFichier() {
  QWidget* page = Page5;
  auto* colonne = new QVBoxLayout(page);

  GroupBox4 = NouveauGroupe(page, "GroupBox4",
                            QStringLiteral("Exécuter une ou plusieurs tâche(s) favorite(s)"));
  FileListBoxTachesFavorites = new QListWidget(GroupBox4);
  FileListBoxTachesFavorites->setObjectName(QStringLiteral("FileListBoxTachesFavorites"));
  FileListBoxTachesFavorites->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ButtonExecuteLaTacheFavorite = NouveauBouton(GroupBox4, "ButtonExecuteLaTacheFavorite",
                                               QStringLiteral("Exécute les tâches sélectionnées"));
  auto* favoris = new QVBoxLayout(GroupBox4);
  favoris->addWidget(FileListBoxTachesFavorites, 1);
  favoris->addLayout(RangeeBouton(ButtonExecuteLaTacheFavorite));

  GroupBox1 = NouveauGroupe(page, "GroupBox1", QStringLiteral("Fichier ouvrir"));
  Label2 = NouveauLabel(GroupBox1, "Label2", QStringLiteral("Nom du fichier"));
  EditNomDuFichierAOuvrir = new TFileNameEdit(QStringLiteral("EditNomDuFichierAOuvrir"),
                                              QStringLiteral("*.txt"), GroupBox1);
  Label2->setBuddy(EditNomDuFichierAOuvrir);
  ButtonFichierOuvrir =
      NouveauBouton(GroupBox1, "ButtonFichierOuvrir",
                    QStringLiteral("Ajouter le contenu du fichier à la \"Liste des tâches\""));
  auto* ouvrir = new QGridLayout(GroupBox1);
  ouvrir->addWidget(Label2, 0, 0);
  ouvrir->addWidget(EditNomDuFichierAOuvrir, 0, 1);
  ouvrir->addLayout(RangeeBouton(ButtonFichierOuvrir), 1, 0, 1, 2);
  ouvrir->setColumnStretch(1, 1);

  GroupBoxEnregistrerSous =
      NouveauGroupe(page, "GroupBoxEnregistrerSous", QStringLiteral("Enregistrer sous"));
  Label4 = NouveauLabel(GroupBoxEnregistrerSous, "Label4", QStringLiteral("Nom du dossier"));
  DirectoryEditEnregistrerSous =
      new TDirectoryEdit(QStringLiteral("DirectoryEditEnregistrerSous"), GroupBoxEnregistrerSous);
  Label4->setBuddy(DirectoryEditEnregistrerSous);
  LEditNomFichierDesTaches =
      new TLabeledEdit(QStringLiteral("LEditNomFichierDesTaches"),
                       QStringLiteral("Nom du fichier (sans extension)"), GroupBoxEnregistrerSous);
  ButtonEnregistrerSous = NouveauBouton(GroupBoxEnregistrerSous, "ButtonEnregistrerSous",
                                        QStringLiteral("Enregistrer la \"Liste des tâches\" sous"));
  auto* enregistrer = new QGridLayout(GroupBoxEnregistrerSous);
  enregistrer->addWidget(Label4, 0, 0);
  enregistrer->addWidget(DirectoryEditEnregistrerSous, 0, 1);
  enregistrer->addWidget(LEditNomFichierDesTaches->EditLabel(), 1, 0);
  enregistrer->addWidget(LEditNomFichierDesTaches, 1, 1);
  enregistrer->addLayout(RangeeBouton(ButtonEnregistrerSous), 2, 0, 1, 2);
  enregistrer->setColumnStretch(1, 1);

  MemoMoniteur = NouveauMemo(page, "MemoMoniteur", true, true, true, TexteMemoMoniteur());

  // Favourites at the left; loading and saving at the right; the status pane below.
  auto* haut = new QHBoxLayout;
  haut->addWidget(GroupBox4, 2);
  auto* fichiers = new QVBoxLayout;
  fichiers->addWidget(GroupBox1);
  fichiers->addWidget(GroupBoxEnregistrerSous);
  fichiers->addStretch(1);
  haut->addLayout(fichiers, 3);
  colonne->addLayout(haut, 3);
  colonne->addWidget(MemoMoniteur, 2);
}

void TForm1::CreePageListeDesTaches() {
  QWidget* page = Page1;
  MemoListeDesTaches = NouveauMemo(page, "MemoListeDesTaches", false, true, false);
  MemoAideListeDesTaches =
      NouveauMemo(page, "MemoAideListeDesTaches", true, false, true, TexteMemoAideListeDesTaches());
  // Without a scroll bar, the help pane is as tall as its text.
  MemoAideListeDesTaches->setMinimumHeight(MemoAideListeDesTaches->fontMetrics().lineSpacing() *
                                           15);
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(MemoListeDesTaches, 1);
  colonne->addWidget(MemoAideListeDesTaches);
}

void TForm1::CreePageExecute() {
  QWidget* page = Page2;
  ButtonExecuteLesTaches = NouveauBouton(page, "ButtonExecuteLesTaches",
                                         QStringLiteral("Exécute la \"Liste des tâches\""));
  MemoSortie = NouveauMemo(page, "MemoSortie", true, true, true);
  // The output of a long run is only appended to: no undo history to keep.
  MemoSortie->setUndoRedoEnabled(false);
  auto* colonne = new QVBoxLayout(page);
  colonne->addLayout(RangeeBouton(ButtonExecuteLesTaches));
  colonne->addWidget(MemoSortie, 1);
}

void TForm1::CreePageDossier() {
  QWidget* page = Page6;
  GroupBox3 = NouveauGroupe(page, "GroupBox3", QStringLiteral("Crée un nouveau dossier"));
  Label6 = NouveauLabel(GroupBox3, "Label6", QStringLiteral("Dossier existant"));
  DirectoryEditDossierPourNouveauDossier =
      new TDirectoryEdit(QStringLiteral("DirectoryEditDossierPourNouveauDossier"), GroupBox3);
  Label6->setBuddy(DirectoryEditDossierPourNouveauDossier);
  LEditDossierACreer = new TLabeledEdit(QStringLiteral("LEditDossierACreer"),
                                        QStringLiteral("Nom du dossier à créer"), GroupBox3);
  ButtonCreeNouveauDossier = NouveauBouton(
      GroupBox3, "ButtonCreeNouveauDossier",
      QStringLiteral("Ajoute la création du nouveau dossier à la \"Liste des tâches\""));
  auto* cree = new QGridLayout(GroupBox3);
  cree->addWidget(Label6, 0, 0);
  cree->addWidget(DirectoryEditDossierPourNouveauDossier, 0, 1);
  cree->addWidget(LEditDossierACreer->EditLabel(), 1, 0);
  cree->addWidget(LEditDossierACreer, 1, 1);
  cree->addLayout(RangeeBouton(ButtonCreeNouveauDossier), 2, 0, 1, 2);
  cree->setColumnStretch(1, 1);

  GroupBoxSupprimeUnDossier =
      NouveauGroupe(page, "GroupBoxSupprimeUnDossier", QStringLiteral("Supprime un dossier"));
  Label7 = NouveauLabel(GroupBoxSupprimeUnDossier, "Label7", QStringLiteral("Dossier à supprimer"));
  DirectoryEditDossierASupprimer = new TDirectoryEdit(
      QStringLiteral("DirectoryEditDossierASupprimer"), GroupBoxSupprimeUnDossier);
  Label7->setBuddy(DirectoryEditDossierASupprimer);
  CheckBoxOnlyChild = NouvelleCase(
      GroupBoxSupprimeUnDossier, "CheckBoxOnlyChild",
      QStringLiteral("Seulement vider le dossier (effacer le contenu sans supprimer le dossier)"),
      false);
  StaticText1 = NouveauLabel(
      GroupBoxSupprimeUnDossier, "StaticText1",
      QStringLiteral(
          "Si cette option n'est pas sélectionnée, le contenu et le dossier seront supprimés."));
  StaticText1->setContentsMargins(24, 0, 0, 0);
  ButtonSupprimerDossier =
      NouveauBouton(GroupBoxSupprimeUnDossier, "ButtonSupprimerDossier",
                    QStringLiteral("Ajoute la suppression du dossier à la \"Liste des tâches\""));
  auto* supprime = new QGridLayout(GroupBoxSupprimeUnDossier);
  supprime->addWidget(Label7, 0, 0);
  supprime->addWidget(DirectoryEditDossierASupprimer, 0, 1);
  supprime->addWidget(CheckBoxOnlyChild, 1, 0, 1, 2);
  supprime->addWidget(StaticText1, 2, 0, 1, 2);
  supprime->addLayout(RangeeBouton(ButtonSupprimerDossier), 3, 0, 1, 2);
  supprime->setColumnStretch(1, 1);

  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(GroupBox3);
  colonne->addSpacing(12);
  colonne->addWidget(GroupBoxSupprimeUnDossier);
  colonne->addStretch(1);
}

void TForm1::CreePageCopie() {
  QWidget* page = Page4;
  Label3 = NouveauLabel(page, "Label3", QStringLiteral("Dossier source"));
  DirectoryEditSource = new TDirectoryEdit(QStringLiteral("DirectoryEditSource"), page);
  Label3->setBuddy(DirectoryEditSource);
  CheckBoxInclureCopieSousDossiers =
      NouvelleCase(page, "CheckBoxInclureCopieSousDossiers",
                   QStringLiteral("Inclure la copie des sous-dossiers"), true);
  LEditCopieFiltre = new TLabeledEdit(QStringLiteral("LEditCopieFiltre"),
                                      QStringLiteral("Filtre de fichiers"), page);
  LEditCopieFiltre->setText(QStringLiteral("*"));

  GroupBox2 =
      NouveauGroupe(page, "GroupBox2", QStringLiteral("Sélection des fichiers selon leurs âges"));
  RadioGroup1 = NouveauGroupe(GroupBox2, "RadioGroup1", QString());
  RadioButtonCopieTousAges =
      NouveauRadio(RadioGroup1, "RadioButtonCopieTousAges", QStringLiteral("De tous âges"));
  RadioButtonCopieRecents =
      NouveauRadio(RadioGroup1, "RadioButtonCopieRecents", QStringLiteral("Plus récents que"));
  RadioButtonCopieAnciens =
      NouveauRadio(RadioGroup1, "RadioButtonCopieAnciens", QStringLiteral("Plus anciens que"));
  RadioButtonCopieMiseAJour =
      NouveauRadio(RadioGroup1, "RadioButtonCopieMiseAJour", QStringLiteral("Mise à jour"));
  RadioButtonCopieMiseAJour->setChecked(true);
  auto* radios = new QVBoxLayout(RadioGroup1);
  for (QRadioButton* radio : {RadioButtonCopieTousAges, RadioButtonCopieRecents,
                              RadioButtonCopieAnciens, RadioButtonCopieMiseAJour}) {
    radios->addWidget(radio);
  }
  LEditCopieJours =
      new TLabeledEdit(QStringLiteral("LEditCopieJours"), QStringLiteral("jours"), GroupBox2);
  LEditCopieHeures =
      new TLabeledEdit(QStringLiteral("LEditCopieHeures"), QStringLiteral("heures"), GroupBox2);
  LEditCopieMinutes =
      new TLabeledEdit(QStringLiteral("LEditCopieMinutes"), QStringLiteral("minutes"), GroupBox2);
  for (TLabeledEdit* age : {LEditCopieJours, LEditCopieHeures, LEditCopieMinutes}) {
    age->setEnabled(false);
  }
  LabelMiseAJour = NouveauLabel(
      GroupBox2, "LabelMiseAJour",
      QStringLiteral("Copie si le fichier de destination n'existe pas ou s'il est plus ancien que "
                     "le fichier source"));
  LabelMiseAJour->setWordWrap(true);
  auto* ages = new QHBoxLayout;
  PlaceAge(ages, LEditCopieJours);
  PlaceAge(ages, LEditCopieHeures);
  PlaceAge(ages, LEditCopieMinutes);
  ages->addStretch(1);
  auto* droite = new QVBoxLayout;
  droite->addLayout(ages);
  droite->addWidget(LabelMiseAJour);
  droite->addStretch(1);
  auto* groupe = new QHBoxLayout(GroupBox2);
  groupe->addWidget(RadioGroup1);
  groupe->addSpacing(12);
  groupe->addLayout(droite, 1);

  Label9 =
      NouveauLabel(page, "Label9", QStringLiteral("La copie conserve l'horodatage des fichiers"));
  Label1 = NouveauLabel(page, "Label1", QStringLiteral("Dossier de destination"));
  DirectoryEditDest = new TDirectoryEdit(QStringLiteral("DirectoryEditDest"), page);
  Label1->setBuddy(DirectoryEditDest);
  CheckBoxDossierDateHeure =
      NouvelleCase(page, "CheckBoxDossierDateHeure",
                   QStringLiteral("Créer un dossier \"date-heure\" dans la destination"), false);
  LEditSousDossierDansDateHeure = new TLabeledEdit(
      QStringLiteral("LEditSousDossierDansDateHeure"),
      QStringLiteral("Dans le dossier \"date-heure\", créer un sous-dossier de destination"), page);
  LEditSousDossierDansDateHeure->setEnabled(false);
  LabelSousDossierDeDateHeure = NouveauLabel(
      page, "LabelSousDossierDeDateHeure",
      QStringLiteral("(un champ vide signifie \"ne pas créer de sous-dossier de destination\")"));
  LabelSousDossierDeDateHeure->setEnabled(false);
  ButtonCopieDossier =
      NouveauBouton(page, "ButtonCopieDossier",
                    QStringLiteral("Ajoute la copie du dossier à la \"Liste des tâches\""));
  MemoAideCopieDossier =
      NouveauMemo(page, "MemoAideCopieDossier", true, true, true, TexteMemoAideCopieDossier());

  auto* grille = new QGridLayout;
  grille->addWidget(Label3, 0, 0);
  grille->addWidget(DirectoryEditSource, 0, 1, 1, 2);
  grille->addWidget(CheckBoxInclureCopieSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditCopieFiltre->EditLabel(), 2, 0);
  grille->addWidget(LEditCopieFiltre, 2, 1);
  grille->addWidget(GroupBox2, 3, 0, 1, 3);
  grille->addWidget(Label9, 4, 0, 1, 3);
  grille->addWidget(Label1, 5, 0);
  grille->addWidget(DirectoryEditDest, 5, 1, 1, 2);
  grille->addWidget(CheckBoxDossierDateHeure, 6, 1, 1, 2);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);
  auto* dateHeure = new QHBoxLayout;
  dateHeure->addWidget(LEditSousDossierDansDateHeure->EditLabel());
  dateHeure->addWidget(LEditSousDossierDansDateHeure, 1);
  dateHeure->addWidget(LabelSousDossierDeDateHeure);

  auto* colonne = new QVBoxLayout(page);
  colonne->addLayout(grille);
  colonne->addLayout(dateHeure);
  colonne->addLayout(RangeeBouton(ButtonCopieDossier));
  colonne->addWidget(MemoAideCopieDossier, 1);
}

void TForm1::CreePageSupprime() {
  QWidget* page = Page9;
  GroupBoxSupprimeFichiers = NouveauGroupe(page, "GroupBoxSupprimeFichiers",
                                           QStringLiteral("Supprime les fichiers désignés"));
  QWidget* g = GroupBoxSupprimeFichiers;
  Label10 = NouveauLabel(g, "Label10", QStringLiteral("Dossier qui contient les fichiers"));
  DirectoryEditFichiersASupprimer =
      new TDirectoryEdit(QStringLiteral("DirectoryEditFichiersASupprimer"), g);
  Label10->setBuddy(DirectoryEditFichiersASupprimer);
  CheckBoxSupprimeFichiersSousDossiers =
      NouvelleCase(g, "CheckBoxSupprimeFichiersSousDossiers",
                   QStringLiteral("Inclure les sous-dossiers"), false);
  LEditFiltreFichiersASupprimer = new TLabeledEdit(QStringLiteral("LEditFiltreFichiersASupprimer"),
                                                   QStringLiteral("Filtre de fichiers"), g);
  LEditFiltreFichiersASupprimer->setText(QStringLiteral("*"));

  GroupBoxSupprimeFichiersAges = NouveauGroupe(
      g, "GroupBoxSupprimeFichiersAges", QStringLiteral("Sélection des fichiers selon leurs âges"));
  RadioGroupSupprimeFichiersAges =
      NouveauGroupe(GroupBoxSupprimeFichiersAges, "RadioGroupSupprimeFichiersAges", QString());
  RadioButtonSupprimeFichiersTousAges =
      NouveauRadio(RadioGroupSupprimeFichiersAges, "RadioButtonSupprimeFichiersTousAges",
                   QStringLiteral("De tous âges"));
  RadioButtonSupprimeFichiersRecents =
      NouveauRadio(RadioGroupSupprimeFichiersAges, "RadioButtonSupprimeFichiersRecents",
                   QStringLiteral("Plus récents que"));
  RadioButtonSupprimeFichiersAnciens =
      NouveauRadio(RadioGroupSupprimeFichiersAges, "RadioButtonSupprimeFichiersAnciens",
                   QStringLiteral("Plus anciens que"));
  RadioButtonSupprimeFichiersTousAges->setChecked(true);
  auto* radios = new QVBoxLayout(RadioGroupSupprimeFichiersAges);
  for (QRadioButton* radio :
       {RadioButtonSupprimeFichiersTousAges, RadioButtonSupprimeFichiersRecents,
        RadioButtonSupprimeFichiersAnciens}) {
    radios->addWidget(radio);
  }
  LEditSupprimeJours = new TLabeledEdit(QStringLiteral("LEditSupprimeJours"),
                                        QStringLiteral("jours"), GroupBoxSupprimeFichiersAges);
  LEditSupprimeHeures = new TLabeledEdit(QStringLiteral("LEditSupprimeHeures"),
                                         QStringLiteral("heures"), GroupBoxSupprimeFichiersAges);
  LEditSupprimeMinutes = new TLabeledEdit(QStringLiteral("LEditSupprimeMinutes"),
                                          QStringLiteral("minutes"), GroupBoxSupprimeFichiersAges);
  auto* ages = new QHBoxLayout;
  for (TLabeledEdit* age : {LEditSupprimeJours, LEditSupprimeHeures, LEditSupprimeMinutes}) {
    age->setEnabled(false);
    PlaceAge(ages, age);
  }
  ages->addStretch(1);
  auto* droite = new QVBoxLayout;
  droite->addLayout(ages);
  droite->addStretch(1);
  auto* groupeAges = new QHBoxLayout(GroupBoxSupprimeFichiersAges);
  groupeAges->addWidget(RadioGroupSupprimeFichiersAges);
  groupeAges->addSpacing(12);
  groupeAges->addLayout(droite, 1);

  ButtonAjouteSupprimeDesFichiers =
      NouveauBouton(g, "ButtonAjouteSupprimeDesFichiers",
                    QStringLiteral("Ajoute la suppression de fichiers à la \"Liste des tâches\""));
  auto* grille = new QGridLayout(g);
  grille->addWidget(Label10, 0, 0);
  grille->addWidget(DirectoryEditFichiersASupprimer, 0, 1, 1, 2);
  grille->addWidget(CheckBoxSupprimeFichiersSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditFiltreFichiersASupprimer->EditLabel(), 2, 0);
  grille->addWidget(LEditFiltreFichiersASupprimer, 2, 1);
  grille->addWidget(GroupBoxSupprimeFichiersAges, 3, 0, 1, 3);
  grille->addLayout(RangeeBouton(ButtonAjouteSupprimeDesFichiers), 4, 0, 1, 3);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);

  MemoSupprimeAide =
      NouveauMemo(page, "MemoSupprimeAide", true, true, true, TexteMemoSupprimeAide());
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(GroupBoxSupprimeFichiers);
  colonne->addWidget(MemoSupprimeAide, 1);
}

void TForm1::CreePageAttributs() {
  QWidget* page = Page8;
  GroupBoxAttributReadOnly =
      NouveauGroupe(page, "GroupBoxAttributReadOnly",
                    QStringLiteral("Enlève l'attribut \"ReadOnly\" des fichiers désignés"));
  QWidget* g = GroupBoxAttributReadOnly;
  Label8 = NouveauLabel(g, "Label8", QStringLiteral("Nom du dossier"));
  DirectoryEditEnleveAttributReadOnly =
      new TDirectoryEdit(QStringLiteral("DirectoryEditEnleveAttributReadOnly"), g);
  Label8->setBuddy(DirectoryEditEnleveAttributReadOnly);
  CheckBoxOteReadOnlyDansSousDossiers = NouvelleCase(
      g, "CheckBoxOteReadOnlyDansSousDossiers", QStringLiteral("Inclure les sous-dossiers"), true);
  LEditFiltreAttributs = new TLabeledEdit(QStringLiteral("LEditFiltreAttributs"),
                                          QStringLiteral("Filtre de fichiers"), g);
  LEditFiltreAttributs->setText(QStringLiteral("*"));
  ButtonEnleveAttributReadOnly = NouveauBouton(
      g, "ButtonEnleveAttributReadOnly",
      QStringLiteral("Ajoute l'enlèvement de l'attribut \"ReadOnly\" à la \"Liste des tâches\""));
  auto* grille = new QGridLayout(g);
  grille->addWidget(Label8, 0, 0);
  grille->addWidget(DirectoryEditEnleveAttributReadOnly, 0, 1, 1, 2);
  grille->addWidget(CheckBoxOteReadOnlyDansSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditFiltreAttributs->EditLabel(), 2, 0);
  grille->addWidget(LEditFiltreAttributs, 2, 1);
  grille->addLayout(RangeeBouton(ButtonEnleveAttributReadOnly), 3, 0, 1, 3);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);

  MemoAttributs = NouveauMemo(page, "MemoAttributs", true, true, true, TexteMemoAttributs());
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(GroupBoxAttributReadOnly);
  colonne->addWidget(MemoAttributs, 1);
}

void TForm1::CreePageCommande() {
  QWidget* page = Page3;
  Label5 =
      NouveauLabel(page, "Label5", QStringLiteral("Chemin vers le fichier de la commande externe"));
  FileNameEditCheminProgrammeExterne =
      new TFileNameEdit(QStringLiteral("FileNameEditCheminProgrammeExterne"), QString(), page);
  Label5->setBuddy(FileNameEditCheminProgrammeExterne);
  LEditParametresDuProgrammeExt =
      new TLabeledEdit(QStringLiteral("LEditParametresDuProgrammeExt"),
                       QStringLiteral("Paramètres à passer au programme externe"), page);
  ButtonCommandeExterne =
      NouveauBouton(page, "ButtonCommandeExterne",
                    QStringLiteral("Ajouter la commande externe à la \"Liste des tâches\""));
  MemoCommandeExterne =
      NouveauMemo(page, "MemoCommandeExterne", true, false, true, TexteMemoCommandeExterne());
  MemoCommandeExterne->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(Label5);
  colonne->addWidget(FileNameEditCheminProgrammeExterne);
  colonne->addSpacing(8);
  // This one caption stands above its edit.
  colonne->addWidget(LEditParametresDuProgrammeExt->EditLabel());
  colonne->addWidget(LEditParametresDuProgrammeExt);
  colonne->addSpacing(8);
  colonne->addLayout(RangeeBouton(ButtonCommandeExterne));
  colonne->addSpacing(8);
  colonne->addWidget(MemoCommandeExterne, 1);
}

void TForm1::CreePagesTextes() {
  MemoAide = NouveauMemo(Page10, "MemoAide", true, false, true, TexteMemoAide());
  auto* aide = new QVBoxLayout(Page10);
  aide->addWidget(MemoAide);
  MemoAPropos = NouveauMemo(Page7, "MemoAPropos", false, true, true, TexteMemoAPropos());
  auto* aPropos = new QVBoxLayout(Page7);
  aPropos->addWidget(MemoAPropos);
}

void TForm1::Connecte() {
  connect(ButtonExecuteLaTacheFavorite, &QPushButton::clicked, this,
          &TForm1::ButtonExecuteLaTacheFavoriteClick);
  connect(ButtonFichierOuvrir, &QPushButton::clicked, this, &TForm1::ButtonFichierOuvrirClick);
  connect(ButtonEnregistrerSous, &QPushButton::clicked, this, &TForm1::ButtonEnregistrerSousClick);
  connect(ButtonExecuteLesTaches, &QPushButton::clicked, this,
          &TForm1::ButtonExecuteLesTachesClick);
  connect(ButtonCreeNouveauDossier, &QPushButton::clicked, this,
          &TForm1::ButtonCreeNouveauDossierClick);
  connect(ButtonSupprimerDossier, &QPushButton::clicked, this,
          &TForm1::ButtonSupprimerDossierClick);
  connect(ButtonCopieDossier, &QPushButton::clicked, this, &TForm1::ButtonCopieDossierClick);
  connect(ButtonAjouteSupprimeDesFichiers, &QPushButton::clicked, this,
          &TForm1::ButtonAjouteSupprimeDesFichiersClick);
  connect(ButtonEnleveAttributReadOnly, &QPushButton::clicked, this,
          &TForm1::ButtonEnleveAttributReadOnlyClick);
  connect(ButtonCommandeExterne, &QPushButton::clicked, this, &TForm1::ButtonCommandeExterneClick);

  connect(RadioButtonCopieTousAges, &QRadioButton::toggled, this,
          &TForm1::RadioButtonCopieTousAgesChange);
  connect(RadioButtonCopieRecents, &QRadioButton::toggled, this,
          &TForm1::RadioButtonCopieRecentsChange);
  connect(RadioButtonCopieAnciens, &QRadioButton::toggled, this,
          &TForm1::RadioButtonCopieAnciensChange);
  connect(RadioButtonCopieMiseAJour, &QRadioButton::toggled, this,
          &TForm1::RadioButtonCopieMiseAJourChange);
  connect(RadioButtonSupprimeFichiersTousAges, &QRadioButton::toggled, this,
          &TForm1::RadioButtonSupprimeFichiersTousAgesChange);
  connect(CheckBoxDossierDateHeure, &QCheckBox::toggled, this,
          &TForm1::CheckBoxDossierDateHeureChange);

  connect(LEditCopieJours, &QLineEdit::textChanged, this, &TForm1::LEditCopieJoursChange);
  connect(LEditCopieHeures, &QLineEdit::textChanged, this, &TForm1::LEditCopieHeuresChange);
  connect(LEditCopieMinutes, &QLineEdit::textChanged, this, &TForm1::LEditCopieMinutesChange);
  connect(LEditSupprimeJours, &QLineEdit::textChanged, this, &TForm1::LEditSupprimeJoursChange);
  connect(LEditSupprimeHeures, &QLineEdit::textChanged, this, &TForm1::LEditSupprimeHeuresChange);
  connect(LEditSupprimeMinutes, &QLineEdit::textChanged, this, &TForm1::LEditSupprimeMinutesChange);
}

void TForm1::RemplitFavoris() {
  const platform::Folder lecture = platform::Folder::Open(DossierFavorites(dossierExe_));
  std::vector<platform::DirEntry> entrees;
  // A listing that broke off shows what it read.
  if (!lecture.Read(entrees) && entrees.empty()) return;
  QStringList noms;
  for (const platform::DirEntry& entree : entrees) {
    // Hidden files (a leading dot on POSIX) and folders are not task files; a link counts by
    // what it leads to.
    if (entree.name.empty() || entree.name[0] == '.') continue;
    if (entree.type == platform::EntryType::Link
            ? !lecture.Stat(entree.name, true).isRegular
            : entree.type != platform::EntryType::File) {
      continue;
    }
    noms << Q(entree.name);
  }
  std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
    const int ordre = QString::compare(a, b, Qt::CaseInsensitive);
    return ordre != 0 ? ordre < 0 : a < b;
  });
  FileListBoxTachesFavorites->addItems(noms);
}

void TForm1::FormCreate() {
  MontrePage(QStringLiteral("Fichier"));

  // The working folders; a failure shows later, when a save or a favourite needs them.
  CreeDossiersDeTravail(dossierExe_);
  DirectoryEditEnregistrerSous->RootDir = DossierTaches(dossierExe_);

  dossierAppData_ = DossierAppDataParDefaut();  // created there when missing

  // USERPROFILE names the profile folder on Windows; elsewhere HOME does.
  dossierUser_ = platform::GetEnv("USERPROFILE");
  if (dossierUser_.empty()) dossierUser_ = platform::GetEnv("HOME");

  for (TDirectoryEdit* champ :
       {DirectoryEditSource, DirectoryEditDest, DirectoryEditDossierPourNouveauDossier,
        DirectoryEditDossierASupprimer, DirectoryEditEnleveAttributReadOnly,
        DirectoryEditFichiersASupprimer}) {
    champ->RootDir = dossierUser_;
  }
}

void TForm1::MontrePage(const QString& titre) {
  for (int i = 0; i < Notebook1->count(); ++i) {
    if (Notebook1->tabText(i) == titre) {
      Notebook1->setCurrentIndex(i);
      return;
    }
  }
}

std::vector<std::string> TForm1::LignesDesTaches() const {
  std::vector<std::string> lignes;
  // The raw text: the plain-text view would turn a non-breaking space into a blank, and a name
  // holding one would then be another name. Only the line breaks are taken as they stand there.
  QString texte = MemoListeDesTaches->document()->toRawText();
  texte.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  texte.replace(QChar::LineSeparator, QLatin1Char('\n'));
  if (texte.isEmpty()) return lignes;
  const QStringList pieces = texte.split(QLatin1Char('\n'));
  // A final line break ends the last line; it starts no further one.
  const qsizetype n = texte.endsWith(QLatin1Char('\n')) ? pieces.size() - 1 : pieces.size();
  lignes.reserve(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) lignes.push_back(S(pieces[i]));
  return lignes;
}

void TForm1::AjouteTache(const std::string& ligne) {
  QTextDocument* document = MemoListeDesTaches->document();
  QTextCursor curseur(document);
  curseur.movePosition(QTextCursor::End);
  // Each line of the list ends with a line break, so that an empty last line stays a line; a
  // last line the user typed without one gets it first.
  QString ajout;
  if (!document->lastBlock().text().isEmpty()) ajout += QLatin1Char('\n');
  ajout += Q(ligne);
  ajout += QLatin1Char('\n');
  curseur.insertText(ajout);
}

void TForm1::AjouteAuMoniteur(const std::string& message) {
  MemoMoniteur->appendPlainText(Q(message));
}

// Task files and favourites.

void TForm1::FichierOuvrir() {
  const std::string nom = S(EditNomDuFichierAOuvrir->FileName());
  std::vector<std::string> lignes;
  const LectureTaches lecture = LisFichierDeTaches(nom, lignes);
  // One insertion for the whole file: a long task file loads at once. A file that could not be
  // opened gives no line, and the task list stays as it was.
  if (!lignes.empty()) {
    std::string bloc;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      if (i > 0) bloc += '\n';
      bloc += lignes[i];
    }
    AjouteTache(bloc);
  }
  AjouteAuMoniteur(MessageLecture(lecture, nom));
}

void TForm1::ButtonFichierOuvrirClick() { FichierOuvrir(); }

void TForm1::ButtonEnregistrerSousClick() {
  const std::string dossier = platform::AppendPathDelim(S(DirectoryEditEnregistrerSous->text()));
  const std::string fichier = S(LEditNomFichierDesTaches->text());
  for (const std::string& ligne : LignesDesTaches()) Ecris1(ligne);
  if (FermeEcrit1(dossier + fichier + ".txt")) {
    AjouteAuMoniteur("Le fichier \"" + dossier + fichier + ".txt\" a été enregistré.");
  } else {
    AjouteAuMoniteur("Erreur à l'écriture du fichier \"" + dossier + fichier + ".txt\".");
  }
}

void TForm1::ButtonExecuteLaTacheFavoriteClick() {
  if (EnCours()) return;
  MemoListeDesTaches->clear();
  const std::string favorites = platform::AppendPathDelim(DossierFavorites(dossierExe_));
  // The displayed order decides, not the order of the clicks.
  for (int i = 0; i < FileListBoxTachesFavorites->count(); ++i) {
    QListWidgetItem* entree = FileListBoxTachesFavorites->item(i);
    if (!entree->isSelected()) continue;
    EditNomDuFichierAOuvrir->setText(Q(favorites + S(entree->text())));
    FichierOuvrir();
  }
  MontrePage(QStringLiteral("Exécute les tâches"));
  ExecuteLesTaches();
}

// The run.

void TForm1::ButtonExecuteLesTachesClick() { ExecuteLesTaches(); }

void TForm1::ExecuteLesTaches() {
  if (EnCours()) return;
  std::vector<std::string> taches = LignesDesTaches();
  env_.sortie = &sortie_;
  env_.horloge = &horloge_;
  env_.dossierAppData = dossierAppData_;
  Verrouille(true);
  // The worker only fills the output list; the pane catches up on every tick.
  minuterie_->start();
  travailleur_ = std::thread([this, taches = std::move(taches)] {
    ResultatExecution resultat;
    try {
      resultat = ::quernel::ExecuteLesTaches(taches, env_);
    } catch (...) {
      // The runner answers its errors; anything else must not take the process down.
      resultat.interrompue = true;
      resultat.toutesReussies = false;
      resultat.erreur = "Erreur inattendue pendant l'exécution des tâches.";
      VideCanal2();  // what the report holds must not leak into the next run's
    }
    QMetaObject::invokeMethod(
        this, [this, resultat] { FinExecution(resultat); }, Qt::QueuedConnection);
  });
}

void TForm1::Rafraichit() { sortie_.Transfere(MemoSortie); }

void TForm1::FinExecution(const ResultatExecution& resultat) {
  if (travailleur_.joinable()) travailleur_.join();
  minuterie_->stop();
  // Every line of the run is in the pane before anything else is shown.
  Rafraichit();
  Verrouille(false);
  if (resultat.interrompue) MontreErreur(Q(resultat.erreur));
  if (fermerApresExecution_) close();
}

void TForm1::Verrouille(bool pendantExecution) {
  for (QWidget* page : {Page5, Page6, Page4, Page9, Page8, Page3}) {
    page->setEnabled(!pendantExecution);
  }
  ButtonExecuteLesTaches->setEnabled(!pendantExecution);
  MemoListeDesTaches->setReadOnly(pendantExecution);
  if (pendantExecution) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A run is not broken off in the middle of a file: the window closes when it ends.
  if (EnCours()) {
    fermerApresExecution_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Builders.

namespace {

// The keyword and separator a task line of `genre` starts with.
std::string Prefixe(GenreTache genre) { return std::string(PrefixeDe(genre)); }

}  // namespace

void TForm1::ButtonCreeNouveauDossierClick() {
  AjouteTache(Prefixe(GenreTache::CreateDirUTF8) +
              platform::AppendPathDelim(S(DirectoryEditDossierPourNouveauDossier->text())) +
              S(LEditDossierACreer->text()));
}

void TForm1::ButtonSupprimerDossierClick() {
  std::string ligne =
      Prefixe(GenreTache::DeleteDirectory) + S(DirectoryEditDossierASupprimer->text()) + SepPrg;
  if (CheckBoxOnlyChild->isChecked()) ligne += ViderSeulement;
  AjouteTache(ligne);
}

void TForm1::ButtonCopieDossierClick() {
  std::string ligne = Prefixe(GenreTache::CopieDossier) + S(DirectoryEditSource->text()) + SepPrg;
  if (CheckBoxInclureCopieSousDossiers->isChecked()) ligne += InclureSousDossiers;
  ligne += SepPrg + S(LEditCopieFiltre->text()) + SepPrg;
  const std::int64_t somme = SommeAges(LEditCopieJours, LEditCopieHeures, LEditCopieMinutes);
  if (RadioButtonCopieTousAges->isChecked()) {
    ligne += TousAges;
  } else if (RadioButtonCopieRecents->isChecked()) {
    ligne += LongIntToStr(Borne(somme));
  } else if (RadioButtonCopieAnciens->isChecked()) {
    ligne += LongIntToStr(Borne(-somme));
  } else if (RadioButtonCopieMiseAJour->isChecked()) {
    ligne += MiseAJour;
  }
  ligne += SepPrg + S(DirectoryEditDest->text()) + SepPrg;
  if (CheckBoxDossierDateHeure->isChecked()) {
    ligne += CreerDossierDateHeure;
    const std::string sousDossier = S(LEditSousDossierDansDateHeure->text());
    if (!sousDossier.empty()) ligne += platform::kPathDelim + sousDossier;
  }
  AjouteTache(ligne);
}

void TForm1::ButtonAjouteSupprimeDesFichiersClick() {
  std::string ligne =
      Prefixe(GenreTache::SupprimeFichiers) + S(DirectoryEditFichiersASupprimer->text()) + SepPrg;
  if (CheckBoxSupprimeFichiersSousDossiers->isChecked()) ligne += InclureSousDossiers;
  ligne += SepPrg + S(LEditFiltreFichiersASupprimer->text()) + SepPrg;
  const std::int64_t somme =
      SommeAges(LEditSupprimeJours, LEditSupprimeHeures, LEditSupprimeMinutes);
  if (RadioButtonSupprimeFichiersTousAges->isChecked()) {
    ligne += TousAges;
  } else if (RadioButtonSupprimeFichiersRecents->isChecked()) {
    ligne += LongIntToStr(Borne(somme));
  } else if (RadioButtonSupprimeFichiersAnciens->isChecked()) {
    ligne += LongIntToStr(Borne(-somme));
  }
  AjouteTache(ligne);
}

void TForm1::ButtonEnleveAttributReadOnlyClick() {
  std::string ligne =
      Prefixe(GenreTache::OteAttributs) + S(DirectoryEditEnleveAttributReadOnly->text()) + SepPrg;
  if (CheckBoxOteReadOnlyDansSousDossiers->isChecked()) ligne += InclureSousDossiers;
  ligne += SepPrg + S(LEditFiltreAttributs->text());
  AjouteTache(ligne);
}

void TForm1::ButtonCommandeExterneClick() {
  AjouteTache(Prefixe(GenreTache::Exec) + S(FileNameEditCheminProgrammeExterne->FileName()) +
              SepPrg + S(LEditParametresDuProgrammeExt->text()));
}

// Enabling: each copy radio acts when it becomes selected only.

void TForm1::ActiveChoixCopie(bool ages, bool miseAJour) {
  for (TLabeledEdit* age : {LEditCopieJours, LEditCopieHeures, LEditCopieMinutes}) {
    age->setEnabled(ages);
  }
  LabelMiseAJour->setEnabled(miseAJour);
}

void TForm1::RadioButtonCopieTousAgesChange() {
  if (RadioButtonCopieTousAges->isChecked()) ActiveChoixCopie(false, false);
}

void TForm1::RadioButtonCopieRecentsChange() {
  if (RadioButtonCopieRecents->isChecked()) ActiveChoixCopie(true, false);
}

void TForm1::RadioButtonCopieAnciensChange() {
  if (RadioButtonCopieAnciens->isChecked()) ActiveChoixCopie(true, false);
}

void TForm1::RadioButtonCopieMiseAJourChange() {
  if (RadioButtonCopieMiseAJour->isChecked()) ActiveChoixCopie(false, true);
}

void TForm1::RadioButtonSupprimeFichiersTousAgesChange() {
  const bool tousAges = RadioButtonSupprimeFichiersTousAges->isChecked();
  for (TLabeledEdit* age : {LEditSupprimeJours, LEditSupprimeHeures, LEditSupprimeMinutes}) {
    age->setEnabled(!tousAges);
  }
}

void TForm1::CheckBoxDossierDateHeureChange() {
  const bool coche = CheckBoxDossierDateHeure->isChecked();
  LEditSousDossierDansDateHeure->setEnabled(coche);
  LabelSousDossierDeDateHeure->setEnabled(coche);
}

// Age fields: the whole number of the text, or an emptied field.

void TForm1::AgeChange(TLabeledEdit* champ) {
  std::int32_t valeur = 0;
  if (LitEntier(S(champ->text()), valeur)) {
    champ->Tag = valeur;
    return;
  }
  champ->Tag = 0;
  // Emptying is itself a change: the handler comes back once, finds nothing and leaves it empty.
  if (!champ->text().isEmpty()) champ->setText(QString());
}

void TForm1::LEditCopieJoursChange() { AgeChange(LEditCopieJours); }
void TForm1::LEditCopieHeuresChange() { AgeChange(LEditCopieHeures); }
void TForm1::LEditCopieMinutesChange() { AgeChange(LEditCopieMinutes); }
void TForm1::LEditSupprimeJoursChange() { AgeChange(LEditSupprimeJours); }
void TForm1::LEditSupprimeHeuresChange() { AgeChange(LEditSupprimeHeures); }
void TForm1::LEditSupprimeMinutesChange() { AgeChange(LEditSupprimeMinutes); }

}  // namespace quernel
