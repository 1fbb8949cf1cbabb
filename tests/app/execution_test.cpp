// Running the task list from the window: the worker thread, the output pane fed by throttled
// transfers, the locked window during a run, and a run broken off by an error.
#include <atomic>
#include <thread>

#include <QTextBlock>
#include <QtTest>

#include "app/sortie_fenetre.h"
#include "runner/execution.h"
#include "tests/app/support_fenetre.h"

using quernel::SortieFenetre;
using quernel::TForm1;
using quernel::test::Lignes;
using quernel::test::Q;
using quernel::test::ReadFileBytes;
using quernel::test::TestFenetre;

namespace {

QString LigneDeCloture(const TForm1& f) {
  return "Le fichier \"" + Q(f.DossierAppData()) +
         "Dernière exécution.txt\" contient la liste des tâches accomplies.";
}

QStringList Liste(const std::vector<std::string>& lignes) {
  QStringList liste;
  for (const std::string& ligne : lignes) liste << Q(ligne);
  return liste;
}

}  // namespace

class ExecutionTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // A folder created, an inactive line, a program that cannot start: the output lines of each
  // step, then the closing lines; the report holds every task number.
  void executeParLeBouton() {
    const std::string cree = env_->arbre.Path("Mars");
    const std::string absent = env_->arbre.Path("absent.exe");
    f_->MemoListeDesTaches->setPlainText(
        Q("CreateDirUTF8|" + cree + "\n-inactive\nExec|" + absent + "|\n"));
    f_->Notebook1->setCurrentWidget(f_->Page2);
    f_->ButtonExecuteLesTaches->click();
    QTRY_VERIFY(!f_->EnCours());

    QVERIFY(quernel::test::Exists(cree));
    QCOMPARE(Lignes(f_->MemoSortie),
             (QStringList{"Tâche 1 exécutée: CreateDirUTF8( \"" + Q(cree) + "\" ).",
                          "Erreur dans la tâche 3: \"Exec|" + Q(absent) + "|\".", "",
                          LigneDeCloture(*f_)}));
    const std::string rapport = ReadFileBytes(f_->DossierAppData() + "Dernière exécution.txt");
    QVERIFY(rapport.starts_with("Tâche 1\r\nCreateDirUTF8( \""));
    QVERIFY(rapport.find("Tâche 2\r\nTâche 3\r\nERREUR Exec( \"") != std::string::npos);
    QVERIFY(env_->erreurs.isEmpty());
    // The run left the task list as it was.
    QCOMPARE(f_->LignesDesTaches().size(), std::size_t{3});
  }

  // A second run clears the pane first.
  void deuxiemeExecutionEffaceLaSortie() {
    f_->ButtonExecuteLesTaches->click();
    QTRY_VERIFY(!f_->EnCours());
    f_->ButtonExecuteLesTaches->click();
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(Lignes(f_->MemoSortie), (QStringList{"", LigneDeCloture(*f_)}));
  }

  // A window destroyed during a run waits for it and gives the busy cursor back.
  void fenetreDetruitePendantLExecution() {
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("Exec|/bin/sleep|1\n"));
    f_->ButtonExecuteLesTaches->click();
    QVERIFY(f_->EnCours());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    f_.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // While a program runs, the window keeps handling events but takes no input that could change
  // the task list or start another run; afterwards everything is as before.
  void fenetreVerrouilleePendantLExecution() {
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("Exec|/bin/sleep|1\n"));
    f_->RadioButtonCopieRecents->click();
    f_->RadioButtonCopieMiseAJour->click();
    f_->ButtonExecuteLesTaches->click();
    QVERIFY(f_->EnCours());
    QTest::qWait(100);  // the event loop runs during the run
    QVERIFY(f_->EnCours());
    QVERIFY(!f_->ButtonExecuteLesTaches->isEnabled());
    QVERIFY(f_->MemoListeDesTaches->isReadOnly());
    for (QWidget* page : {f_->Page5, f_->Page6, f_->Page4, f_->Page9, f_->Page8, f_->Page3}) {
      QVERIFY2(!page->isEnabled(), qPrintable(page->objectName()));
    }
    // No second run, whatever calls for it; a builder cannot append.
    f_->ExecuteLesTaches();
    f_->ButtonExecuteLaTacheFavorite->click();
    f_->ButtonCopieDossier->click();
    QCOMPARE(f_->LignesDesTaches().size(), std::size_t{1});

    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QVERIFY(f_->ButtonExecuteLesTaches->isEnabled());
    QVERIFY(!f_->MemoListeDesTaches->isReadOnly());
    QVERIFY(f_->Page5->isEnabled());
    // The builder pages come back in the state they had.
    QVERIFY(!f_->LEditCopieJours->isEnabled());
    QVERIFY(f_->LabelMiseAJour->isEnabled());
    QCOMPARE(Lignes(f_->MemoSortie).size(), 3);
    QCOMPARE(Lignes(f_->MemoSortie).last(), LigneDeCloture(*f_));
  }

  // Closing during a run waits for its end.
  void fermetureApresLExecution() {
    f_->show();
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("Exec|/bin/sleep|1"));
    f_->ButtonExecuteLesTaches->click();
    f_->close();
    QVERIFY(f_->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QVERIFY(!f_->isVisible());
  }

  // An invalid filter breaks the run off: the lines before it are shown, then its message, in
  // the pane and in the error box; no closing lines.
  void erreurQuiInterromptLExecution() {
    const std::string dossier = env_->arbre.MakeDir("d");
    const std::string cree = env_->arbre.Path("avant");
    f_->MemoListeDesTaches->setPlainText(Q("CreateDirUTF8|" + cree + "\nOteAttributs|" + dossier +
                                           "||[a\nCreateDirUTF8|" + env_->arbre.Path("apres")));
    // The box comes once the pane shows the message.
    QStringList sortieAuMessage;
    f_->MontreErreur = [&](const QString& message) {
      env_->erreurs << message;
      sortieAuMessage = Lignes(f_->MemoSortie);
    };
    f_->ButtonExecuteLesTaches->click();
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(env_->erreurs.size(), 1);
    QCOMPARE(sortieAuMessage.value(1), env_->erreurs[0]);
    QVERIFY(!env_->erreurs[0].isEmpty());
    const QStringList sortie = Lignes(f_->MemoSortie);
    QCOMPARE(sortie.size(), 2);
    QCOMPARE(sortie[0], "Tâche 1 exécutée: CreateDirUTF8( \"" + Q(cree) + "\" ).");
    QCOMPARE(sortie[1], env_->erreurs[0]);
    QVERIFY(!quernel::test::Exists(env_->arbre.Path("apres")));
    // The window takes input again.
    QVERIFY(f_->ButtonExecuteLesTaches->isEnabled());
  }

  // A copy of many files shows, at the end, exactly the lines the runner wrote, counter included.
  void sortieIdentiqueALaListeDuCoeur() {
    for (const char* cote : {"a", "b"}) {
      for (int i = 0; i < 120; ++i) {
        env_->arbre.WriteFile(std::string(cote) + "/source/d" + std::to_string(i % 7) + "/f" +
                                  std::to_string(i) + ".txt",
                              "x");
      }
      env_->arbre.WriteFile(std::string(cote) + "/source/garde.dat", "y");
    }
    auto liste = [this](const char* cote) {
      const std::string racine = env_->arbre.Path(cote);
      return std::vector<std::string>{
          "CopieDossier|" + racine + "/source|Inclure les sous-dossiers|*.txt|TousAges|" + racine +
              "/copie|",
          "SupprimeFichiers|" + racine + "/source|Inclure les sous-dossiers|*.txt|TousAges",
          "CreateDirUTF8|" + racine + "/source/d0",
      };
    };
    quernel::test::SortieMemoire reference;
    quernel::HorlogeSysteme horloge;
    quernel::EnvironnementExecution envCoeur;
    envCoeur.sortie = &reference;
    envCoeur.horloge = &horloge;
    envCoeur.dossierAppData = f_->DossierAppData();
    (void)quernel::ExecuteLesTaches(liste("a"), envCoeur);  // its report is what is compared

    for (const std::string& ligne : liste("b")) f_->AjouteTache(ligne);
    f_->ButtonExecuteLesTaches->click();
    QTRY_VERIFY(!f_->EnCours());
    QString attendu = Liste(reference.lignes).join(QLatin1Char('\n'));
    attendu.replace(Q(env_->arbre.Path("a")), Q(env_->arbre.Path("b")));
    QCOMPARE(Lignes(f_->MemoSortie).join(QLatin1Char('\n')), attendu);
    QVERIFY(reference.lignes.size() > 4);
  }

  // The output list on its own: lines added, rewritten and cleared reach the pane in order.
  void transferts() {
    SortieFenetre sortie;
    QPlainTextEdit pane;
    QVERIFY(!sortie.Transfere(&pane));
    sortie.Ajoute("a");
    sortie.Ajoute("b");
    QVERIFY(sortie.Transfere(&pane));
    QCOMPARE(Lignes(&pane), (QStringList{"a", "b"}));
    sortie.Remplace(0, "x");
    QVERIFY(sortie.Transfere(&pane));
    QCOMPARE(Lignes(&pane), (QStringList{"x", "b"}));
    sortie.Ajoute("c");
    sortie.Remplace(1, "y");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), (QStringList{"x", "y", "c"}));
    sortie.Ajoute("");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), (QStringList{"x", "y", "c", ""}));
    QCOMPARE(sortie.Nombre(), 4);
    sortie.Efface();
    sortie.Ajoute("d");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), QStringList{"d"});
    sortie.Efface();
    sortie.Transfere(&pane);
    QCOMPARE(pane.toPlainText(), QString());
    // A line break inside a line keeps it one line of the pane.
    sortie.Ajoute("nom\navec saut");
    sortie.Ajoute("suivante");
    sortie.Transfere(&pane);
    QCOMPARE(pane.document()->blockCount(), 2);
    QCOMPARE(Lignes(&pane).last(), QStringLiteral("suivante"));
    // Out of range rewrites change nothing.
    sortie.Remplace(5, "z");
    sortie.Remplace(-1, "z");
    QVERIFY(!sortie.Transfere(&pane));
  }

  // A counter above many error lines: each transfer rewrites the counter, not every line below it.
  void compteurAuDessusDesErreurs() {
    SortieFenetre sortie;
    QPlainTextEdit pane;
    sortie.Ajoute("0 fichier supprimé");
    for (int i = 0; i < 500; ++i)
      sortie.Ajoute("Erreur; le fichier \"f" + std::to_string(i) + "\"");
    sortie.Transfere(&pane);
    // A block's revision moves whenever its text is written again.
    const int revision = pane.document()->findBlockByNumber(250).revision();
    for (int n = 1; n <= 3; ++n) {
      sortie.Remplace(0, std::to_string(n) + " fichiers supprimés");
      sortie.Ajoute("Erreur; le fichier \"g" + std::to_string(n) + "\"");
      QVERIFY(sortie.Transfere(&pane));
    }
    QCOMPARE(Lignes(&pane).first(), QStringLiteral("3 fichiers supprimés"));
    QCOMPARE(Lignes(&pane).last(), QStringLiteral("Erreur; le fichier \"g3\""));
    QCOMPARE(pane.document()->blockCount(), 504);
    QCOMPARE(pane.document()->findBlockByNumber(250).revision(), revision);
  }

  // A writer thread and transfers at random moments: the pane ends equal to the list.
  void transfertsConcurrents() {
    SortieFenetre sortie;
    QPlainTextEdit pane;
    std::atomic<bool> fini{false};
    std::thread ecrivain([&] {
      sortie.Ajoute("0 fichier copié");
      for (int i = 1; i <= 20000; ++i) {
        sortie.Remplace(0, std::to_string(i) + " fichiers copiés");
        if (i % 97 == 0) sortie.Ajoute("ligne " + std::to_string(i));
        if (i % 1000 == 0) sortie.Remplace(sortie.Nombre() - 1, "fin " + std::to_string(i));
      }
      fini = true;
    });
    while (!fini) sortie.Transfere(&pane);
    ecrivain.join();
    sortie.Transfere(&pane);
    const QStringList lignes = Lignes(&pane);
    QCOMPARE(lignes.size(), 1 + 20000 / 97);
    QCOMPARE(lignes.first(), QStringLiteral("20000 fichiers copiés"));
    QCOMPARE(lignes.value(1), QStringLiteral("ligne 97"));
    QCOMPARE(lignes.last(), QStringLiteral("fin 20000"));
    QCOMPARE(lignes.value(10), QStringLiteral("fin 1000"));
  }
};

QTEST_MAIN(ExecutionTest)
#include "execution_test.moc"
