// The ten pages of the window, in their order, with every control, caption and initial state.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/champs.h"
#include "app/interne/creation.h"
#include "app/interne/fenetre.h"
#include "app/selection_age.h"
#include "app/textes.h"

namespace quernel {
namespace {

// Ten captions on one row of a window 1024 pixels wide: less room on each side of a caption than
// the style gives.
class StyleOnglets : public QProxyStyle {
 public:
  // Halves the horizontal room the base style puts on each side of a tab caption, and passes every
  // other metric through unchanged: a style value of 12 becomes 6, and an odd one rounds down, 9
  // giving 4.
  int pixelMetric(PixelMetric metrique, const QStyleOption* option,
                  const QWidget* widget) const override {
    const int valeur = QProxyStyle::pixelMetric(metrique, option, widget);
    return metrique == PM_TabBarTabHSpace ? valeur / 2 : valeur;
  }
};

// The narrowest client area the captions must fit in: a 1024-pixel screen less the window's frame.
constexpr int kLargeurEcranEtroit = 1024 - 8;

// Tightens the captions' letters, as little as needed, until the ten fit in the tab bar of a
// window on a 1024-pixel screen (`marges`: the window's margins around the page control). The
// letters stay whole; only the room between them shrinks, down to a floor past which shortened
// captions read better.
void Resserre(QTabBar* onglets, const QMargins& marges) {
  // The width the tab bar may take. With the margins of 16 and 11 pixels that CreePages sets, it
  // is 1016 - 16 - 11 = 989 pixels.
  const int largeur = kLargeurEcranEtroit - marges.left() - marges.right();
  QFont police = onglets->font();
  // Tries 100, 98, … 84 percent, nine steps in all, and stops at the first that fits. If even 84
  // does not fit, the font keeps 84 percent and the elide mode set in CreePages shortens the
  // captions.
  for (int espacement = 100; espacement >= 84; espacement -= 2) {
    police.setLetterSpacing(QFont::PercentageSpacing, espacement);
    onglets->setFont(police);
    // The bar is measured again after each setFont, so every step compares its preferred width
    // under the new spacing.
    if (onglets->sizeHint().width() <= largeur) return;
  }
}

}  // namespace

// Creates the page control and its ten empty pages first, then lets each CreePage… method fill its
// page. Those methods use the Page pointers the loop assigns, so they must run after it.
void TForm1::Controles::CreePages(QWidget* fenetre) {
  auto* cadre = new QVBoxLayout(fenetre);
  // Resserre reads these margins back through contentsMargins, so changing the left or right one
  // changes the width the captions are fitted to.
  cadre->setContentsMargins(16, 16, 11, 16);
  Notebook1 = new QTabWidget(fenetre);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  // Ten captions in a fixed-pitch font: a slightly smaller size and narrower margins let them all
  // show at once on a 1024-pixel screen. Narrower still, each caption is shortened rather than
  // hidden behind scroll arrows: every page stays one click away.
  QFont petite = fenetre->font();
  // 85 percent of the window's point size: a 10-point font gives 8.5 points for the captions only.
  petite.setPointSizeF(petite.pointSizeF() * 0.85);
  QTabBar* onglets = Notebook1->tabBar();
  onglets->setFont(petite);
  auto* style = new StyleOnglets;
  // The tab bar becomes the style's parent so that the style is deleted with it; setStyle does not
  // take ownership.
  style->setParent(onglets);
  onglets->setStyle(style);
  // With no scroll buttons, a caption that does not fit is elided at its right end instead of
  // being moved out of view.
  Notebook1->setUsesScrollButtons(false);
  Notebook1->setElideMode(Qt::ElideRight);
  cadre->addWidget(Notebook1);

  // One entry per tab: the member pointer to fill, the object name and the caption. The array's
  // order is the tab order, and so the shortcut order, whatever the PageN numbers say.
  struct DefPage {
    QWidget** page;
    const char* nom;
    const char* titre;
  };
  // Fichier is tab 0 and Alt+1; A propos is tab 9 and Alt+0.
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
  // The index of the tab being added. Each shortcut's lambda keeps its own copy of this value.
  int numero = 0;
  for (const DefPage& def : pages) {
    *def.page = new QWidget;
    (*def.page)->setObjectName(QLatin1String(def.nom));
    // addTab puts the page in the tab widget, so the page is deleted along with it.
    Notebook1->addTab(*def.page, QString::fromUtf8(def.titre));
    // Alt+1 ... Alt+0 show the pages from the keyboard.
    const int touche = numero < 9 ? Qt::Key_1 + numero : Qt::Key_0;
    // The shortcut belongs to the window, so it acts whichever page is showing.
    auto* raccourci = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(touche)), fenetre);
    // The lambda takes this pointer and numero by value, so it relies neither on the Controles
    // object nor on numero's later increments.
    QTabWidget* notebook = Notebook1;
    // With the window as the connection's context, the connection ends when the window is
    // destroyed.
    QObject::connect(raccourci, &QShortcut::activated, fenetre, [notebook, numero] {
      notebook->setCurrentIndex(numero);
      // Focus goes to the page's first control that takes it from the keyboard.
      QWidget* page = notebook->currentWidget();
      // Goes once around the focus chain, starting just after the page and stopping when it comes
      // back to it. If no widget qualifies, the focus stays where it was.
      for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        // isAncestorOf skips widgets of other pages. Disabled controls, and controls that take
        // focus only by click, are passed over; StrongFocus includes the TabFocus bit.
        if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
          w->setFocus(Qt::ShortcutFocusReason);
          break;
        }
      }
    });
    ++numero;
  }
  // Runs after all ten tabs are added, because the fit is measured on the whole bar.
  Resserre(onglets, cadre->contentsMargins());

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

