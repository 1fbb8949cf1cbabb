// The window as it opens: pages, controls and their initial states, start-up folders, favourites
// list, folder choosers and the fixed texts.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

#include "app/champs.h"
#include "tests/app/support_fenetre.h"

using namespace Qt::StringLiterals;
using quernel::TChampAvecBouton;
using quernel::TDirectoryEdit;
using quernel::TFileNameEdit;
using quernel::TForm1;
using quernel::TLabeledEdit;
using quernel::test::Clic;
using quernel::test::Controle;
using quernel::test::Lignes;
using quernel::test::Q;
using quernel::test::TestFenetre;
using quernel::test::VariableTemporaire;
using quernel::test::WithDelims;

namespace {

// Sentinel for the coche column. etatsInitiaux compares a check state only when the row's value
// differs from it. 0 means the control must start unchecked and 1 that it must start checked.
constexpr int kSans = -1;  // no check state for this kind of control

// Turns UTF-8 literals into a QStringList in the given order, so expected texts with accents such
// as "tâches" compare equal to the QString lines that the window returns.
QStringList Liste(std::initializer_list<const char*> lignes) {
  QStringList liste;
  for (const char* ligne : lignes) liste << QString::fromUtf8(ligne);
  return liste;
}

// The six folder fields whose choosers start in the profile folder.
const char* const kDossiersDepuisLeProfil[] = {"DirectoryEditSource",
                                               "DirectoryEditDest",
                                               "DirectoryEditDossierPourNouveauDossier",
                                               "DirectoryEditDossierASupprimer",
                                               "DirectoryEditEnleveAttributReadOnly",
                                               "DirectoryEditFichiersASupprimer"};

// Shorthand that fetches a named text pane of the given window as a QPlainTextEdit through
// Controle. The text checks and the task-list tests read and write panes through it.
QPlainTextEdit* Memo(const quernel::TForm1& f, const char* nom) {
  return Controle<QPlainTextEdit>(f, nom);
}

// Reads the texts of the favourites list in display order. Tests that compare its result therefore
// also check the order the window sorted them in, not just which names are present.
QStringList Favoris(const quernel::TForm1& f) {
  auto* liste = Controle<QListWidget>(f, "FileListBoxTachesFavorites");
  QStringList noms;
  for (int i = 0; i < liste->count(); ++i) noms << liste->item(i)->text();
  return noms;
}

}  // namespace

