// The "Ajoute ..." buttons end to end (each page's controls reach the line they build), the age
// fields and the enabling of the building pages. The lines' exact form, case by case, is tested
// on the builders themselves (tests/tasks/constructeurs_test.cpp).
#include <functional>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

#include "app/champs.h"
#include "tests/app/support_fenetre.h"

using namespace Qt::StringLiterals;
using quernel::TForm1;
using quernel::TLabeledEdit;
using quernel::test::Clic;
using quernel::test::Controle;
using quernel::test::Q;
using quernel::test::TestFenetre;
using quernel::test::Texte;

using Preparation = std::function<void(const TForm1&)>;
// Lets QTest data columns carry the preparation function.
Q_DECLARE_METATYPE(Preparation)

namespace {

// Puts the texts in the copy page's day, hour and minute fields; an empty text leaves its field
// empty.
void Ages(const TForm1& f, const char* jours, const char* heures, const char* minutes) {
  Texte(f, "LEditCopieJours", QString::fromUtf8(jours));
  Texte(f, "LEditCopieHeures", QString::fromUtf8(heures));
  Texte(f, "LEditCopieMinutes", QString::fromUtf8(minutes));
}
void AgesSupprime(const TForm1& f, const char* jours, const char* heures, const char* minutes) {
  Texte(f, "LEditSupprimeJours", QString::fromUtf8(jours));
  Texte(f, "LEditSupprimeHeures", QString::fromUtf8(heures));
  Texte(f, "LEditSupprimeMinutes", QString::fromUtf8(minutes));
}
void SourceEtDestination(const TForm1& f) {
  Texte(f, "DirectoryEditSource", u"/a"_s);
  Texte(f, "DirectoryEditDest", u"/b"_s);
}

// The object names of the three age fields on each page, walked by champAge and the activation
// tests.
const char* const kAgesCopie[] = {"LEditCopieJours", "LEditCopieHeures", "LEditCopieMinutes"};
const char* const kAgesSupprime[] = {"LEditSupprimeJours", "LEditSupprimeHeures",
                                     "LEditSupprimeMinutes"};

}  // namespace