void TForm1::Controles::CreePageFichier() {
  // Page5 is the first tab, "Fichier".
  QWidget* page = Page5;
  auto* colonne = new QVBoxLayout(page);

  QGroupBox* groupBox4 = NouveauGroupe(
      page, "GroupBox4", QStringLiteral("Exécuter une ou plusieurs tâche(s) favorite(s)"));
  FileListBoxTachesFavorites = new QListWidget(groupBox4);
  FileListBoxTachesFavorites->setObjectName(QStringLiteral("FileListBoxTachesFavorites"));
  // Extended selection lets Shift and Ctrl pick several favourites at once, for the button that
  // runs the selected tasks.
  FileListBoxTachesFavorites->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ButtonExecuteLaTacheFavorite = NouveauBouton(groupBox4, "ButtonExecuteLaTacheFavorite",
                                               QStringLiteral("Exécute les tâches sélectionnées"));
  // Runs a favourite unattended, through the system's scheduler.
  ButtonPlanifier = NouveauBouton(groupBox4, "ButtonPlanifier", QStringLiteral("Planifier…"));
  ButtonPlanifier->setToolTip(QStringLiteral(
      "Fait exécuter la tâche favorite sélectionnée par le planificateur du système : chaque "
      "jour, chaque semaine ou à l'ouverture de session."));
  auto* favoris = new QVBoxLayout(groupBox4);
  // Stretch 1 gives the list all the spare height of its group.
  favoris->addWidget(FileListBoxTachesFavorites, 1);
  auto* boutonsFavoris = RangeeBouton(ButtonExecuteLaTacheFavorite);
  // The schedule button joins the row that RangeeBouton built around the run button.
  boutonsFavoris->addWidget(ButtonPlanifier);
  favoris->addLayout(boutonsFavoris);

  QGroupBox* groupBox1 = NouveauGroupe(page, "GroupBox1", QStringLiteral("Fichier ouvrir"));
  QLabel* label2 = NouveauLabel(groupBox1, "Label2", QStringLiteral("Nom du fichier"));
  // The "*.txt" argument is this edit's file filter; the command page passes an empty one.
  EditNomDuFichierAOuvrir = new TFileNameEdit(QStringLiteral("EditNomDuFichierAOuvrir"),
                                              QStringLiteral("*.txt"), groupBox1);
  // Ties the caption to the edit it names; the same pairing recurs for every label and edit below.
  label2->setBuddy(EditNomDuFichierAOuvrir);
  ButtonFichierOuvrir =
      NouveauBouton(groupBox1, "ButtonFichierOuvrir",
                    QStringLiteral("Ajouter le contenu du fichier à la \"Liste des tâches\""));
  auto* ouvrir = new QGridLayout(groupBox1);
  ouvrir->addWidget(label2, 0, 0);
  ouvrir->addWidget(EditNomDuFichierAOuvrir, 0, 1);
  // The button row spans both columns, under the caption and the edit.
  ouvrir->addLayout(RangeeBouton(ButtonFichierOuvrir), 1, 0, 1, 2);
  // Only column 1 stretches, so the caption column stays as narrow as its widest text.
  ouvrir->setColumnStretch(1, 1);

  QGroupBox* enregistrerSous =
      NouveauGroupe(page, "GroupBoxEnregistrerSous", QStringLiteral("Enregistrer sous"));
  QLabel* label4 = NouveauLabel(enregistrerSous, "Label4", QStringLiteral("Nom du dossier"));
  DirectoryEditEnregistrerSous =
      new TDirectoryEdit(QStringLiteral("DirectoryEditEnregistrerSous"), enregistrerSous);
  label4->setBuddy(DirectoryEditEnregistrerSous);
  LEditNomFichierDesTaches =
      new TLabeledEdit(QStringLiteral("LEditNomFichierDesTaches"),
                       QStringLiteral("Nom du fichier (sans extension)"), enregistrerSous);
  ButtonEnregistrerSous = NouveauBouton(enregistrerSous, "ButtonEnregistrerSous",
                                        QStringLiteral("Enregistrer la \"Liste des tâches\" sous"));
  auto* enregistrer = new QGridLayout(enregistrerSous);
  enregistrer->addWidget(label4, 0, 0);
  enregistrer->addWidget(DirectoryEditEnregistrerSous, 0, 1);
  // A TLabeledEdit supplies its own caption through EditLabel, placed here in the caption column
  // beside it.
  enregistrer->addWidget(LEditNomFichierDesTaches->EditLabel(), 1, 0);
  enregistrer->addWidget(LEditNomFichierDesTaches, 1, 1);
  enregistrer->addLayout(RangeeBouton(ButtonEnregistrerSous), 2, 0, 1, 2);
  enregistrer->setColumnStretch(1, 1);

  MemoMoniteur = NouveauMemo(page, "MemoMoniteur", true, true, true, TexteMemoMoniteur());

  // Favourites at the left; loading and saving at the right; the status pane below.
  auto* haut = new QHBoxLayout;
  // Favourites get 2 and the file groups 3 of the spare width: of 500 spare pixels, 200 and 300.
  haut->addWidget(groupBox4, 2);
  auto* fichiers = new QVBoxLayout;
  fichiers->addWidget(groupBox1);
  fichiers->addWidget(enregistrerSous);
  // The stretch keeps both file groups at the top of their column instead of spreading them out.
  fichiers->addStretch(1);
  haut->addLayout(fichiers, 3);
  // The upper part gets 3 and the status pane 2 of the spare height.
  colonne->addLayout(haut, 3);
  colonne->addWidget(MemoMoniteur, 2);
}

