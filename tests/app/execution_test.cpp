// Running the task list from the window: the worker thread, the output pane fed by throttled
// transfers, the locked window during a run, a run broken off by an error, and the report channel
// of the window's own.
#include <atomic>
#include <thread>

#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

#include "app/sortie_fenetre.h"
#include "runner/execution.h"
#include "tests/app/support_fenetre.h"
#include "textio/esd.h"

using namespace Qt::StringLiterals;
using quernel::SortieFenetre;
using quernel::TForm1;
using quernel::test::Clic;
using quernel::test::Controle;
using quernel::test::Lignes;
using quernel::test::ListeDesTaches;
using quernel::test::Q;
using quernel::test::ReadFileBytes;
using quernel::test::Sortie;
using quernel::test::TestFenetre;

namespace {

std::string Rapport(const TForm1& f) { return f.DossierAppData() + "Dernière exécution.txt"; }

QString LigneDeCloture(const TForm1& f) {
  return Q("Le fichier \"" + Rapport(f) + "\" contient la liste des tâches accomplies.");
}

QStringList Liste(const std::vector<std::string>& lignes) {
  QStringList liste;
  for (const std::string& ligne : lignes) liste << Q(ligne);
  return liste;
}

// A task that holds the run open until the test releases it: its program waits until a file of
// the tree exists. A test that fails before releasing it releases it on leaving, so that the
// window it leaves behind does not wait for the program's own time limit.
class TacheQuiAttend {
 public:
  explicit TacheQuiAttend(quernel::test::ScopedTempDir& arbre)
      : arbre_(arbre), fichier_(arbre.Path("libere")) {}
  ~TacheQuiAttend() { Libere(); }
  TacheQuiAttend(const TacheQuiAttend&) = delete;
  TacheQuiAttend& operator=(const TacheQuiAttend&) = delete;

  std::string Ligne() const {
    return std::string("Exec|") + QUERNEL_ATTENTE + "|\"" + fichier_ + "\"";
  }
  void Libere() const { arbre_.WriteFile("libere"); }

 private:
  quernel::test::ScopedTempDir& arbre_;
  std::string fichier_;
};

// Starts no program: answers success, or throws what the runner does not catch.
class LanceurQuiLance : public quernel::LanceurProgramme {
 public:
  quernel::platform::ProgramResult Lance(const std::string&, const std::string&,
                                         const std::atomic<bool>*) override {
    if (lance) throw Erreur{};
    return {.dosError = 0, .ran = true, .exitCode = 0, .stopped = false};
  }
  struct Erreur {};
  bool lance = true;
};

}  // namespace

class ExecutionTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // A folder created, an inactive line, a program that cannot start: the output lines of each
  // step, then the closing lines; the report holds every task number.
  void executeParLeBouton() {
    const std::string cree = env_->arbre.Path("Mars");
    const std::string absent = env_->arbre.Path("absent.exe");
    ListeDesTaches(*f_)->setPlainText(
        Q("CreateDirUTF8|" + cree + "\n-inactive\nExec|" + absent + "|\n"));
    Controle<QTabWidget>(*f_, "Notebook1")->setCurrentWidget(Controle(*f_, "Page2"));
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());

    QVERIFY(quernel::test::Exists(cree));
    QCOMPARE(Lignes(Sortie(*f_)),
             (QStringList{Q("Tâche 1 exécutée: CreateDirUTF8( \"" + cree + "\" )."),
                          Q("Erreur dans la tâche 3: \"Exec|" + absent + "|\"."), QString(),
                          LigneDeCloture(*f_)}));
    const std::string rapport = ReadFileBytes(Rapport(*f_));
    QVERIFY(rapport.starts_with("Tâche 1\r\nCreateDirUTF8( \""));
    QVERIFY(rapport.find("Tâche 2\r\nTâche 3\r\nERREUR Exec( \"") != std::string::npos);
    QVERIFY(env_->erreurs.isEmpty());
    // The run left the task list as it was.
    QCOMPARE(f_->LignesDesTaches().size(), std::size_t{3});
  }

  // A second run clears the pane first.
  void deuxiemeExecutionEffaceLaSortie() {
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(Lignes(Sortie(*f_)), (QStringList{QString(), LigneDeCloture(*f_)}));
  }

  // A window destroyed during a run waits for it and gives the busy cursor back.
  void fenetreDetruitePendantLExecution() {
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(Q(attente.Ligne()));
    Clic(*f_, "ButtonExecuteLesTaches");
    QVERIFY(f_->EnCours());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    // The window learns of the run's end only from its event loop, which does not run here: the
    // destruction meets the run going on, and waits for the program released now.
    attente.Libere();
    f_.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // While a program runs, the window keeps handling events (the pane shows the lines done so
  // far) but takes no input that could change the task list or start another run; afterwards
  // everything is as before.
  void fenetreVerrouilleePendantLExecution() {
    const std::string cree = env_->arbre.Path("avant");
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(Q("CreateDirUTF8|" + cree + "\n" + attente.Ligne() + "\n"));
    Clic(*f_, "RadioButtonCopieRecents");
    Clic(*f_, "RadioButtonCopieMiseAJour");
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_COMPARE(Lignes(Sortie(*f_)).value(0),
                 Q("Tâche 1 exécutée: CreateDirUTF8( \"" + cree + "\" )."));
    QVERIFY(f_->EnCours());
    QVERIFY(!Controle(*f_, "ButtonExecuteLesTaches")->isEnabled());
    QVERIFY(ListeDesTaches(*f_)->isReadOnly());
    for (const char* page : {"Page5", "Page6", "Page4", "Page9", "Page8", "Page3"}) {
      QVERIFY2(!Controle(*f_, page)->isEnabled(), page);
    }
    // No second run, whatever calls for it; a builder cannot append.
    f_->ExecuteLesTaches();
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    Clic(*f_, "ButtonCopieDossier");
    QCOMPARE(f_->LignesDesTaches().size(), std::size_t{2});

    attente.Libere();
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QVERIFY(Controle(*f_, "ButtonExecuteLesTaches")->isEnabled());
    QVERIFY(!ListeDesTaches(*f_)->isReadOnly());
    QVERIFY(Controle(*f_, "Page5")->isEnabled());
    // The builder pages come back in the state they had.
    QVERIFY(!Controle(*f_, "LEditCopieJours")->isEnabled());
    QVERIFY(Controle(*f_, "LabelMiseAJour")->isEnabled());
    QCOMPARE(Lignes(Sortie(*f_)).size(), 4);
    QCOMPARE(Lignes(Sortie(*f_)).value(1), u"Tâche 2 exécutée: \"quernel_attente\"."_s);
    QCOMPARE(Lignes(Sortie(*f_)).last(), LigneDeCloture(*f_));
  }

  // Closing during a run waits for its end.
  void fermetureApresLExecution() {
    f_->show();
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(Q(attente.Ligne()));
    Clic(*f_, "ButtonExecuteLesTaches");
    f_->close();
    QVERIFY(f_->isVisible());
    attente.Libere();
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QVERIFY(!f_->isVisible());
  }

  // An invalid filter breaks the run off: the lines before it are shown, then its message, in
  // the pane and in the error box; no closing lines.
  void erreurQuiInterromptLExecution() {
    const std::string dossier = env_->arbre.MakeDir("d");
    const std::string cree = env_->arbre.Path("avant");
    ListeDesTaches(*f_)->setPlainText(Q("CreateDirUTF8|" + cree + "\nOteAttributs|" + dossier +
                                        "||[a\nCreateDirUTF8|" + env_->arbre.Path("apres")));
    // The box comes once the pane shows the message.
    QStringList sortieAuMessage;
    f_->MontreErreur = [&](const QString& message) {
      env_->erreurs << message;
      sortieAuMessage = Lignes(Sortie(*f_));
    };
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(env_->erreurs.size(), 1);
    QCOMPARE(sortieAuMessage.value(1), env_->erreurs[0]);
    QVERIFY(!env_->erreurs[0].isEmpty());
    const QStringList sortie = Lignes(Sortie(*f_));
    QCOMPARE(sortie.size(), 2);
    QCOMPARE(sortie[0], Q("Tâche 1 exécutée: CreateDirUTF8( \"" + cree + "\" )."));
    QCOMPARE(sortie[1], env_->erreurs[0]);
    QVERIFY(!quernel::test::Exists(env_->arbre.Path("apres")));
    // The window takes input again.
    QVERIFY(Controle(*f_, "ButtonExecuteLesTaches")->isEnabled());
  }

  // The report is the window's own: what another part of the process left in channel 2 neither
  // enters it nor is taken away by the run.
  void rapportPropreALaFenetre() {
    quernel::Ecris2("ligne d'un autre");
    ListeDesTaches(*f_)->setPlainText(u"-inactive\n"_s);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    const std::vector<std::string> canal2 = quernel::Canal2().Lignes();
    quernel::VideCanal2();
    QCOMPARE(ReadFileBytes(Rapport(*f_)), std::string("Tâche 1"));
    QCOMPARE(Liste(canal2), QStringList{u"ligne d'un autre"_s});
  }

  // An exception that escapes the runner ends the run with a message; what the report held is
  // dropped, so that the next run's report holds its own lines only.
  void exceptionHorsDuCoeur() {
    LanceurQuiLance lanceur;
    f_ = env_->Fenetre(&lanceur);
    const std::string cree = env_->arbre.Path("cree");
    ListeDesTaches(*f_)->setPlainText(Q("CreateDirUTF8|" + cree + "\nExec|prog|"));
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(env_->erreurs, QStringList{u"Erreur inattendue pendant l'exécution des tâches."_s});
    QVERIFY(quernel::test::Exists(cree));
    QVERIFY(!quernel::test::Exists(Rapport(*f_)));
    QVERIFY(Controle(*f_, "ButtonExecuteLesTaches")->isEnabled());

    lanceur.lance = false;
    ListeDesTaches(*f_)->setPlainText(u"-inactive\nExec|prog|"_s);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(env_->erreurs.size(), 1);
    QCOMPARE(ReadFileBytes(Rapport(*f_)),
             std::string("Tâche 1\r\nTâche 2\r\nExec( \"prog\", \"\" )"));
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
    quernel::CanalSortie rapport;
    quernel::EnvironnementExecution envCoeur;
    envCoeur.sortie = &reference;
    envCoeur.horloge = &horloge;
    envCoeur.rapport = &rapport;
    envCoeur.dossierAppData = f_->DossierAppData();
    (void)quernel::ExecuteLesTaches(liste("a"), envCoeur);  // its report is what is compared

    for (const std::string& ligne : liste("b")) f_->AjouteTache(ligne);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QString attendu = Liste(reference.lignes).join(QLatin1Char('\n'));
    attendu.replace(Q(env_->arbre.Path("a")), Q(env_->arbre.Path("b")));
    QCOMPARE(Lignes(Sortie(*f_)).join(QLatin1Char('\n')), attendu);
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
    QCOMPARE(Lignes(&pane), (QStringList{u"a"_s, u"b"_s}));
    sortie.Remplace(0, "x");
    QVERIFY(sortie.Transfere(&pane));
    QCOMPARE(Lignes(&pane), (QStringList{u"x"_s, u"b"_s}));
    sortie.Ajoute("c");
    sortie.Remplace(1, "y");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), (QStringList{u"x"_s, u"y"_s, u"c"_s}));
    sortie.Ajoute("");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), (QStringList{u"x"_s, u"y"_s, u"c"_s, QString()}));
    QCOMPARE(sortie.Nombre(), 4);
    sortie.Efface();
    sortie.Ajoute("d");
    sortie.Transfere(&pane);
    QCOMPARE(Lignes(&pane), QStringList{u"d"_s});
    sortie.Efface();
    sortie.Transfere(&pane);
    QCOMPARE(pane.toPlainText(), QString());
    // A line break inside a line keeps it one line of the pane.
    sortie.Ajoute("nom\navec saut");
    sortie.Ajoute("suivante");
    sortie.Transfere(&pane);
    QCOMPARE(pane.document()->blockCount(), 2);
    QCOMPARE(Lignes(&pane).last(), u"suivante"_s);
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
    QCOMPARE(Lignes(&pane).first(), u"3 fichiers supprimés"_s);
    QCOMPARE(Lignes(&pane).last(), u"Erreur; le fichier \"g3\""_s);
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
    QCOMPARE(lignes.first(), u"20000 fichiers copiés"_s);
    QCOMPARE(lignes.value(1), u"ligne 97"_s);
    QCOMPARE(lignes.last(), u"fin 20000"_s);
    QCOMPARE(lignes.value(10), u"fin 1000"_s);
  }
};

QTEST_MAIN(ExecutionTest)
#include "execution_test.moc"
