// The "Ajoute ..." buttons, the age fields and the enabling of the building pages.
#include <functional>

#include <QtTest>

#include "tests/app/support_fenetre.h"

using quernel::TForm1;
using quernel::TLabeledEdit;
using quernel::test::TestFenetre;

using Preparation = std::function<void(TForm1&)>;
Q_DECLARE_METATYPE(Preparation)

namespace {

// What the user does, in the words of the tests.
void Texte(QLineEdit* champ, const char* texte) { champ->setText(QString::fromUtf8(texte)); }
void Texte(quernel::TChampAvecBouton* champ, const char* texte) {
  champ->setText(QString::fromUtf8(texte));
}
void Ages(TForm1& f, const char* jours, const char* heures, const char* minutes) {
  Texte(f.LEditCopieJours, jours);
  Texte(f.LEditCopieHeures, heures);
  Texte(f.LEditCopieMinutes, minutes);
}
void AgesSupprime(TForm1& f, const char* jours, const char* heures, const char* minutes) {
  Texte(f.LEditSupprimeJours, jours);
  Texte(f.LEditSupprimeHeures, heures);
  Texte(f.LEditSupprimeMinutes, minutes);
}
void SourceEtDestination(TForm1& f) {
  Texte(f.DirectoryEditSource, "/a");
  Texte(f.DirectoryEditDest, "/b");
}

}  // namespace

class ConstructeursTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // Each row prepares the page, clicks its button and reads the one line appended.
  void lignes_data() {
    QTest::addColumn<Preparation>("preparation");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("ligne");
    const QString copie = QStringLiteral("ButtonCopieDossier");
    QTest::newRow("copie, état initial")
        << Preparation(SourceEtDestination) << copie
        << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|";
    QTest::newRow("copie, plus récents que 1 j 2 h 3 min") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieRecents->click();
      Ages(f, "1", "2", "3");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|1563|/b|";
    QTest::newRow("copie, plus anciens que 1 j 2 h 3 min") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieAnciens->click();
      Ages(f, "1", "2", "3");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|-1563|/b|";
    QTest::newRow("copie, plus anciens que, champs vides") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieAnciens->click();
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|0|/b|";
    QTest::newRow("copie, plus récents que, champs vides") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieRecents->click();
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|0|/b|";
    QTest::newRow("copie, 25 heures") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieRecents->click();
      Ages(f, "", "25", "");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|1500|/b|";
    QTest::newRow("copie, -1 jour collé") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieRecents->click();
      Ages(f, "-1", "", "");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|-1440|/b|";
    QTest::newRow("copie, âge hors de l'intervalle signé 32 bits, borné")
        << Preparation([](TForm1& f) {
             SourceEtDestination(f);
             f.RadioButtonCopieRecents->click();
             Ages(f, "2000000", "", "");
           })
        << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|2147483647|/b|";
    QTest::newRow("copie, âge très ancien borné") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieAnciens->click();
      Ages(f, "2000000", "", "");
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|-2147483648|/b|";
    QTest::newRow("copie, tous âges sans sous-dossiers, filtre") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieTousAges->click();
      f.CheckBoxInclureCopieSousDossiers->click();
      Texte(f.LEditCopieFiltre, "*.doc;*.txt");
    }) << copie << "CopieDossier|/a||*.doc;*.txt|TousAges|/b|";
    QTest::newRow("copie, date-heure sans sous-dossier")
        << Preparation([](TForm1& f) {
             SourceEtDestination(f);
             f.CheckBoxDossierDateHeure->click();
           })
        << copie
        << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|Créer dossier date-heure";
    QTest::newRow("copie, date-heure et sous-dossier")
        << Preparation([](TForm1& f) {
             SourceEtDestination(f);
             f.CheckBoxDossierDateHeure->click();
             Texte(f.LEditSousDossierDansDateHeure, "x");
           })
        << copie
        << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|Créer dossier date-heure/x";
    QTest::newRow("copie, sous-dossier de blancs écrit")
        << Preparation([](TForm1& f) {
             SourceEtDestination(f);
             f.CheckBoxDossierDateHeure->click();
             Texte(f.LEditSousDossierDansDateHeure, "  ");
           })
        << copie
        << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|Créer dossier date-heure/  ";
    QTest::newRow("copie, sous-dossier tapé puis case décochée") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.CheckBoxDossierDateHeure->click();
      Texte(f.LEditSousDossierDansDateHeure, "x");
      f.CheckBoxDossierDateHeure->click();
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|MiseAJour|/b|";
    QTest::newRow("copie, valeur gardée pendant la désactivation") << Preparation([](TForm1& f) {
      SourceEtDestination(f);
      f.RadioButtonCopieRecents->click();
      Ages(f, "5", "", "");
      f.RadioButtonCopieTousAges->click();
      f.RadioButtonCopieRecents->click();
    }) << copie << "CopieDossier|/a|Inclure les sous-dossiers|*|7200|/b|";
    QTest::newRow("copie, champs vides et séparateur tapé")
        << Preparation([](TForm1& f) { Texte(f.LEditCopieFiltre, "a|b"); }) << copie
        << "CopieDossier||Inclure les sous-dossiers|a|b|MiseAJour||";

    const QString cree = QStringLiteral("ButtonCreeNouveauDossier");
    QTest::newRow("création, parent et nom") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditDossierPourNouveauDossier, "/a");
      Texte(f.LEditDossierACreer, "b");
    }) << cree << "CreateDirUTF8|/a/b";
    QTest::newRow("création, parent avec délimiteur final") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditDossierPourNouveauDossier, "/a/");
      Texte(f.LEditDossierACreer, "b");
    }) << cree << "CreateDirUTF8|/a/b";
    QTest::newRow("création, parent vide")
        << Preparation([](TForm1& f) { Texte(f.LEditDossierACreer, "b"); }) << cree
        << "CreateDirUTF8|b";
    QTest::newRow("création, nom vide")
        << Preparation([](TForm1& f) { Texte(f.DirectoryEditDossierPourNouveauDossier, "/a"); })
        << cree << "CreateDirUTF8|/a/";
    QTest::newRow("création, seul le délimiteur du système compte") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditDossierPourNouveauDossier, "a\\");
      Texte(f.LEditDossierACreer, "b");
    }) << cree << "CreateDirUTF8|a\\/b";

    const QString supprimeDossier = QStringLiteral("ButtonSupprimerDossier");
    QTest::newRow("suppression de dossier")
        << Preparation([](TForm1& f) { Texte(f.DirectoryEditDossierASupprimer, "/x"); })
        << supprimeDossier << "DeleteDirectory|/x|";
    QTest::newRow("suppression de dossier, vider seulement") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditDossierASupprimer, "/x");
      f.CheckBoxOnlyChild->click();
    }) << supprimeDossier << "DeleteDirectory|/x|Vider seulement";

    const QString supprime = QStringLiteral("ButtonAjouteSupprimeDesFichiers");
    QTest::newRow("suppression de fichiers, état initial")
        << Preparation([](TForm1& f) { Texte(f.DirectoryEditFichiersASupprimer, "/x"); })
        << supprime << "SupprimeFichiers|/x||*|TousAges";
    QTest::newRow("suppression de fichiers récents, sous-dossiers") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditFichiersASupprimer, "/x");
      f.CheckBoxSupprimeFichiersSousDossiers->click();
      f.RadioButtonSupprimeFichiersRecents->click();
      AgesSupprime(f, "1", "2", "3");
    }) << supprime << "SupprimeFichiers|/x|Inclure les sous-dossiers|*|1563";
    QTest::newRow("suppression de fichiers anciens") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditFichiersASupprimer, "/x");
      Texte(f.LEditFiltreFichiersASupprimer, "*.tmp");
      f.RadioButtonSupprimeFichiersAnciens->click();
      AgesSupprime(f, "", "", "90");
    }) << supprime << "SupprimeFichiers|/x||*.tmp|-90";

    const QString attributs = QStringLiteral("ButtonEnleveAttributReadOnly");
    QTest::newRow("attributs, état initial")
        << Preparation([](TForm1& f) { Texte(f.DirectoryEditEnleveAttributReadOnly, "/x"); })
        << attributs << "OteAttributs|/x|Inclure les sous-dossiers|*";
    QTest::newRow("attributs, sans sous-dossiers") << Preparation([](TForm1& f) {
      Texte(f.DirectoryEditEnleveAttributReadOnly, "/x");
      f.CheckBoxOteReadOnlyDansSousDossiers->click();
    }) << attributs << "OteAttributs|/x||*";

    const QString commande = QStringLiteral("ButtonCommandeExterne");
    QTest::newRow("commande, paramètres vides")
        << Preparation([](TForm1& f) { Texte(f.FileNameEditCheminProgrammeExterne, "/bin/prog"); })
        << commande << "Exec|/bin/prog|";
    QTest::newRow("commande avec paramètres") << Preparation([](TForm1& f) {
      Texte(f.FileNameEditCheminProgrammeExterne, "/bin/sh");
      Texte(f.LEditParametresDuProgrammeExt, "-c \"echo a\"");
    }) << commande << "Exec|/bin/sh|-c \"echo a\"";
  }
  void lignes() {
    QFETCH(Preparation, preparation);
    QFETCH(QString, bouton);
    QFETCH(QString, ligne);
    f_->Notebook1->setCurrentWidget(f_->Page4);
    preparation(*f_);
    auto* b = f_->findChild<QPushButton*>(bouton);
    QVERIFY(b != nullptr);
    b->click();
    const std::vector<std::string> lignes = f_->LignesDesTaches();
    QCOMPARE(lignes.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(lignes[0]), ligne);
    // The button appends and does nothing else: the page shown stays.
    QCOMPARE(f_->Notebook1->currentWidget(), f_->Page4);
  }

  // Each click appends, also the same line again, after what the user typed.
  void chaqueClicAjoute() {
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("-inactive"));
    Texte(f_->DirectoryEditDossierASupprimer, "/x");
    f_->ButtonSupprimerDossier->click();
    f_->ButtonSupprimerDossier->click();
    const std::vector<std::string> attendues = {"-inactive", "DeleteDirectory|/x|",
                                                "DeleteDirectory|/x|"};
    QCOMPARE(f_->LignesDesTaches(), attendues);
  }

  // A whole text given at once (pasted): its value, or an emptied field.
  void champAge_data() {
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
    for (TLabeledEdit* champ :
         {f_->LEditCopieJours, f_->LEditCopieHeures, f_->LEditCopieMinutes, f_->LEditSupprimeJours,
          f_->LEditSupprimeHeures, f_->LEditSupprimeMinutes}) {
      champ->Tag = 99;
      champ->setText(texte);
      QCOMPARE(champ->text(), reste);
      QCOMPARE(champ->Tag, valeur);
    }
  }

  // Typed key by key, every intermediate text counts.
  void saisieAuClavier_data() {
    QTest::addColumn<QString>("touches");
    QTest::addColumn<QString>("reste");
    QTest::addColumn<int>("valeur");
    QTest::newRow("12a vide le champ") << "12a"
                                       << "" << 0;
    QTest::newRow("12a puis 3") << "12a3"
                                << "3" << 3;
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
    f_->RadioButtonCopieRecents->click();
    QTest::keyClicks(f_->LEditCopieHeures, touches);
    QCOMPARE(f_->LEditCopieHeures->text(), reste);
    QCOMPARE(f_->LEditCopieHeures->Tag, valeur);
  }

  // From each age choice of the copy page to each other: the age fields and the update note.
  void activationCopie_data() {
    QTest::addColumn<QString>("depuis");
    QTest::addColumn<QString>("vers");
    QTest::addColumn<bool>("agesActifs");
    QTest::addColumn<bool>("noteActive");
    const char* radios[] = {"RadioButtonCopieTousAges", "RadioButtonCopieRecents",
                            "RadioButtonCopieAnciens", "RadioButtonCopieMiseAJour"};
    const bool ages[] = {false, true, true, false};
    const bool note[] = {false, false, false, true};
    for (const char* depuis : radios) {
      for (int i = 0; i < 4; ++i) {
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
    f_->findChild<QRadioButton*>(depuis)->click();
    f_->findChild<QRadioButton*>(vers)->click();
    for (TLabeledEdit* champ : {f_->LEditCopieJours, f_->LEditCopieHeures, f_->LEditCopieMinutes}) {
      QCOMPARE(champ->isEnabled(), agesActifs);
      QCOMPARE(champ->EditLabel()->isEnabled(), agesActifs);
    }
    QCOMPARE(f_->LabelMiseAJour->isEnabled(), noteActive);
  }

  void activationSuppression_data() {
    QTest::addColumn<QStringList>("clics");
    QTest::addColumn<bool>("agesActifs");
    QTest::newRow("récents") << QStringList{"RadioButtonSupprimeFichiersRecents"} << true;
    QTest::newRow("anciens") << QStringList{"RadioButtonSupprimeFichiersAnciens"} << true;
    QTest::newRow("récents puis anciens")
        << QStringList{"RadioButtonSupprimeFichiersRecents", "RadioButtonSupprimeFichiersAnciens"}
        << true;
    QTest::newRow("anciens puis tous âges")
        << QStringList{"RadioButtonSupprimeFichiersAnciens", "RadioButtonSupprimeFichiersTousAges"}
        << false;
  }
  void activationSuppression() {
    QFETCH(QStringList, clics);
    QFETCH(bool, agesActifs);
    for (const QString& radio : clics) f_->findChild<QRadioButton*>(radio)->click();
    for (TLabeledEdit* champ :
         {f_->LEditSupprimeJours, f_->LEditSupprimeHeures, f_->LEditSupprimeMinutes}) {
      QCOMPARE(champ->isEnabled(), agesActifs);
      QCOMPARE(champ->EditLabel()->isEnabled(), agesActifs);
    }
  }

  void activationDateHeure() {
    f_->CheckBoxDossierDateHeure->click();
    QVERIFY(f_->LEditSousDossierDansDateHeure->isEnabled());
    QVERIFY(f_->LEditSousDossierDansDateHeure->EditLabel()->isEnabled());
    QVERIFY(f_->LabelSousDossierDeDateHeure->isEnabled());
    Texte(f_->LEditSousDossierDansDateHeure, "x");
    f_->CheckBoxDossierDateHeure->click();
    QVERIFY(!f_->LEditSousDossierDansDateHeure->isEnabled());
    QVERIFY(!f_->LEditSousDossierDansDateHeure->EditLabel()->isEnabled());
    QVERIFY(!f_->LabelSousDossierDeDateHeure->isEnabled());
    // The text stays through the disabling.
    f_->CheckBoxDossierDateHeure->click();
    QCOMPARE(f_->LEditSousDossierDansDateHeure->text(), QStringLiteral("x"));
  }
};

QTEST_MAIN(ConstructeursTest)
#include "constructeurs_test.moc"