void TForm1::Controles::CreePageListeDesTaches() {
  QWidget* page = Page1;
  MemoListeDesTaches = NouveauMemo(page, "MemoListeDesTaches", false, true, false);
  // Finds, before a run, the lines that would do nothing or something else than they seem to.
  ButtonVerifier = NouveauBouton(page, "ButtonVerifier", QStringLiteral("Vérifier"));
  ButtonVerifier->setToolTip(
      QStringLiteral("Vérifie la \"Liste des tâches\" sans rien exécuter ; les problèmes trouvés "
                     "s'affichent sur la page \"Fichier\"."));
  QPlainTextEdit* aide =
      NouveauMemo(page, "MemoAideListeDesTaches", true, false, true, TexteMemoAideListeDesTaches());
  // Without a scroll bar, the help pane is as tall as its text.
  aide->setMinimumHeight(aide->fontMetrics().lineSpacing() * 15);
  auto* colonne = new QVBoxLayout(page);
  // The task list takes all the spare height; the button row and the help pane keep their own
  // heights.
  colonne->addWidget(MemoListeDesTaches, 1);
  colonne->addLayout(RangeeBouton(ButtonVerifier));
  colonne->addWidget(aide);
}

void TForm1::Controles::CreePageExecute() {
  QWidget* page = Page2;
  ButtonExecuteLesTaches = NouveauBouton(page, "ButtonExecuteLesTaches",
                                         QStringLiteral("Exécute la \"Liste des tâches\""));
  // Enabled during a run only.
  ButtonArreter = NouveauBouton(page, "ButtonArreter", QStringLiteral("Arrêter"));
  // A run has not started when the page is built.
  ButtonArreter->setEnabled(false);
  // Remembered between sessions (TForm1::FormCreate reads it, each change writes it).
  CheckBoxCorbeille =
      NouvelleCase(page, "CheckBoxCorbeille",
                   QStringLiteral("Mettre les fichiers supprimés à la corbeille"), false);
  CheckBoxCorbeille->setToolTip(QStringLiteral(
      "SupprimeFichiers et DeleteDirectory mettent les fichiers à la corbeille au lieu de les "
      "effacer ; « Annuler les suppressions » les remet en place."));
  // The output pane is a MemoSortie built with NouveauMemo's three flags set.
  MemoSortie = NouveauMemo(page, "MemoSortie", true, true, true);
  // The output of a long run is only appended to: no undo history to keep.
  MemoSortie->setUndoRedoEnabled(false);
  // Where the run is, under the output it leaves unchanged.
  LabelEtatExecution = new TLigneEtat(QStringLiteral("LabelEtatExecution"), page);
  auto* boutons = RangeeBouton(ButtonExecuteLesTaches);
  // Arrêter goes at position 1 of the row RangeeBouton built around the run button.
  boutons->insertWidget(1, ButtonArreter);
  // The runs kept in the history; a double click shows one's report in the output pane.
  QLabel* titreHistorique =
      NouveauLabel(page, "LabelHistorique",
                   QStringLiteral("Historique des exécutions (double clic : afficher le rapport)"));
  ListeHistorique = new QListWidget(page);
  ListeHistorique->setObjectName(QStringLiteral("ListeHistorique"));
  titreHistorique->setBuddy(ListeHistorique);
  // The history shows at most about eight lines of text and scrolls past that.
  ListeHistorique->setMaximumHeight(ListeHistorique->fontMetrics().lineSpacing() * 8);
  // Puts back what the selected run sent to the trash, as `quernel-cli undo --run` does.
  ButtonAnnulerSuppressions =
      NouveauBouton(page, "ButtonAnnulerSuppressions", QStringLiteral("Annuler les suppressions"));
  // Starts disabled, like Arrêter.
  ButtonAnnulerSuppressions->setEnabled(false);
  auto* colonne = new QVBoxLayout(page);
  colonne->addLayout(boutons);
  colonne->addWidget(CheckBoxCorbeille);
  // The output pane alone takes the page's spare height.
  colonne->addWidget(MemoSortie, 1);
  colonne->addWidget(LabelEtatExecution);
  colonne->addWidget(titreHistorique);
  colonne->addWidget(ListeHistorique);
  colonne->addLayout(RangeeBouton(ButtonAnnulerSuppressions));
}

