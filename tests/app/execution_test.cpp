// Running the task list from the window: the worker thread, the output pane fed by throttled
// transfers, the locked window during a run, the stop button and the close during a run, the
// status line, a run broken off by an error, and the report channel of the window's own.
#include <atomic>
#include <string_view>
#include <thread>

#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

#include "app/champs.h"
#include "app/sortie_fenetre.h"
#include "app/textes.h"
#include "runner/execution.h"
#include "tasks/ligne.h"
#include "tests/app/attente.h"
#include "tests/app/support_fenetre.h"
#include "tests/support/test_file_system.h"
#include "textio/esd.h"

using namespace Qt::StringLiterals;
using quernel::SortieFenetre;
using quernel::TForm1;
using quernel::TLigneEtat;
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

// The last line of the report and of the output when the user stopped the run.
const std::string kArret =
    "Exécution arrêtée par l'utilisateur : les tâches restantes n'ont pas été exécutées.";

QString Etat(const TForm1& f) { return Controle<TLigneEtat>(f, "LabelEtatExecution")->Texte(); }

std::vector<std::string> LignesDuRapport(const std::string& rapport) {
  std::vector<std::string> lignes;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = rapport.find("\r\n", debut)) != std::string::npos; debut = fin + 2) {
    lignes.push_back(rapport.substr(debut, fin - debut));
  }
  lignes.push_back(rapport.substr(debut));
  return lignes;
}