// Each slot acts on the window `f_` that TestFenetre provides, finding controls by object name.
class ConstructeursTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // Each row prepares the page, clicks its button and reads the one line appended.
  void lignes_data() {
    QTest::addColumn<Preparation>("preparation");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("ligne");
    const QString copie = u"ButtonCopieDossier"_s;
    // What the builders join themselves takes this system's delimiter.
    const QString delim = Q(quernel::test::WithDelims("/"));
    // The expected line shows the copy page's initial state: subfolders on, filter "*", update
    // mode.
    QTest::newRow("copie, état initial")
        << Preparation(SourceEtDestination) << copie
        << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|";
    // 1 × 1440 + 2 × 60 + 3 = 1563 minutes.
    QTest::newRow("copie, plus récents que 1 j 2 h 3 min") << Preparation([](const TForm1& f) {
      SourceEtDestination(f);
      Clic(f, "RadioButtonCopieRecents");
      Ages(f, "1", "2", "3");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|1563|/b|";
    // The same count, negated for older files.
    QTest::newRow("copie, plus anciens que 1 j 2 h 3 min") << Preparation([](const TForm1& f) {
      SourceEtDestination(f);
      Clic(f, "RadioButtonCopieAnciens");
      Ages(f, "1", "2", "3");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|-1563|/b|";
    // 2000000 × 1440 = 2 880 000 000, which is past 2147483647 and so held at it. The empty hour
    // and minute fields add nothing.
    QTest::newRow("copie, âge hors de l'intervalle signé 32 bits, borné")
        << Preparation([](const TForm1& f) {
             SourceEtDestination(f);
             Clic(f, "RadioButtonCopieRecents");
             Ages(f, "2000000", "", "");
           })
        << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|2147483647|/b|";
    // One click unchecks the subfolder box, which starts checked, leaving the option field empty.
    QTest::newRow("copie, tous âges sans sous-dossiers, filtre")
        << Preparation([](const TForm1& f) {
             SourceEtDestination(f);
             Clic(f, "RadioButtonCopieTousAges");
             Clic(f, "CheckBoxInclureCopieSousDossiers");
             Texte(f, "LEditCopieFiltre", u"*.doc;*.txt"_s);
           })
        << copie << "CopieDossier|/a||*.doc;*.txt|TousAges|/b|";
    // The subfolder follows the date-time word after the platform delimiter, inside the last
    // field.
    QTest::newRow("copie, date-heure et sous-dossier")
        << Preparation([](const TForm1& f) {
             SourceEtDestination(f);
             Clic(f, "CheckBoxDossierDateHeure");
             Texte(f, "LEditSousDossierDansDateHeure", u"x"_s);
           })
        << copie
        << u"CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|Créer dossier date-heure"_s +
               delim + u"x"_s;
    // Unchecked, the whole date-time field is empty, although the typed "x" is kept, as
    // activationDateHeure shows.
    QTest::newRow("copie, sous-dossier tapé puis case décochée")
        << Preparation([](const TForm1& f) {
             SourceEtDestination(f);
             Clic(f, "CheckBoxDossierDateHeure");
             Texte(f, "LEditSousDossierDansDateHeure", u"x"_s);
             Clic(f, "CheckBoxDossierDateHeure");
           })
        << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|";
    // The 5 days typed under Recents survive the switch to all ages and back: 5 × 1440 = 7200.
    QTest::newRow("copie, valeur gardée pendant la désactivation")
        << Preparation([](const TForm1& f) {
             SourceEtDestination(f);
             Clic(f, "RadioButtonCopieRecents");
             Ages(f, "5", "", "");
             Clic(f, "RadioButtonCopieTousAges");
             Clic(f, "RadioButtonCopieRecents");
           })
        << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|7200|/b|";
    // Source and destination left empty give empty fields. The typed '|' in the filter is written
    // as it stands, so the line holds one separator more.
    QTest::newRow("copie, champs vides et séparateur tapé")
        << Preparation([](const TForm1& f) { Texte(f, "LEditCopieFiltre", u"a|b"_s); }) << copie
        << "CopieDossier||Inclure les sous-dossiers|a|b|MiseAJour||";

    // The builder inserts the delimiter between parent and name.
    QTest::newRow("création, parent et nom") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditDossierPourNouveauDossier", u"/a"_s);
      Texte(f, "LEditDossierACreer", u"b"_s);
    }) << u"ButtonCreeNouveauDossier"_s << u"CreateDirUTF8|/a"_s + delim + u"b"_s;

    const QString supprimeDossier = u"ButtonSupprimerDossier"_s;
    // The option field is present but empty, hence the trailing '|'.
    QTest::newRow("suppression de dossier")
        << Preparation([](const TForm1& f) { Texte(f, "DirectoryEditDossierASupprimer", u"/x"_s); })
        << supprimeDossier << "DeleteDirectory|/x|";
    QTest::newRow("suppression de dossier, vider seulement") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditDossierASupprimer", u"/x"_s);
      Clic(f, "CheckBoxOnlyChild");
    }) << supprimeDossier << "DeleteDirectory|/x|Vider seulement";

    const QString supprime = u"ButtonAjouteSupprimeDesFichiers"_s;
    // The delete page starts differently from the copy page: subfolders off, filter "*", all ages.
    QTest::newRow("suppression de fichiers, état initial") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditFichiersASupprimer", u"/x"_s);
    }) << supprime << "SupprimeFichiers|/x||*|TousAges";
    QTest::newRow("suppression de fichiers récents, sous-dossiers")
        << Preparation([](const TForm1& f) {
             Texte(f, "DirectoryEditFichiersASupprimer", u"/x"_s);
             Clic(f, "CheckBoxSupprimeFichiersSousDossiers");
             Clic(f, "RadioButtonSupprimeFichiersRecents");
             AgesSupprime(f, "1", "2", "3");
           })
        << supprime << "SupprimeFichiers|/x|Inclure les sous-dossiers|*|1563";
    // Minutes alone: 90, negated for older files.
    QTest::newRow("suppression de fichiers anciens") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditFichiersASupprimer", u"/x"_s);
      Texte(f, "LEditFiltreFichiersASupprimer", u"*.tmp"_s);
      Clic(f, "RadioButtonSupprimeFichiersAnciens");
      AgesSupprime(f, "", "", "90");
    }) << supprime << "SupprimeFichiers|/x||*.tmp|-90";

    const QString attributs = u"ButtonEnleveAttributReadOnly"_s;
    // The attributes page starts with subfolders on.
    QTest::newRow("attributs, état initial") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditEnleveAttributReadOnly", u"/x"_s);
    }) << attributs << "OteAttributs|/x|Inclure les sous-dossiers|*";
    QTest::newRow("attributs, sans sous-dossiers") << Preparation([](const TForm1& f) {
      Texte(f, "DirectoryEditEnleveAttributReadOnly", u"/x"_s);
      Clic(f, "CheckBoxOteReadOnlyDansSousDossiers");
    }) << attributs << "OteAttributs|/x||*";

    // Parameters, quotes and blanks included, stay one field.
    QTest::newRow("commande avec paramètres") << Preparation([](const TForm1& f) {
      Texte(f, "FileNameEditCheminProgrammeExterne", u"/bin/sh"_s);
      Texte(f, "LEditParametresDuProgrammeExt", u"-c \"echo a\""_s);
    }) << u"ButtonCommandeExterne"_s << "Exec|/bin/sh|-c \"echo a\"";
  }
  void lignes() {
    QFETCH(Preparation, preparation);
    QFETCH(QString, bouton);
    QFETCH(QString, ligne);
    auto* notebook = Controle<QTabWidget>(*f_, "Notebook1");
    QWidget* page = Controle(*f_, "Page4");
    // Page4 is shown before the click so the test can check that no button switches pages. The
    // controls are reached by name, whichever page holds them.
    notebook->setCurrentWidget(page);
    preparation(*f_);
    // The object names are ASCII, so the Latin-1 conversion keeps them intact.
    Clic(*f_, bouton.toLatin1().constData());
    const std::vector<std::string> lignes = f_->LignesDesTaches();
    // Exactly one line, so the task list starts empty and the click adds a single line.
    QCOMPARE(lignes.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(lignes[0]), ligne);
    // The button appends and does nothing else: the page shown stays.
    QCOMPARE(notebook->currentWidget(), page);
  }

  // Each click appends, also the same line again, after what the user typed.
  void chaqueClicAjoute() {
    // The user's own line stays first; both identical clicks append after it.
    quernel::test::ListeDesTaches(*f_)->setPlainText(u"-inactive"_s);
    Texte(*f_, "DirectoryEditDossierASupprimer", u"/x"_s);
    Clic(*f_, "ButtonSupprimerDossier");
    Clic(*f_, "ButtonSupprimerDossier");
    const std::vector<std::string> attendues = {"-inactive", "DeleteDirectory|/x|",
                                                "DeleteDirectory|/x|"};
    QCOMPARE(f_->LignesDesTaches(), attendues);
  }

  // A line a builder adds is named in the status pane, and the task list shows it: the cursor on
  // it, scrolled into view once its page is shown, highlighted for a moment.
  void ligneAjouteeMontree() {
    // At minimum size, 80 lines overflow the task list, so scrolling can be observed.
    f_->resize(f_->minimumSize());
    f_->show();
    QPlainTextEdit* liste = quernel::test::ListeDesTaches(*f_);
    QString texte;
    for (int i = 1; i <= 80; ++i) texte += u"-ligne "_s + QString::number(i) + QLatin1Char('\n');
    liste->setPlainText(texte);
    auto* notebook = Controle<QTabWidget>(*f_, "Notebook1");
    notebook->setCurrentWidget(Controle(*f_, "Page1"));
    liste->verticalScrollBar()->setValue(0);
    // The list is scrolled to the top on its page, then the builder page is shown, so the list is
    // hidden while the line is added.
    notebook->setCurrentWidget(Controle(*f_, "Page6"));
    Texte(*f_, "DirectoryEditDossierASupprimer", u"/x"_s);
    Clic(*f_, "ButtonSupprimerDossier");

    const QStringList moniteur =
        quernel::test::Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur"));
    QCOMPARE(moniteur.last(),
             u"La ligne 81 a été ajoutée à la \"Liste des tâches\" : DeleteDirectory|/x|"_s);
    QCOMPARE(liste->textCursor().blockNumber(), 80);
    // The single extra selection is the temporary highlight of the new line.
    QCOMPARE(liste->extraSelections().size(), 1);
    QCOMPARE(liste->extraSelections()[0].cursor.block().text(), u"DeleteDirectory|/x|"_s);
    // The builder's page stays shown.
    QCOMPARE(notebook->currentWidget(), Controle(*f_, "Page6"));

    notebook->setCurrentWidget(Controle(*f_, "Page1"));
    // From the top, the list has scrolled down to bring block 80 into view.
    QVERIFY(liste->verticalScrollBar()->value() > 0);
    QVERIFY(liste->viewport()->rect().contains(liste->cursorRect()));
    // The highlight goes; the line stays.
    QTRY_VERIFY_WITH_TIMEOUT(liste->extraSelections().isEmpty(), 10000);
    QCOMPARE(f_->LignesDesTaches().back(), std::string("DeleteDirectory|/x|"));
  }

  // A whole text given at once (pasted): its value, or an emptied field.
  void champAge_data() {
    // `reste` is the text the field keeps after the whole text is set; `valeur` is the number left
    // in its Tag.
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("reste");
    QTest::addColumn<int>("valeur");
    QTest::newRow("décimal") << "12"
                             << "12" << 12;
    QTest::newRow("négatif") << "-1"
                             << "-1" << -1;
    QTest::newRow("blanc devant") << " 7"
                                  << " 7" << 7;
    QTest::newRow("hexadécimal 0x") << "0x1F"
                                    << "0x1F" << 31;
    QTest::newRow("hexadécimal $") << "$ff"
                                   << "$ff" << 255;
    QTest::newRow("binaire") << "%101"
                             << "%101" << 5;
    QTest::newRow("octal") << "&17"
                           << "&17" << 15;
    // Anything invalid empties the field and sets Tag to 0, as the five rows below do.
    // "2147483648" is 2^31, one past the largest value.
    QTest::newRow("lettre après") << "12a"
                                  << "" << 0;
    QTest::newRow("blanc après") << "7 "
                                 << "" << 0;
    QTest::newRow("signe seul") << "-"
                                << "" << 0;
    QTest::newRow("préfixe seul") << "0x"
                                  << "" << 0;
    QTest::newRow("hors intervalle") << "2147483648"
                                     << "" << 0;
    QTest::newRow("plus grand") << "2147483647"
                                << "2147483647" << 2147483647;
  }
  void champAge() {
    QFETCH(QString, texte);
    QFETCH(QString, reste);
    QFETCH(int, valeur);
    // The same row is checked on all six age fields of both pages.
    for (const char* const* noms : {kAgesCopie, kAgesSupprime}) {
      for (int i = 0; i < 3; ++i) {
        auto* champ = Controle<TLabeledEdit>(*f_, noms[i]);
        // Tag starts at 99, so a Tag the field failed to update would show up in the comparison.
        champ->Tag = 99;
        champ->setText(texte);
        QCOMPARE(champ->text(), reste);
        QCOMPARE(champ->Tag, valeur);
      }
    }
  }

  // Typed key by key, every intermediate text counts.
  void saisieAuClavier_data() {
    QTest::addColumn<QString>("touches");
    QTest::addColumn<QString>("reste");
    QTest::addColumn<int>("valeur");
    // "1" and "12" are valid, "12a" empties the field, and the next row's "3" then starts afresh.
    QTest::newRow("12a vide le champ") << "12a"
                                       << "" << 0;
    QTest::newRow("12a puis 3") << "12a3"
                                << "3" << 3;
    // "-" alone is invalid and empties the field, so only "5" remains.
    QTest::newRow("signe moins d'abord") << "-5"
                                         << "5" << 5;
    // "0x" is invalid and empties the field; "1" then "1F" (invalid) empties it again.
    QTest::newRow("0x d'abord") << "0x1F"
                                << "" << 0;
    QTest::newRow("chiffres") << "120"
                              << "120" << 120;
  }
  void saisieAuClavier() {
    QFETCH(QString, touches);
    QFETCH(QString, reste);
    QFETCH(int, valeur);
    // Age fields are enabled only under Recents or Anciens (see activationCopie), so that choice
    // is made before typing.
    Clic(*f_, "RadioButtonCopieRecents");
    auto* heures = Controle<TLabeledEdit>(*f_, "LEditCopieHeures");
    QTest::keyClicks(heures, touches);
    QCOMPARE(heures->text(), reste);
    QCOMPARE(heures->Tag, valeur);
  }

  // From each age choice of the copy page to each other: the age fields and the update note.
  void activationCopie_data() {
    QTest::addColumn<QString>("depuis");
    QTest::addColumn<QString>("vers");
    QTest::addColumn<bool>("agesActifs");
    QTest::addColumn<bool>("noteActive");
    const char* radios[] = {"RadioButtonCopieTousAges", "RadioButtonCopieRecents",
                            "RadioButtonCopieAnciens", "RadioButtonCopieMiseAJour"};
    // Whether fields and note are enabled depends only on the target choice, whatever choice came
    // before.
    const bool ages[] = {false, true, true, false};
    const bool note[] = {false, false, false, true};
    for (const char* depuis : radios) {
      for (int i = 0; i < 4; ++i) {
        // Skipping 16 characters drops "RadioButtonCopie", giving row names such as "TousAges ->
        // Recents".
        QTest::addRow("%s -> %s", depuis + 16, radios[i] + 16)
            << QString::fromUtf8(depuis) << QString::fromUtf8(radios[i]) << ages[i] << note[i];
      }
    }
  }
  void activationCopie() {
    QFETCH(QString, depuis);
    QFETCH(QString, vers);
    QFETCH(bool, agesActifs);
    QFETCH(bool, noteActive);
    Clic(*f_, depuis.toLatin1().constData());
    Clic(*f_, vers.toLatin1().constData());
    for (const char* nom : kAgesCopie) {
      auto* champ = Controle<TLabeledEdit>(*f_, nom);
      QCOMPARE(champ->isEnabled(), agesActifs);
      // Each field's caption is enabled and disabled with it.
      QCOMPARE(champ->EditLabel()->isEnabled(), agesActifs);
    }
    QCOMPARE(Controle<QLabel>(*f_, "LabelMiseAJour")->isEnabled(), noteActive);
  }

  // The delete page has no update mode and no note: from each of its choices to each other.
  void activationSuppression_data() {
    QTest::addColumn<QString>("depuis");
    QTest::addColumn<QString>("vers");
    QTest::addColumn<bool>("agesActifs");
    const char* radios[] = {"RadioButtonSupprimeFichiersTousAges",
                            "RadioButtonSupprimeFichiersRecents",
                            "RadioButtonSupprimeFichiersAnciens"};
    const bool ages[] = {false, true, true};
    for (const char* depuis : radios) {
      for (int i = 0; i < 3; ++i) {
        // Skipping 27 characters drops "RadioButtonSupprimeFichiers" from the row names.
        QTest::addRow("%s -> %s", depuis + 27, radios[i] + 27)
            << QString::fromUtf8(depuis) << QString::fromUtf8(radios[i]) << ages[i];
      }
    }
  }
  void activationSuppression() {
    QFETCH(QString, depuis);
    QFETCH(QString, vers);
    QFETCH(bool, agesActifs);
    Clic(*f_, depuis.toLatin1().constData());
    Clic(*f_, vers.toLatin1().constData());
    for (const char* nom : kAgesSupprime) {
      auto* champ = Controle<TLabeledEdit>(*f_, nom);
      QCOMPARE(champ->isEnabled(), agesActifs);
      QCOMPARE(champ->EditLabel()->isEnabled(), agesActifs);
    }
    auto* groupe = Controle<QGroupBox>(*f_, "GroupBoxSupprimeFichiersAges");
    QCOMPARE(groupe->findChildren<QRadioButton*>().size(), 3);
    // Three choices and three captions only: no update choice, no note.
    QCOMPARE(groupe->findChildren<QLabel*>().size(), 3);  // the captions of the three fields
  }

  void activationDateHeure() {
    auto* sousDossier = Controle<TLabeledEdit>(*f_, "LEditSousDossierDansDateHeure");
    auto* note = Controle<QLabel>(*f_, "LabelSousDossierDeDateHeure");
    // The first click checks the box, which starts unchecked, as the copy rows need one click to
    // turn it on.
    Clic(*f_, "CheckBoxDossierDateHeure");
    QVERIFY(sousDossier->isEnabled());
    QVERIFY(sousDossier->EditLabel()->isEnabled());
    QVERIFY(note->isEnabled());
    sousDossier->setText(u"x"_s);
    Clic(*f_, "CheckBoxDossierDateHeure");
    QVERIFY(!sousDossier->isEnabled());
    QVERIFY(!sousDossier->EditLabel()->isEnabled());
    QVERIFY(!note->isEnabled());
    // The text stays through the disabling.
    Clic(*f_, "CheckBoxDossierDateHeure");
    QCOMPARE(sousDossier->text(), u"x"_s);
  }
};

// Provides main, which runs every slot of ConstructeursTest.
QTEST_MAIN(ConstructeursTest)
#include "constructeurs_test.moc"