void TForm1::Controles::CreePageDossier() {
  QWidget* page = Page6;
  QGroupBox* cree = NouveauGroupe(page, "GroupBox3", QStringLiteral("Crée un nouveau dossier"));
  QLabel* label6 = NouveauLabel(cree, "Label6", QStringLiteral("Dossier existant"));
  DirectoryEditDossierPourNouveauDossier =
      new TDirectoryEdit(QStringLiteral("DirectoryEditDossierPourNouveauDossier"), cree);
  label6->setBuddy(DirectoryEditDossierPourNouveauDossier);
  LEditDossierACreer = new TLabeledEdit(QStringLiteral("LEditDossierACreer"),
                                        QStringLiteral("Nom du dossier à créer"), cree);
  ButtonCreeNouveauDossier = NouveauBouton(
      cree, "ButtonCreeNouveauDossier",
      QStringLiteral("Ajoute la création du nouveau dossier à la \"Liste des tâches\""));
  auto* grilleCree = new QGridLayout(cree);
  grilleCree->addWidget(label6, 0, 0);
  grilleCree->addWidget(DirectoryEditDossierPourNouveauDossier, 0, 1);
  grilleCree->addWidget(LEditDossierACreer->EditLabel(), 1, 0);
  grilleCree->addWidget(LEditDossierACreer, 1, 1);
  grilleCree->addLayout(RangeeBouton(ButtonCreeNouveauDossier), 2, 0, 1, 2);
  grilleCree->setColumnStretch(1, 1);

  QGroupBox* supprime =
      NouveauGroupe(page, "GroupBoxSupprimeUnDossier", QStringLiteral("Supprime un dossier"));
  QLabel* label7 = NouveauLabel(supprime, "Label7", QStringLiteral("Dossier à supprimer"));
  DirectoryEditDossierASupprimer =
      new TDirectoryEdit(QStringLiteral("DirectoryEditDossierASupprimer"), supprime);
  label7->setBuddy(DirectoryEditDossierASupprimer);
  CheckBoxOnlyChild = NouvelleCase(
      supprime, "CheckBoxOnlyChild",
      QStringLiteral("Seulement vider le dossier (effacer le contenu sans supprimer le dossier)"),
      false);
  QLabel* staticText1 = NouveauLabel(
      supprime, "StaticText1",
      QStringLiteral(
          "Si cette option n'est pas sélectionnée, le contenu et le dossier seront supprimés."));
  // The 24-pixel left margin sets the note in from the check box above it.
  staticText1->setContentsMargins(24, 0, 0, 0);
  ButtonSupprimerDossier =
      NouveauBouton(supprime, "ButtonSupprimerDossier",
                    QStringLiteral("Ajoute la suppression du dossier à la \"Liste des tâches\""));
  auto* grilleSupprime = new QGridLayout(supprime);
  grilleSupprime->addWidget(label7, 0, 0);
  grilleSupprime->addWidget(DirectoryEditDossierASupprimer, 0, 1);
  grilleSupprime->addWidget(CheckBoxOnlyChild, 1, 0, 1, 2);
  grilleSupprime->addWidget(staticText1, 2, 0, 1, 2);
  grilleSupprime->addLayout(RangeeBouton(ButtonSupprimerDossier), 3, 0, 1, 2);
  grilleSupprime->setColumnStretch(1, 1);

  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(cree);
  // A 12-pixel gap between the two groups; the stretch below keeps both at the top of the page.
  colonne->addSpacing(12);
  colonne->addWidget(supprime);
  colonne->addStretch(1);
}