// Holds the copy of one file, once its content went over, until the test lets it go: the run is
// then known to be in the middle of a copy. The copies reach it through the test's file system.
class CopieRetenue {
 public:
  CopieRetenue(std::string nom, quernel::test::TestFileSystem& fs) : nom_(std::move(nom)) {
    fs.afterCopyContent = [this](const std::string& source) {
      if (!std::string_view(source).ends_with(nom_)) return;
      ++dedans_;
      atteinte_ = true;
      while (!lachee_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --dedans_;
    };
  }
  // A test that fails while the copy is held lets it go, and waits until it left this object.
  ~CopieRetenue() {
    Lache();
    while (dedans_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  CopieRetenue(const CopieRetenue&) = delete;
  CopieRetenue& operator=(const CopieRetenue&) = delete;

  bool Atteinte() const { return atteinte_; }
  void Lache() { lachee_ = true; }

 private:
  std::string nom_;
  std::atomic<bool> atteinte_{false};
  std::atomic<bool> lachee_{false};
  std::atomic<int> dedans_{0};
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

  // Why a file failed reaches the status pane, one line per file in the run's order, while the
  // output keeps its own lines: a read-only target of a copy, a read-only file to delete.
  void raisonsDansLeMoniteur() {
    quernel::test::ScopedTempDir& t = env_->arbre;
    t.WriteFile("src/a.txt", "neuf");
    t.WriteFile("dst/a.txt", "ancien");
    quernel::test::SetReadOnly(t.Path("dst/a.txt"), true);
    t.WriteFile("sup/b.txt", "garde");
    quernel::test::SetReadOnly(t.Path("sup/b.txt"), true);
    const int avant = Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur")).size();
    ListeDesTaches(*f_)->setPlainText(Q("CopieDossier|" + t.Path("src") + "||*.*|TousAges|" +
                                        t.Path("dst") + "|\nSupprimeFichiers|" + t.Path("sup") +
                                        "||*.*|TousAges\n"));
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QTRY_COMPARE(Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur")).mid(avant),
                 (QStringList{Q(t.Path("src/a.txt") + " : fichier en lecture seule"),
                              Q(t.Path("sup/b.txt") + " : fichier en lecture seule")}));
    QVERIFY(
        Lignes(Sortie(*f_))
            .contains(Q("Erreur; le fichier \"" + t.Path("src/a.txt") + "\" n'a pas été copié.")));
    QCOMPARE(ReadFileBytes(t.Path("dst/a.txt")), std::string("ancien"));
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
    QVERIFY(!Controle(*f_, "ButtonVerifier")->isEnabled());
    QVERIFY(Controle(*f_, "ButtonArreter")->isEnabled());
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
    QVERIFY(Controle(*f_, "ButtonVerifier")->isEnabled());
    QVERIFY(!Controle(*f_, "ButtonArreter")->isEnabled());
    QVERIFY(!ListeDesTaches(*f_)->isReadOnly());
    QVERIFY(Controle(*f_, "Page5")->isEnabled());
    // The builder pages come back in the state they had.
    QVERIFY(!Controle(*f_, "LEditCopieJours")->isEnabled());
    QVERIFY(Controle(*f_, "LabelMiseAJour")->isEnabled());
    QCOMPARE(Lignes(Sortie(*f_)).size(), 4);
    QCOMPARE(Lignes(Sortie(*f_)).value(1), u"Tâche 2 exécutée: \"quernel_attente\"."_s);
    QCOMPARE(Lignes(Sortie(*f_)).last(), LigneDeCloture(*f_));
  }

  // Closing during a run asks whether to stop it. No: the run goes on and the window stays, also
  // after the run. Yes: the program is ended, the run stops, and the window closes at its end.
  void fermeturePendantLExecution() {
    f_->show();
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(
        Q(attente.Ligne() + "\nCreateDirUTF8|" + env_->arbre.Path("apres")));
    QStringList questions;
    QMessageBox::StandardButton reponse = QMessageBox::No;
    f_->Demande = [&](const QString& question, QMessageBox::StandardButtons boutons) {
      questions << question;
      return boutons.testFlag(reponse) ? reponse : QMessageBox::Cancel;
    };
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(Etat(*f_).contains(u"en cours depuis"_s));

    f_->close();
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].contains(Q(QUERNEL_ATTENTE)), qPrintable(questions[0]));
    QVERIFY(f_->isVisible());
    QVERIFY(f_->EnCours());

    reponse = QMessageBox::Yes;
    f_->close();
    QCOMPARE(questions.size(), 2);
    // Closing again while it stops asks nothing more.
    f_->close();
    QCOMPARE(questions.size(), 2);
    // The program was not released: the stop ended it.
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QVERIFY(!f_->isVisible());
    QVERIFY(!quernel::test::Exists(env_->arbre.Path("apres")));
    const std::vector<std::string> rapport = LignesDuRapport(ReadFileBytes(Rapport(*f_)));
    QCOMPARE(rapport.front(), std::string("Tâche 1"));
    QCOMPARE(rapport.back(), "ERREUR " + kArret);
    QVERIFY(env_->erreurs.isEmpty());
  }

  void fermetureRefuseeLaisseFinirLExecution() {
    f_->show();
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(Q(attente.Ligne()));
    int questions = 0;
    f_->Demande = [&](const QString&, QMessageBox::StandardButtons) {
      ++questions;
      return QMessageBox::No;
    };
    Clic(*f_, "ButtonExecuteLesTaches");
    f_->close();
    QCOMPARE(questions, 1);
    attente.Libere();
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    // The run ended on its own: the window stays open.
    QVERIFY(f_->isVisible());
    QCOMPARE(Lignes(Sortie(*f_)).last(), LigneDeCloture(*f_));
    QVERIFY(ReadFileBytes(Rapport(*f_)).find("ERREUR") == std::string::npos);
  }

  // The stop button during a long copy: the copy ends between two files, the report holds the
  // lines so far and the stop line, no file is left half-made, and the window is given back.
  void arretPendantUneCopie() {
    // The copies of this window reach the disk through a file system that holds one of them.
    quernel::test::TestFileSystem fs;
    CopieRetenue retenue("f010.dat", fs);
    f_ = env_->Fenetre(nullptr, &fs);
    // On every way out the held copy is let go and the window ends its run before the test's file
    // system goes.
    const auto fin = qScopeGuard([&] {
      retenue.Lache();
      f_.reset();
    });
    // More files than the copy works ahead of the one it reports next, so that it cannot have
    // copied them all while one is held.
    constexpr int kFichiers = 600;
    for (int i = 0; i < kFichiers; ++i) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "source/f%03d.dat", i);
      env_->arbre.WriteFile(nom, std::string(2048, static_cast<char>('a' + i % 26)));
    }
    const std::string source = env_->arbre.Path("source");
    const std::string copie = env_->arbre.MakeDir("copie");
    const std::string avant = env_->arbre.Path("avant");
    const std::string apres = env_->arbre.Path("apres");
    ListeDesTaches(*f_)->setPlainText(Q("CreateDirUTF8|" + avant + "\nCopieDossier|" + source +
                                        "||*|TousAges|" + copie + "|\nCreateDirUTF8|" + apres));
    QStringList questions;
    f_->Demande = [&](const QString& question, QMessageBox::StandardButtons) {
      questions << question;
      return QMessageBox::Yes;
    };
    QVERIFY(!Controle(*f_, "ButtonArreter")->isEnabled());
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY_WITH_TIMEOUT(retenue.Atteinte(), 20000);
    // Where the run is: the copy, the second of three tasks, and its running count.
    QTRY_VERIFY(Etat(*f_).startsWith(u"Tâche 2 sur 3 : copie d'un dossier — "_s));
    QVERIFY2(Etat(*f_).endsWith(u"fichiers copiés"_s) || Etat(*f_).endsWith(u"fichier copié"_s),
             qPrintable(Etat(*f_)));

