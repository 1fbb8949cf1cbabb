// The button "Vérifier" of the page "Liste des tâches": the problems of the task list in the status
// pane, nothing run.
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "tests/app/support_fenetre.h"

using namespace Qt::StringLiterals;
using quernel::TForm1;
using quernel::test::Clic;
using quernel::test::Controle;
using quernel::test::Lignes;
using quernel::test::ListeDesTaches;
using quernel::test::Q;
using quernel::test::TestFenetre;

namespace {

constexpr int kLignesInitialesDuMoniteur = 8;

// The messages appended to the status pane after its initial text.
QStringList Messages(const TForm1& f) {
  return Lignes(Controle<QPlainTextEdit>(f, "MemoMoniteur")).mid(kLignesInitialesDuMoniteur);
}

const QString kAucunProbleme =
    u"Vérification : aucun problème trouvé dans la \"Liste des tâches\"."_s;

}  // namespace

class VerificationTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  void boutonDeLaListe() {
    auto* bouton = Controle<QPushButton>(*f_, "ButtonVerifier");
    QCOMPARE(bouton->text(), u"Vérifier"_s);
    QVERIFY(Controle(*f_, "Page1")->isAncestorOf(bouton));
  }

  // One line per problem, named after the list and the line; the status pane is shown, and the
  // list and the disk stay as they were.
  void problemesDansLeMoniteur() {
    const std::string fait = env_->arbre.Path("fait");
    const QString texte = Q("copiedossier|/a||*|TousAges|/b|\nCreateDirUTF8|" + fait +
                            "\nExec|/bin/true\n-inactive\n");
    ListeDesTaches(*f_)->setPlainText(texte);
    Controle<QTabWidget>(*f_, "Notebook1")->setCurrentWidget(Controle(*f_, "Page1"));
    Clic(*f_, "ButtonVerifier");
    QCOMPARE(
        Messages(*f_),
        QStringList({u"Liste des tâches:1: le mot-clé \"copiedossier\" n'est pas reconnu : la "
                     "ligne est inactive ; vouliez-vous dire \"CopieDossier\" ?"_s,
                     u"Liste des tâches:3: la ligne a 1 champ au lieu de 2 : les champs étant "
                     "pris depuis la droite, le champ 1 (programme) reçoit \"Exec\" et "
                     "\"/bin/true\" devient le champ 2 (paramètres) ; manque-t-il un champ ?"_s}));
    QCOMPARE(Controle<QTabWidget>(*f_, "Notebook1")->currentWidget(), Controle(*f_, "Page5"));
    QCOMPARE(ListeDesTaches(*f_)->toPlainText(), texte);
    QVERIFY(!quernel::test::Exists(fait));
    QVERIFY(!f_->EnCours());
  }

  void aucunProbleme() {
    // A program named by its full path on this system.
    ListeDesTaches(*f_)->setPlainText(Q("CreateDirUTF8|" + env_->arbre.Path("fait") +
                                        "\n\n-inactive\nExec|" + quernel::test::TestProgram() +
                                        "|"));
    Clic(*f_, "ButtonVerifier");
    QCOMPARE(Messages(*f_), QStringList{kAucunProbleme});
    // An empty list has no problem either; each check adds its own lines.
    ListeDesTaches(*f_)->clear();
    Clic(*f_, "ButtonVerifier");
    QCOMPARE(Messages(*f_), QStringList({kAucunProbleme, kAucunProbleme}));
  }

  // A builder's line and the check share the status pane: the line added is named, then the
  // check names the same line by its number (a folder made one level deep under a missing one).
  void ligneAjouteePuisVerifiee() {
    const std::string absent = env_->arbre.Path("absent");
    ListeDesTaches(*f_)->setPlainText(u"-inactive\n"_s);
    quernel::test::Texte(*f_, "DirectoryEditDossierPourNouveauDossier", Q(absent));
    quernel::test::Texte(*f_, "LEditDossierACreer", u"nouveau"_s);
    Clic(*f_, "ButtonCreeNouveauDossier");
    Clic(*f_, "ButtonVerifier");
    const QStringList messages = Messages(*f_);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], Q("La ligne 2 a été ajoutée à la \"Liste des tâches\" : CreateDirUTF8|" +
                            absent + quernel::test::WithDelims("/nouveau")));
    QVERIFY2(messages[1].startsWith(u"Liste des tâches:2: "_s), qPrintable(messages[1]));
    QVERIFY2(messages[1].contains(Q(absent)), qPrintable(messages[1]));
  }
};

QTEST_MAIN(VerificationTest)
#include "verification_test.moc"