void TForm1::Controles::CreePageCopie() {
  QWidget* page = Page4;
  QLabel* label3 = NouveauLabel(page, "Label3", QStringLiteral("Dossier source"));
  DirectoryEditSource = new TDirectoryEdit(QStringLiteral("DirectoryEditSource"), page);
  label3->setBuddy(DirectoryEditSource);
  CheckBoxInclureCopieSousDossiers =
      NouvelleCase(page, "CheckBoxInclureCopieSousDossiers",
                   QStringLiteral("Inclure la copie des sous-dossiers"), true);
  LEditCopieFiltre = new TLabeledEdit(QStringLiteral("LEditCopieFiltre"),
                                      QStringLiteral("Filtre de fichiers"), page);
  // Defaults to "*", like the filters of the deletion and attribute pages.
  LEditCopieFiltre->setText(QStringLiteral("*"));

  // Designated initializers give the object names of the group's parts; this copy group also names
  // the miseAJour choice and its note.
  GroupBox2 = new TSelectionAge({.groupe = "GroupBox2",
                                 .radios = "RadioGroup1",
                                 .tousAges = "RadioButtonCopieTousAges",
                                 .recents = "RadioButtonCopieRecents",
                                 .anciens = "RadioButtonCopieAnciens",
                                 .miseAJour = "RadioButtonCopieMiseAJour",
                                 .noteMiseAJour = "LabelMiseAJour",
                                 .jours = "LEditCopieJours",
                                 .heures = "LEditCopieHeures",
                                 .minutes = "LEditCopieMinutes"},
                                page);

  QLabel* label9 =
      NouveauLabel(page, "Label9", QStringLiteral("La copie conserve l'horodatage des fichiers"));
  QLabel* label1 = NouveauLabel(page, "Label1", QStringLiteral("Dossier de destination"));
  DirectoryEditDest = new TDirectoryEdit(QStringLiteral("DirectoryEditDest"), page);
  label1->setBuddy(DirectoryEditDest);
  // Starts unchecked, while the sub-folder edit and its note start disabled.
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
  QPlainTextEdit* aide =
      NouveauMemo(page, "MemoAideCopieDossier", true, true, true, TexteMemoAideCopieDossier());

  auto* grille = new QGridLayout;
  grille->addWidget(label3, 0, 0);
  // Folder edits span columns 1 and 2. The filter edit takes column 1 only, and both columns
  // stretch alike, so the filter is about half as wide.
  grille->addWidget(DirectoryEditSource, 0, 1, 1, 2);
  grille->addWidget(CheckBoxInclureCopieSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditCopieFiltre->EditLabel(), 2, 0);
  grille->addWidget(LEditCopieFiltre, 2, 1);
  // The age group spans all three columns, captions included.
  grille->addWidget(GroupBox2, 3, 0, 1, 3);
  grille->addWidget(label9, 4, 0, 1, 3);
  grille->addWidget(label1, 5, 0);
  grille->addWidget(DirectoryEditDest, 5, 1, 1, 2);
  grille->addWidget(CheckBoxDossierDateHeure, 6, 1, 1, 2);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);
  // Two long captions around one field: they wrap, so that the field keeps room for a folder
  // name at any width of the window.
  auto* dateHeure = new QHBoxLayout;
  QLabel* legendeDateHeure = LEditSousDossierDansDateHeure->EditLabel();
  // Both captions get the same wrapping and size policy.
  for (QLabel* legende : {legendeDateHeure, LabelSousDossierDeDateHeure}) {
    legende->setWordWrap(true);
    // The Minimum vertical policy lets a wrapped caption grow taller, instead of clipping its
    // second line.
    legende->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  }
  // The field keeps at least 24 widths of the letter x: with a 7-pixel x, that is 168 pixels.
  LEditSousDossierDansDateHeure->setMinimumWidth(
      LEditSousDossierDansDateHeure->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
  // Stretches of 3, 2 and 3 give the field 2/8 of the spare width: of 400 pixels, 100 go to it and
  // 150 to each caption.
  dateHeure->addWidget(legendeDateHeure, 3);
  dateHeure->addWidget(LEditSousDossierDansDateHeure, 2);
  dateHeure->addWidget(LabelSousDossierDeDateHeure, 3);

  auto* colonne = new QVBoxLayout(page);
  colonne->addLayout(grille);
  colonne->addLayout(dateHeure);
  colonne->addLayout(RangeeBouton(ButtonCopieDossier));
  // The help pane takes the spare height under the form.
  colonne->addWidget(aide, 1);
}