    Clic(*f_, "ButtonArreter");
    // No program runs: nothing to confirm.
    QVERIFY(questions.isEmpty());
    QVERIFY(!Controle(*f_, "ButtonArreter")->isEnabled());
    QVERIFY(Etat(*f_).startsWith(u"Arrêt demandé"_s));
    retenue.Lache();
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);

    const std::vector<std::string> rapport = LignesDuRapport(ReadFileBytes(Rapport(*f_)));
    QCOMPARE(rapport.at(0), std::string("Tâche 1"));
    QCOMPARE(rapport.at(2), std::string("Tâche 2"));
    QVERIFY(rapport.at(3).starts_with("CopieDossier( "));
    QCOMPARE(rapport.back(), "ERREUR " + kArret);
    // Every line between is one file copied, each whole under its own name.
    const std::size_t copies = rapport.size() - 5;
    QVERIFY2(copies > 10 && copies < kFichiers, qPrintable(QString::number(copies)));
    for (std::size_t i = 4; i + 1 < rapport.size(); ++i) {
      QVERIFY2(rapport[i].starts_with("CopyFile( "), rapport[i].c_str());
    }
    const std::vector<std::string> copiees = quernel::test::ListTree(copie);
    QCOMPARE(copiees.size(), copies);
    for (const std::string& nom : copiees) {
      const int i = std::stoi(nom.substr(1, 3));
      QCOMPARE(ReadFileBytes(copie + "/" + nom),
               std::string(2048, static_cast<char>('a' + i % 26)));
    }
    QVERIFY(quernel::test::CopyLeftovers(copie).empty());
    QVERIFY(quernel::test::Exists(avant));
    QVERIFY(!quernel::test::Exists(apres));

    // The output ends with the stop, then names the report as after any run.
    const QStringList sortie = Lignes(Sortie(*f_));
    QCOMPARE(sortie.value(sortie.size() - 3), Q(kArret));
    QCOMPARE(sortie.last(), LigneDeCloture(*f_));
    QCOMPARE(sortie.value(2), QString::number(copies) + u" fichiers copiés"_s);
    QCOMPARE(Etat(*f_), u"Exécution arrêtée à la tâche 2 sur 3."_s);
    // A stop is no error to show; the window takes input again.
    QVERIFY(env_->erreurs.isEmpty());
    QVERIFY(Controle(*f_, "ButtonExecuteLesTaches")->isEnabled());
    QVERIFY(!Controle(*f_, "ButtonArreter")->isEnabled());
    QVERIFY(!ListeDesTaches(*f_)->isReadOnly());
    QVERIFY(Controle(*f_, "Page5")->isEnabled());

    // The next run starts afresh: its report holds its own lines only.
    ListeDesTaches(*f_)->setPlainText(u"-inactive"_s);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(ReadFileBytes(Rapport(*f_)), std::string("Tâche 1"));
    QCOMPARE(Etat(*f_), u"Exécution terminée : 1 tâche."_s);
  }

  // While a program runs, the status line names it and its time; stopping asks first, since the
  // program is ended: no leaves it running, yes ends it and the run.
  void arretDUnProgramme() {
    const TacheQuiAttend attente(env_->arbre);
    ListeDesTaches(*f_)->setPlainText(
        Q(attente.Ligne() + "\nCreateDirUTF8|" + env_->arbre.Path("apres")));
    QStringList questions;
    QMessageBox::StandardButton reponse = QMessageBox::No;
    f_->Demande = [&](const QString& question, QMessageBox::StandardButtons boutons) {
      questions << question;
      return boutons.testFlag(reponse) ? reponse : QMessageBox::Cancel;
    };
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(Etat(*f_).contains(u"en cours depuis"_s));
    const QString programme =
        Q("\"" + std::string(QUERNEL_ATTENTE) + "\"  \"" + env_->arbre.Path("libere") + "\"");
    QVERIFY2(Etat(*f_).startsWith(u"Tâche 1 sur 2 : commande externe — "_s + programme +
                                  u" — en cours depuis "_s),
             qPrintable(Etat(*f_)));

    Clic(*f_, "ButtonArreter");
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains(programme));
    QVERIFY(f_->EnCours());
    QVERIFY(Controle(*f_, "ButtonArreter")->isEnabled());

    reponse = QMessageBox::Yes;
    Clic(*f_, "ButtonArreter");
    QCOMPARE(questions.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!f_->EnCours(), 20000);
    QCOMPARE(LignesDuRapport(ReadFileBytes(Rapport(*f_))).back(), "ERREUR " + kArret);
    QVERIFY(!quernel::test::Exists(env_->arbre.Path("apres")));
    QCOMPARE(Etat(*f_), u"Exécution arrêtée à la tâche 1 sur 2."_s);
  }

  // How long a program has been running, as the status line says it, across the unit changes.
  void duree_data() {
    QTest::addColumn<qint64>("secondes");
    QTest::addColumn<QString>("texte");
    QTest::newRow("négative") << qint64(-5) << u"0 s"_s;
    QTest::newRow("zéro") << qint64(0) << u"0 s"_s;
    QTest::newRow("59 s") << qint64(59) << u"59 s"_s;
    QTest::newRow("1 min") << qint64(60) << u"1 min 00 s"_s;
    QTest::newRow("1 min 05") << qint64(65) << u"1 min 05 s"_s;
    QTest::newRow("59 min 59") << qint64(3599) << u"59 min 59 s"_s;
    QTest::newRow("1 h") << qint64(3600) << u"1 h 00 min 00 s"_s;
    QTest::newRow("2 h 03 min 05") << qint64(7385) << u"2 h 03 min 05 s"_s;
    QTest::newRow("plus d'un jour") << qint64(90061) << u"25 h 01 min 01 s"_s;
  }
  void duree() {
    QFETCH(qint64, secondes);
    QFETCH(QString, texte);
    QCOMPARE(Q(quernel::Duree(secondes)), texte);
  }

  // The status line of each kind of task, with and without a detail.
  void texteEtatTache_data() {
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("texte");
    using quernel::GenreTache;
    QTest::newRow("création") << int(GenreTache::CreateDirUTF8) << QString()
                              << u"Tâche 2 sur 7 : création d'un dossier"_s;
    QTest::newRow("suppression d'un dossier") << int(GenreTache::DeleteDirectory) << QString()
                                              << u"Tâche 2 sur 7 : suppression d'un dossier"_s;
    QTest::newRow("copie") << int(GenreTache::CopieDossier) << u"12 fichiers copiés"_s
                           << u"Tâche 2 sur 7 : copie d'un dossier — 12 fichiers copiés"_s;
    QTest::newRow("suppression de fichiers")
        << int(GenreTache::SupprimeFichiers) << u"0 fichier supprimé"_s
        << u"Tâche 2 sur 7 : suppression de fichiers — 0 fichier supprimé"_s;
    QTest::newRow("attributs") << int(GenreTache::OteAttributs) << QString()
                               << u"Tâche 2 sur 7 : enlèvement de l'attribut \"ReadOnly\""_s;
    QTest::newRow("programme")
        << int(GenreTache::Exec) << Q(quernel::TexteProgrammeEnCours("\"/bin/sleep\"  600", 75))
        << u"Tâche 2 sur 7 : commande externe — \"/bin/sleep\"  600 — en cours depuis 1 min 15 s"_s;
    QTest::newRow("inactive") << int(GenreTache::Inactive) << QString()
                              << u"Tâche 2 sur 7 : ligne inactive"_s;
  }
  void texteEtatTache() {
    QFETCH(int, genre);
    QFETCH(QString, detail);
    QFETCH(QString, texte);
    QCOMPARE(Q(quernel::TexteEtatTache(2, 7, static_cast<quernel::GenreTache>(genre),
                                       detail.toStdString())),
             texte);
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