// Uses f_ as the window under test and env_ for the folders it works with (executable, user data,
// profile, favourites) and for building further windows, so every test can check paths against
// what the window computed.
class FenetreTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // Checks the window's identity: object name, title, an icon that offers a 256x256 size, a
  // non-zero minimum size and an exact opening size.
  void fenetre() {
    QCOMPARE(f_->objectName(), u"Form1"_s);
    QCOMPARE(f_->windowTitle(), u"Quernel"_s);
    QVERIFY(!f_->windowIcon().isNull());
    QVERIFY(f_->windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(f_->minimumWidth() > 0 && f_->minimumHeight() > 0);
    // The opening size is compared exactly, so any change to the default geometry must be made
    // here too.
    QCOMPARE(f_->size(), QSize(1219, 800));
    // Every control inherits the fixed-pitch font.
    for (const QWidget* controle :
         {static_cast<QWidget*>(f_.get()), Controle(*f_, "ButtonCopieDossier"),
          Controle(*f_, "MemoListeDesTaches")}) {
      // In a proportional font 'i' is narrower than 'M'. Equal advances for both show a
      // fixed-pitch font on the window itself, on a button and on a pane, so these controls do not
      // override it.
      const QFontMetrics mesure(controle->font());
      QCOMPARE(mesure.horizontalAdvance(QLatin1Char('i')),
               mesure.horizontalAdvance(QLatin1Char('M')));
    }
  }

  // Qt runs this before pages() and runs pages() once per row. Each row gives a tab's position,
  // its page's object name and its visible title.
  void pages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("titre");
    // Listed in tab order; the object names are not in numeric order, so the first tab is Page5
    // and the last is Page7.
    const char* pages[][2] = {
        {"Page5", "Fichier"},
        {"Page1", "Liste des tâches"},
        {"Page2", "Exécute les tâches"},
        {"Page6", "Crée/supprime un dossier"},
        {"Page4", "Copie un dossier"},
        {"Page9", "Supprime des fichiers"},
        {"Page8", "Attributs de fichiers"},
        {"Page3", "Commande externe"},
        {"Page10", "Aide"},
        {"Page7", "A propos"},
    };
    // The counter supplies the index column, so a row's position in the table is the tab position
    // it checks: "Page5" gets 0 and "Page7" gets 9.
    int i = 0;
    for (const auto& page : pages) {
      // The row is named after the page object, so a failure report names the page directly.
      QTest::newRow(page[0]) << i++ << QString::fromUtf8(page[0]) << QString::fromUtf8(page[1]);
    }
  }
  void pages() {
    QFETCH(int, index);
    QFETCH(QString, nom);
    QFETCH(QString, titre);
    auto* notebook = Controle<QTabWidget>(*f_, "Notebook1");
    // Every row also checks the total of 10 tabs, so adding or removing a page requires updating
    // both this count and the table.
    QCOMPARE(notebook->count(), 10);
    QCOMPARE(notebook->widget(index)->objectName(), nom);
    QCOMPARE(notebook->tabText(index), titre);
  }

  void ouvreSurFichier() {
    // The window must open on the "Fichier" tab, Page5, which the table places at index 0.
    QCOMPARE(Controle<QTabWidget>(*f_, "Notebook1")->currentWidget(), Controle(*f_, "Page5"));
  }

  // Caption (or the caption label of a labelled edit), text, enabled state and check state of
  // every control that has one, as the window opens.
  void etatsInitiaux_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("legende");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("actif");
    QTest::addColumn<int>("coche");
    // One row per control: object name, caption, initial text, enabled state and check state
    // (kSans when the control has none).
    struct Cas {
      const char* nom;
      const char* legende;
      const char* texte;
      bool actif;
      int coche;
    };
    // Caption is empty for field controls, and text is non-empty only for the three filter edits,
    // which start with "*". The day/hour/minute edits and the "date-heure" sub-folder controls
    // start disabled.
    const Cas cas[] = {
        // Fichier
        {"GroupBox4", "Exécuter une ou plusieurs tâche(s) favorite(s)", "", true, kSans},
        // Acts on a selection only: disabled until one is made.
        {"ButtonExecuteLaTacheFavorite", "Exécute les tâches sélectionnées", "", false, kSans},
        {"GroupBox1", "Fichier ouvrir", "", true, kSans},
        {"Label2", "Nom du fichier", "", true, kSans},
        {"EditNomDuFichierAOuvrir", "", "", true, kSans},
        {"ButtonFichierOuvrir", "Ajouter le contenu du fichier à la \"Liste des tâches\"", "", true,
         kSans},
        {"GroupBoxEnregistrerSous", "Enregistrer sous", "", true, kSans},
        {"Label4", "Nom du dossier", "", true, kSans},
        {"DirectoryEditEnregistrerSous", "", "", true, kSans},
        {"LEditNomFichierDesTaches", "Nom du fichier (sans extension)", "", true, kSans},
        {"ButtonEnregistrerSous", "Enregistrer la \"Liste des tâches\" sous", "", true, kSans},
        // Liste des tâches
        {"ButtonVerifier", "Vérifier", "", true, kSans},
        // Exécute les tâches
        {"ButtonExecuteLesTaches", "Exécute la \"Liste des tâches\"", "", true, kSans},
        // Enabled during a run only.
        {"ButtonArreter", "Arrêter", "", false, kSans},
        // Crée/supprime un dossier
        {"GroupBox3", "Crée un nouveau dossier", "", true, kSans},
        {"Label6", "Dossier existant", "", true, kSans},
        {"DirectoryEditDossierPourNouveauDossier", "", "", true, kSans},
        {"LEditDossierACreer", "Nom du dossier à créer", "", true, kSans},
        {"ButtonCreeNouveauDossier",
         "Ajoute la création du nouveau dossier à la \"Liste des tâches\"", "", true, kSans},
        {"GroupBoxSupprimeUnDossier", "Supprime un dossier", "", true, kSans},
        {"Label7", "Dossier à supprimer", "", true, kSans},
        {"DirectoryEditDossierASupprimer", "", "", true, kSans},
        {"CheckBoxOnlyChild",
         "Seulement vider le dossier (effacer le contenu sans supprimer le dossier)", "", true, 0},
        {"StaticText1",
         "Si cette option n'est pas sélectionnée, le contenu et le dossier seront supprimés.", "",
         true, kSans},
        {"ButtonSupprimerDossier", "Ajoute la suppression du dossier à la \"Liste des tâches\"", "",
         true, kSans},
        // Copie un dossier
        {"Label3", "Dossier source", "", true, kSans},
        {"DirectoryEditSource", "", "", true, kSans},
        {"CheckBoxInclureCopieSousDossiers", "Inclure la copie des sous-dossiers", "", true, 1},
        {"LEditCopieFiltre", "Filtre de fichiers", "*", true, kSans},
        {"GroupBox2", "Sélection des fichiers selon leurs âges", "", true, kSans},
        {"RadioGroup1", "", "", true, kSans},
        {"RadioButtonCopieTousAges", "De tous âges", "", true, 0},
        {"RadioButtonCopieRecents", "Plus récents que", "", true, 0},
        {"RadioButtonCopieAnciens", "Plus anciens que", "", true, 0},
        {"RadioButtonCopieMiseAJour", "Mise à jour", "", true, 1},
        {"LEditCopieJours", "jours", "", false, kSans},
        {"LEditCopieHeures", "heures", "", false, kSans},
        {"LEditCopieMinutes", "minutes", "", false, kSans},
        {"LabelMiseAJour",
         "Copie si le fichier de destination n'existe pas ou s'il est plus ancien que le fichier "
         "source",
         "", true, kSans},
        {"Label9", "La copie conserve l'horodatage des fichiers", "", true, kSans},
        {"Label1", "Dossier de destination", "", true, kSans},
        {"DirectoryEditDest", "", "", true, kSans},
        {"CheckBoxDossierDateHeure", "Créer un dossier \"date-heure\" dans la destination", "",
         true, 0},
        {"LEditSousDossierDansDateHeure",
         "Dans le dossier \"date-heure\", créer un sous-dossier de destination", "", false, kSans},
        {"LabelSousDossierDeDateHeure",
         "(un champ vide signifie \"ne pas créer de sous-dossier de destination\")", "", false,
         kSans},
        {"ButtonCopieDossier", "Ajoute la copie du dossier à la \"Liste des tâches\"", "", true,
         kSans},
        // Supprime des fichiers
        {"GroupBoxSupprimeFichiers", "Supprime les fichiers désignés", "", true, kSans},
        {"Label10", "Dossier qui contient les fichiers", "", true, kSans},
        {"DirectoryEditFichiersASupprimer", "", "", true, kSans},
        {"CheckBoxSupprimeFichiersSousDossiers", "Inclure les sous-dossiers", "", true, 0},
        {"LEditFiltreFichiersASupprimer", "Filtre de fichiers", "*", true, kSans},
        {"GroupBoxSupprimeFichiersAges", "Sélection des fichiers selon leurs âges", "", true,
         kSans},
        {"RadioGroupSupprimeFichiersAges", "", "", true, kSans},
        {"RadioButtonSupprimeFichiersTousAges", "De tous âges", "", true, 1},
        {"RadioButtonSupprimeFichiersRecents", "Plus récents que", "", true, 0},
        {"RadioButtonSupprimeFichiersAnciens", "Plus anciens que", "", true, 0},
        {"LEditSupprimeJours", "jours", "", false, kSans},
        {"LEditSupprimeHeures", "heures", "", false, kSans},
        {"LEditSupprimeMinutes", "minutes", "", false, kSans},
        {"ButtonAjouteSupprimeDesFichiers",
         "Ajoute la suppression de fichiers à la \"Liste des tâches\"", "", true, kSans},
        // Attributs de fichiers
        {"GroupBoxAttributReadOnly", "Enlève l'attribut \"ReadOnly\" des fichiers désignés", "",
         true, kSans},
        {"Label8", "Nom du dossier", "", true, kSans},
        {"DirectoryEditEnleveAttributReadOnly", "", "", true, kSans},
        {"CheckBoxOteReadOnlyDansSousDossiers", "Inclure les sous-dossiers", "", true, 1},
        {"LEditFiltreAttributs", "Filtre de fichiers", "*", true, kSans},
        {"ButtonEnleveAttributReadOnly",
         "Ajoute l'enlèvement de l'attribut \"ReadOnly\" à la \"Liste des tâches\"", "", true,
         kSans},
        // Commande externe
        {"Label5", "Chemin vers le fichier de la commande externe", "", true, kSans},
        {"FileNameEditCheminProgrammeExterne", "", "", true, kSans},
        {"LEditParametresDuProgrammeExt", "Paramètres à passer au programme externe", "", true,
         kSans},
        {"ButtonCommandeExterne", "Ajouter la commande externe à la \"Liste des tâches\"", "", true,
         kSans},
    };
    // Rows are named by object name, so a failing case reports which control differs.
    for (const Cas& c : cas) {
      QTest::newRow(c.nom) << QString::fromUtf8(c.nom) << QString::fromUtf8(c.legende)
                           << QString::fromUtf8(c.texte) << c.actif << c.coche;
    }
  }
  // Which columns are compared depends on the control's kind. The if-chain tries labelled edits
  // first, then fields with a button, buttons, group boxes and labels. The first cast that
  // succeeds decides the checks, and the remaining columns are ignored for that control.
  void etatsInitiaux() {
    QFETCH(QString, nom);
    QFETCH(QString, legende);
    QFETCH(QString, texte);
    QFETCH(bool, actif);
    QFETCH(int, coche);
    auto* controle = f_->findChild<QWidget*>(nom);
    // The name is passed as the failure message, so a control renamed or missing in the window
    // reports its old name.
    QVERIFY2(controle != nullptr, qPrintable(nom));
    // The enabled state is checked for every kind before the kind-specific checks.
    QCOMPARE(controle->isEnabled(), actif);
    // A labelled edit keeps its caption in a separate EditLabel. That label must be enabled
    // exactly when the edit is, and the edit's Tag must start at 0.
    if (auto* edit = qobject_cast<TLabeledEdit*>(controle)) {
      QCOMPARE(edit->EditLabel()->text(), legende);
      QCOMPARE(edit->EditLabel()->isEnabled(), actif);
      QCOMPARE(edit->text(), texte);
      QCOMPARE(edit->Tag, 0);
    } else if (auto* champ = qobject_cast<TChampAvecBouton*>(controle)) {
      QCOMPARE(champ->text(), texte);
    } else if (auto* bouton = qobject_cast<QAbstractButton*>(controle)) {
      QCOMPARE(bouton->text(), legende);
      // Radio buttons and check boxes compare their checked state; for example,
      // RadioButtonCopieMiseAJour has 1, so it must start selected, while the other three copy-age
      // buttons have 0.
      if (coche != kSans) QCOMPARE(bouton->isChecked(), coche == 1);
    } else if (auto* groupe = qobject_cast<QGroupBox*>(controle)) {
      QCOMPARE(groupe->title(), legende);
    } else if (auto* label = qobject_cast<QLabel*>(controle)) {
      QCOMPARE(label->text(), legende);
    } else {
      // A row naming a control that matches none of the casts above fails, rather than passing
      // with no checks.
      QFAIL("control of an unexpected kind");
    }
  }

  // Read-only state, scroll bar, background and number of lines of every text pane.
  void panes_data() {
    // Columns: read-only, whether the vertical scroll bar is always shown, whether the background
    // uses the button colour, and the expected number of lines.
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("lectureSeule");
    QTest::addColumn<bool>("defilement");
    QTest::addColumn<bool>("fondBouton");
    QTest::addColumn<int>("lignes");
    QTest::newRow("MemoMoniteur") << "MemoMoniteur" << true << true << true << 8;
    // The task list is the only pane that is both editable and drawn with its own base colour. It
    // starts empty, which counts as one line.
    QTest::newRow("MemoListeDesTaches") << "MemoListeDesTaches" << false << true << false << 1;
    QTest::newRow("MemoAideListeDesTaches")
        << "MemoAideListeDesTaches" << true << false << true << 12;
    QTest::newRow("MemoSortie") << "MemoSortie" << true << true << true << 1;
    QTest::newRow("MemoAideCopieDossier") << "MemoAideCopieDossier" << true << true << true << 15;
    QTest::newRow("MemoSupprimeAide") << "MemoSupprimeAide" << true << true << true << 9;
    QTest::newRow("MemoAttributs") << "MemoAttributs" << true << true << true << 8;
    QTest::newRow("MemoCommandeExterne") << "MemoCommandeExterne" << true << false << true << 11;
    // The general help, then where the task folders are.
    QTest::newRow("MemoAide") << "MemoAide" << true << false << true << 37;
    // The about pane is editable; aProposRevientAuDemarrage relies on this to type into it.
    QTest::newRow("MemoAPropos") << "MemoAPropos" << false << true << true << 6;
  }
  void panes() {
    QFETCH(QString, nom);
    QFETCH(bool, lectureSeule);
    QFETCH(bool, defilement);
    QFETCH(bool, fondBouton);
    QFETCH(int, lignes);
    // Looked up by name among the window's children, so the check fails if the pane's name or type
    // changes.
    auto* pane = f_->findChild<QPlainTextEdit*>(nom);
    QVERIFY2(pane != nullptr, qPrintable(nom));
    QCOMPARE(pane->isReadOnly(), lectureSeule);
    // A pane without a scroll bar gets one only when its text does not fit.
    QCOMPARE(pane->verticalScrollBarPolicy(),
             defilement ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    const QPalette& palette = pane->palette();
    // A pane counts as having a button background when its Base colour equals its Button colour.
    // This is expected for every pane except the task list.
    QCOMPARE(palette.color(QPalette::Base) == palette.color(QPalette::Button), fondBouton);
    // An empty pane is one empty block.
    QCOMPARE(Lignes(pane).size(), lignes);
  }

  // Compares fixed help and information texts. Whole panes are compared line by line where short;
  // long ones are spot-checked at chosen line indexes.
  void textes() {
    // The empty strings and the three-space line are part of the expected text, so trailing blank
    // lines in the monitor pane are checked too.
    QCOMPARE(Lignes(Memo(*f_, "MemoMoniteur")),
             Liste({"TACHES ELEMENTAIRES, TACHES, TACHES FAVORITES", "Voir sous l'onglet \"Aide\".",
                    "", "", "   ", "", "", ""}));
    QCOMPARE(
        Lignes(Memo(*f_, "MemoAPropos")),
        Liste({"A propos de l'application \"Quernel (Quernel.exe)\"", "", "",
               "Mise à jour disponible sur https://quernel.example/", "", "Version 2009-11-12-A"}));
    QCOMPARE(Lignes(Memo(*f_, "MemoCommandeExterne")),
             Liste({"Exemple 1:", "            C:\\Program Files\\Internet Explorer\\iexplore.exe",
                    "            https://quernel.example/", "",
                    "Exemple 2:", "            C:\\Windows\\System32\\CMD.exe",
                    "            /C DIR > \"CMD-Rapport.txt\"", "",
                    "Exemple 3:", "           C:\\Windows\\System32\\robocopy.exe",
                    "           /S \"C:\\Users\\Ulvane\\Temporaires\" \"C:\\Users\\Ulvane\\Work\" "
                    "/LOG:\"Robocopy-Journal.txt\""}));
    QCOMPARE(Lignes(Memo(*f_, "MemoSupprimeAide")),
             Liste({"FILTRE DE FICHIERS", "Voir sous l'onglet \"Aide\".", "",
                    "POUR SUPPRIMER UN SEUL FICHIER", "    - ne pas \"Inclure les sous-dossiers\";",
                    "    - comme filtre, entrer le nom du fichier;",
                    "    - sélectionner les fichiers \"De tous âges\".", "", ""}));
    const QStringList copie = Lignes(Memo(*f_, "MemoAideCopieDossier"));
    // value() returns an empty string for a missing index, so a pane that became shorter fails the
    // comparison instead of crashing the test.
    QCOMPARE(copie.value(4),
             QStringLiteral("Si la source est \"c:\\da\\db\" et la destination \"c:\\dx\\dy\\dz\", "
                            "alors le contenu du dossier db est copié dans le dossier dz."));
    // The expected ending keeps its trailing space, so trimming the help text would break this
    // check.
    QVERIFY(copie.value(6).endsWith(QStringLiteral("(sans tenir compte de son âge) ")));
    const QStringList liste = Lignes(Memo(*f_, "MemoAideListeDesTaches"));
    QCOMPARE(liste.value(6), QStringLiteral("Pour enregistrer la \"Liste des tâches\",  utiliser "
                                            "sous l'onglet \"Fichiers\" la rubrique \"Enregistrer "
                                            "sous\"."));
    // The favourites folder is named with this system's delimiter.
    QCOMPARE(liste.value(7),
             Q("Pour définir une tâche favorite, enregistrer la tâche dans le dossier \"" +
               WithDelims("Tâches/favorites") + "\"."));
    const QStringList aide = Lignes(Memo(*f_, "MemoAide"));
    QCOMPARE(aide.value(1),
             QStringLiteral("     *        signifie qu'il faut copier tous les fichiers."));
    QCOMPARE(aide.value(6),
             QStringLiteral("Pour entrer une liste de filtres, les séparer par des ; "
                            "(points-virgules). "));
    QCOMPARE(aide.value(31),
             QStringLiteral("\"1-début.txt\", \"2-traitement.txt\", \"3-fin.txt\"."));
    // After the help, where the task folders are on this computer: beside this portable copy.
    const QString taches = QString::fromStdString(env_->DossierExe() + "Tâches");
    QCOMPARE(
        aide.mid(32, 4),
        (QStringList{QString(), u"4. DOSSIERS DES TACHES"_s,
                     u"Sur cet ordinateur, le dossier \"Tâches\" est à côté du programme : \""_s +
                         taches + u"\"."_s,
                     u"Les tâches favorites sont dans le dossier \""_s + taches +
                         Q(WithDelims("/favorites")) + u"\"."_s}));
    QCOMPARE(Lignes(Memo(*f_, "MemoAttributs")).value(0),
             QStringLiteral(
                 "ATTRIBUTS DE FICHIERS ET SUPPRESSION DE FICHIERS OU SUPPRESSION DE DOSSIERS"));
  }

  // The about pane can be edited; a new window shows its text again.
  void aProposRevientAuDemarrage() {
    // The pane's text is captured before typing, so the comparison after building a second window
    // shows that the text comes from construction, not from the first window's edited pane.
    const QString texte = Memo(*f_, "MemoAPropos")->toPlainText();
    QTest::keyClicks(Memo(*f_, "MemoAPropos"), QStringLiteral("modifie"));
    QVERIFY(Memo(*f_, "MemoAPropos")->toPlainText() != texte);
    // A second window is built from the same environment. Its about text must equal the original,
    // even though the first window's pane was changed.
    auto autre = env_->Fenetre();
    QCOMPARE(Memo(*autre, "MemoAPropos")->toPlainText(), texte);
  }

  void demarrageCreeLesDossiers() {
    const std::string exe = env_->DossierExe();
    // The first start must have created both "Tâches" and its "favorites" sub-folder beside the
    // executable.
    QVERIFY(quernel::test::Exists(exe + "Tâches"));
    QVERIFY(quernel::test::Exists(exe + WithDelims("Tâches/favorites")));
    const std::string appData = env_->DossierDonnees();
    // The data folder the window computed must match the environment's and must exist after
    // start-up.
    QCOMPARE(f_->DossierAppData(), appData);
    QVERIFY(quernel::test::Exists(appData));
    QCOMPARE(f_->DossierUser(), env_->arbre.Path("profil"));
    // The first start found no favourites folder: its list is empty.
    QCOMPARE(Favoris(*f_), QStringList());
    // Only the choosers' start folders are set, no field's text.
    auto* enregistrerSous = Controle<TDirectoryEdit>(*f_, "DirectoryEditEnregistrerSous");
    // The save-as chooser starts in the tasks folder beside the executable, while its field stays
    // empty.
    QCOMPARE(enregistrerSous->RootDir, exe + "Tâches");
    QCOMPARE(enregistrerSous->text(), QString());
    // Each of the six profile-based folder fields gets the profile as its start folder and no
    // text.
    for (const char* nom : kDossiersDepuisLeProfil) {
      auto* champ = Controle<TDirectoryEdit>(*f_, nom);
      QCOMPARE(champ->RootDir, env_->arbre.Path("profil"));
      QCOMPARE(champ->text(), QString());
    }
  }

  // The executable's folder cannot hold "Tâches" (a file is in the way, for every user): the task
  // folders live in the user's data folder, where the favourites are listed from, run from, saved
  // to by default, and which the help names.
  void dossiersDansLesDonneesUtilisateur() {
    // The fallback tasks folder under the user's data folder, the path that the window must choose
    // instead.
    const std::string taches = env_->DossierDonnees() + "Tâches";
#ifdef _WIN32
    // The local application data is the user's own: its favourites are never touched.
    if (quernel::test::Exists(taches)) {
      // On Windows this path is real user data, so the test is skipped rather than overwriting or
      // deleting existing favourites.
      QSKIP("the user's task folders are in the local application data: left alone");
    }
    // Its destructor deletes the fallback folder when the function returns. It also runs when a
    // failed QCOMPARE returns early, so the created favourites do not remain.
    const struct Retire {
      std::string dossier;
      ~Retire() { quernel::test::RemoveTree(dossier); }
    } retire{taches};
#endif
    // A plain file named "Tâches" in the executable's folder keeps the window from creating the
    // folder there.
    env_->arbre.WriteFile("installe/Tâches", "pas un dossier");
    // mkpath creates "Tâches" and "favorites" together in the fallback location.
    QVERIFY(QDir().mkpath(Q(taches + WithDelims("/favorites"))));
    QFile favori(Q(taches + WithDelims("/favorites/a.txt")));
    QVERIFY(favori.open(QIODevice::WriteOnly));
    // write returns the number of bytes written: 2 for "-a".
    QCOMPARE(favori.write("-a"), 2);
    favori.close();
    // A window constructed directly with options naming the "installe" folder, the one holding the
    // blocking file.
    TForm1 autre(quernel::OptionsFenetre{env_->arbre.Path("installe")});
    QCOMPARE(autre.DossierDesTaches(), taches);
    // Saving uses the same fallback folder by default.
    QCOMPARE(Controle<TDirectoryEdit>(autre, "DirectoryEditEnregistrerSous")->RootDir, taches);
    QCOMPARE(Favoris(autre), QStringList{u"a.txt"_s});
    // The blocking file must be left as it was, not replaced or removed.
    QCOMPARE(quernel::test::ReadFileBytes(env_->arbre.Path("installe/Tâches")),
             std::string("pas un dossier"));
    const QStringList aide = Lignes(Memo(autre, "MemoAide"));
    QVERIFY2(aide.value(34).contains(u"(programme installé)"_s), qPrintable(aide.value(34)));
    QVERIFY(aide.value(34).endsWith(u"\""_s + QString::fromStdString(taches) + u"\"."_s));

    // Selecting every favourite enables the run button, which starts disabled while nothing is
    // selected.
    Controle<QListWidget>(autre, "FileListBoxTachesFavorites")->selectAll();
    Clic(autre, "ButtonExecuteLaTacheFavorite");
    // The one favourite holds "-a", so running it must produce exactly that one task line.
    QCOMPARE(autre.LignesDesTaches(), std::vector<std::string>{"-a"});
    // QTRY_VERIFY polls until the run ends, so the test does not finish while the run is still in
    // progress.
    QTRY_VERIFY(!autre.EnCours());
  }

  void deuxiemeDemarrageGardeLesDossiers() {
    // A favourite is written before the second window is built, so that start finds the folders
    // already present.
    env_->arbre.WriteFile("exe/Tâches/favorites/a.txt", "x");
    auto autre = env_->Fenetre();
    // Start-up must leave existing favourites as they are: the file still holds "x".
    QCOMPARE(quernel::test::ReadFileBytes(env_->DossierFavoris() + "/a.txt"), std::string("x"));
    QCOMPARE(Favoris(*autre), QStringList{u"a.txt"_s});
  }

  // Without USERPROFILE, the profile folder is HOME.
  void profilSansUserprofile() {
    // Declared outside the block, so the window outlives the block that sets the variables. The
    // checks after the block show that the folder was read at construction.
    std::unique_ptr<TForm1> autre;
    {
      // std::nullopt removes USERPROFILE for the block, so that the window must fall back to HOME.
      VariableTemporaire profil("USERPROFILE", std::nullopt);
      VariableTemporaire home("HOME", env_->arbre.Path("maison"));
      autre = env_->Fenetre();
    }
    QCOMPARE(autre->DossierUser(), env_->arbre.Path("maison"));
    // The six profile-based choosers follow the fallback too, not only DossierUser().
    for (const char* nom : kDossiersDepuisLeProfil) {
      QCOMPARE(Controle<TDirectoryEdit>(*autre, nom)->RootDir, env_->arbre.Path("maison"));
    }
  }

  void listeDesFavoris() {
    // The mixed case, leading digits, another extension and a hidden file test the sorting and
    // filtering of the favourites list.
    for (const char* nom : {"b.txt", "A.txt", "2-b.txt", "1-a.txt", "c.dat", ".cache"}) {
      env_->arbre.WriteFile(std::string("exe/Tâches/favorites/") + nom, "x");
    }
    env_->arbre.MakeDir("exe/Tâches/favorites/sous-dossier");
    auto autre = env_->Fenetre();
    // Sorted without regard to case; hidden files and folders left out; any extension listed.
    QCOMPARE(Favoris(*autre), Liste({"1-a.txt", "2-b.txt", "A.txt", "b.txt", "c.dat"}));
    // Extended selection lets several favourites be chosen and run together.
    QCOMPARE(Controle<QListWidget>(*autre, "FileListBoxTachesFavorites")->selectionMode(),
             QAbstractItemView::ExtendedSelection);
    // Filled once: a file added later is not listed.
    env_->arbre.WriteFile("exe/Tâches/favorites/0.txt", "x");
    // The count stays 5 after "0.txt" is written, because the list is not refreshed from the
    // folder.
    QCOMPARE(Favoris(*autre).size(), 5);
  }

  // Tab walks through the controls of a page in their order, the browse buttons included; the
  // radio group is one stop, its buttons reached with the arrow keys.
  void ordreDeTabulation() {
    // Keyboard focus and Tab handling need a shown, active window, so the test waits for
    // activation before pressing keys.
    f_->show();
    f_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f_.get()));
    Controle<QTabWidget>(*f_, "Notebook1")->setCurrentWidget(Controle(*f_, "Page4"));
    // Focus is given to the composite field; the expected walk starts at its inner edit,
    // "DirectoryEditSourceEdit".
    Controle(*f_, "DirectoryEditSource")->setFocus();
    QStringList parcours;
    // Records the focused control before each of ten Tab presses, so the list holds the starting
    // control plus the next nine stops.
    for (int i = 0; i < 10; ++i) {
      parcours << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The disabled day/hour/minute edits and the other copy-age radio buttons are not in the walk.
    // Only RadioButtonCopieTousAges stands for the group.
    QCOMPARE(parcours,
             Liste({"DirectoryEditSourceEdit", "DirectoryEditSourceBouton",
                    "CheckBoxInclureCopieSousDossiers", "LEditCopieFiltre",
                    "RadioButtonCopieTousAges", "DirectoryEditDestEdit", "DirectoryEditDestBouton",
                    "CheckBoxDossierDateHeure", "ButtonCopieDossier", "MemoAideCopieDossier"}));
  }

  // DossierDeDepart uses the field's text only when it names an existing folder; an empty field, a
  // missing path or a file falls back to the profile.
  void departDesChoixDeDossier() {
    auto* champ = Controle<TDirectoryEdit>(*f_, "DirectoryEditSource");
    const QString profil = QString::fromStdString(env_->arbre.Path("profil"));
    QCOMPARE(champ->DossierDeDepart(), profil);
    // MakeDir returns the created folder's path, which becomes the field's text.
    const QString existant = QString::fromStdString(env_->arbre.MakeDir("existant"));
    champ->setText(existant);
    QCOMPARE(champ->DossierDeDepart(), existant);
    champ->setText(QString::fromStdString(env_->arbre.Path("absent")));
    QCOMPARE(champ->DossierDeDepart(), profil);
    champ->setText(QString::fromStdString(env_->arbre.WriteFile("fichier.txt")));
    QCOMPARE(champ->DossierDeDepart(), profil);
  }

  void filtresDesChoixDeFichier() {
    // The open-file chooser is limited to "*.txt"; the external-program chooser has an empty
    // filter.
    QCOMPARE(Controle<TFileNameEdit>(*f_, "EditNomDuFichierAOuvrir")->Filtre(), u"*.txt"_s);
    QCOMPARE(Controle<TFileNameEdit>(*f_, "FileNameEditCheminProgrammeExterne")->Filtre(),
             QString());
  }

  // The lines of the task list, as the runner, the save and the builders see them.
  void lignesDesTaches_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("lignes");
    // An empty pane gives no lines at all, not one empty line.
    QTest::newRow("vide") << "" << QStringList();
    QTest::newRow("une ligne") << "a" << Liste({"a"});
    // A single final line break is dropped, but a second one ("a\n\n") leaves one empty line, and
    // a lone "\n" gives one empty line.
    QTest::newRow("saut final") << "a\n" << Liste({"a"});
    QTest::newRow("deux sauts finaux") << "a\n\n" << Liste({"a", ""});
    QTest::newRow("saut seul") << "\n" << Liste({""});
    QTest::newRow("lignes vides au milieu") << "a\n\nb" << Liste({"a", "", "b"});
    // Leading and trailing spaces and tabs are kept as typed.
    QTest::newRow("blancs gardés") << " a \n\tb" << Liste({" a ", "\tb"});
  }
  void lignesDesTaches() {
    QFETCH(QString, texte);
    QFETCH(QStringList, lignes);
    // The text is set directly on the pane, so LignesDesTaches is tested on its own, without
    // AjouteTache.
    Memo(*f_, "MemoListeDesTaches")->setPlainText(texte);
    QStringList vues;
    for (const std::string& ligne : f_->LignesDesTaches()) {
      vues << QString::fromStdString(ligne);
    }
    QCOMPARE(vues, lignes);
  }

  // A line much longer than the pane is wide is still one line.
  void ligneLongueResteUneLigne() {
    // The long line has 3000 'x' characters between '|' separators, much wider than the pane, so
    // soft wrapping must not split it when the lines are read back.
    const std::string longue = "CopieDossier|" + std::string(3000, 'x') + "|||MiseAJour||";
    f_->AjouteTache(longue);
    const std::vector<std::string> lignes = f_->LignesDesTaches();
    QCOMPARE(lignes.size(), std::size_t{1});
    QCOMPARE(lignes[0], longue);
  }

  // Appending follows whatever the user typed, also a last line without a line break.
  void ajouteApresLeTexteTape() {
    // "-tape" is typed with no line break, so the first AjouteTache must start a new line instead
    // of joining "-tape".
    QTest::keyClicks(Memo(*f_, "MemoListeDesTaches"), QStringLiteral("-tape"));
    f_->AjouteTache("Exec|a|b");
    // An empty task adds an empty line between the two tasks, which shows up as "" in the expected
    // list.
    f_->AjouteTache("");
    f_->AjouteTache("Exec|c|d");
    std::vector<std::string> attendues = {"-tape", "Exec|a|b", "", "Exec|c|d"};
    QCOMPARE(f_->LignesDesTaches(), attendues);
  }
};

// Creates the application and runs every private slot, each _data slot feeding its test. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FenetreTest)
#include "fenetre_test.moc"