void TForm1::Controles::CreePageSupprime() {
  QWidget* page = Page9;
  QGroupBox* g = NouveauGroupe(page, "GroupBoxSupprimeFichiers",
                               QStringLiteral("Supprime les fichiers désignés"));
  QLabel* label10 = NouveauLabel(g, "Label10", QStringLiteral("Dossier qui contient les fichiers"));
  DirectoryEditFichiersASupprimer =
      new TDirectoryEdit(QStringLiteral("DirectoryEditFichiersASupprimer"), g);
  label10->setBuddy(DirectoryEditFichiersASupprimer);
  CheckBoxSupprimeFichiersSousDossiers =
      NouvelleCase(g, "CheckBoxSupprimeFichiersSousDossiers",
                   QStringLiteral("Inclure les sous-dossiers"), false);
  LEditFiltreFichiersASupprimer = new TLabeledEdit(QStringLiteral("LEditFiltreFichiersASupprimer"),
                                                   QStringLiteral("Filtre de fichiers"), g);
  LEditFiltreFichiersASupprimer->setText(QStringLiteral("*"));

  // Unlike the copy page's group, no miseAJour or noteMiseAJour names are given.
  GroupBoxSupprimeFichiersAges =
      new TSelectionAge({.groupe = "GroupBoxSupprimeFichiersAges",
                         .radios = "RadioGroupSupprimeFichiersAges",
                         .tousAges = "RadioButtonSupprimeFichiersTousAges",
                         .recents = "RadioButtonSupprimeFichiersRecents",
                         .anciens = "RadioButtonSupprimeFichiersAnciens",
                         .jours = "LEditSupprimeJours",
                         .heures = "LEditSupprimeHeures",
                         .minutes = "LEditSupprimeMinutes"},
                        g);

  ButtonAjouteSupprimeDesFichiers =
      NouveauBouton(g, "ButtonAjouteSupprimeDesFichiers",
                    QStringLiteral("Ajoute la suppression de fichiers à la \"Liste des tâches\""));
  auto* grille = new QGridLayout(g);
  grille->addWidget(label10, 0, 0);
  grille->addWidget(DirectoryEditFichiersASupprimer, 0, 1, 1, 2);
  grille->addWidget(CheckBoxSupprimeFichiersSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditFiltreFichiersASupprimer->EditLabel(), 2, 0);
  grille->addWidget(LEditFiltreFichiersASupprimer, 2, 1);
  grille->addWidget(GroupBoxSupprimeFichiersAges, 3, 0, 1, 3);
  // The button row spans all three columns of the grid.
  grille->addLayout(RangeeBouton(ButtonAjouteSupprimeDesFichiers), 4, 0, 1, 3);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);

  QPlainTextEdit* aide =
      NouveauMemo(page, "MemoSupprimeAide", true, true, true, TexteMemoSupprimeAide());
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(g);
  colonne->addWidget(aide, 1);
}

void TForm1::Controles::CreePageAttributs() {
  QWidget* page = Page8;
  QGroupBox* g =
      NouveauGroupe(page, "GroupBoxAttributReadOnly",
                    QStringLiteral("Enlève l'attribut \"ReadOnly\" des fichiers désignés"));
  QLabel* label8 = NouveauLabel(g, "Label8", QStringLiteral("Nom du dossier"));
  DirectoryEditEnleveAttributReadOnly =
      new TDirectoryEdit(QStringLiteral("DirectoryEditEnleveAttributReadOnly"), g);
  label8->setBuddy(DirectoryEditEnleveAttributReadOnly);
  CheckBoxOteReadOnlyDansSousDossiers = NouvelleCase(
      g, "CheckBoxOteReadOnlyDansSousDossiers", QStringLiteral("Inclure les sous-dossiers"), true);
  LEditFiltreAttributs = new TLabeledEdit(QStringLiteral("LEditFiltreAttributs"),
                                          QStringLiteral("Filtre de fichiers"), g);
  LEditFiltreAttributs->setText(QStringLiteral("*"));
  ButtonEnleveAttributReadOnly = NouveauBouton(
      g, "ButtonEnleveAttributReadOnly",
      QStringLiteral("Ajoute l'enlèvement de l'attribut \"ReadOnly\" à la \"Liste des tâches\""));
  auto* grille = new QGridLayout(g);
  grille->addWidget(label8, 0, 0);
  grille->addWidget(DirectoryEditEnleveAttributReadOnly, 0, 1, 1, 2);
  grille->addWidget(CheckBoxOteReadOnlyDansSousDossiers, 1, 1, 1, 2);
  grille->addWidget(LEditFiltreAttributs->EditLabel(), 2, 0);
  grille->addWidget(LEditFiltreAttributs, 2, 1);
  grille->addLayout(RangeeBouton(ButtonEnleveAttributReadOnly), 3, 0, 1, 3);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);

  QPlainTextEdit* aide = NouveauMemo(page, "MemoAttributs", true, true, true, TexteMemoAttributs());
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(g);
  colonne->addWidget(aide, 1);
}

void TForm1::Controles::CreePageCommande() {
  QWidget* page = Page3;
  QLabel* label5 =
      NouveauLabel(page, "Label5", QStringLiteral("Chemin vers le fichier de la commande externe"));
  FileNameEditCheminProgrammeExterne =
      new TFileNameEdit(QStringLiteral("FileNameEditCheminProgrammeExterne"), QString(), page);
  label5->setBuddy(FileNameEditCheminProgrammeExterne);
  LEditParametresDuProgrammeExt =
      new TLabeledEdit(QStringLiteral("LEditParametresDuProgrammeExt"),
                       QStringLiteral("Paramètres à passer au programme externe"), page);
  ButtonCommandeExterne =
      NouveauBouton(page, "ButtonCommandeExterne",
                    QStringLiteral("Ajouter la commande externe à la \"Liste des tâches\""));
  QPlainTextEdit* aide =
      NouveauMemo(page, "MemoCommandeExterne", true, false, true, TexteMemoCommandeExterne());
  // Without wrapping, long lines of this help scroll sideways instead of breaking.
  aide->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* colonne = new QVBoxLayout(page);
  colonne->addWidget(label5);
  colonne->addWidget(FileNameEditCheminProgrammeExterne);
  colonne->addSpacing(8);
  // This one caption stands above its edit.
  colonne->addWidget(LEditParametresDuProgrammeExt->EditLabel());
  colonne->addWidget(LEditParametresDuProgrammeExt);
  colonne->addSpacing(8);
  colonne->addLayout(RangeeBouton(ButtonCommandeExterne));
  colonne->addSpacing(8);
  colonne->addWidget(aide, 1);
}

void TForm1::Controles::CreePagesTextes() {
  // The help and about panes are each the only widget of their page.
  MemoAide = NouveauMemo(Page10, "MemoAide", true, false, true, TexteMemoAide());
  auto* colonneAide = new QVBoxLayout(Page10);
  colonneAide->addWidget(MemoAide);
  QPlainTextEdit* aPropos =
      NouveauMemo(Page7, "MemoAPropos", false, true, true, TexteMemoAPropos());
  auto* colonneAPropos = new QVBoxLayout(Page7);
  colonneAPropos->addWidget(aPropos);
}

}  // namespace quernel
