// Task files and favourites: saving, loading, the status pane's messages and the favourites run.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <QDir>
#include <QListWidget>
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
using quernel::test::ReadFileBytes;
using quernel::test::Sortie;
using quernel::test::TestFenetre;
using quernel::test::Texte;
using quernel::test::TexteDe;
// Paths the window joins itself take this system's delimiter.
using quernel::test::WithDelims;

namespace {

constexpr int kLignesInitialesDuMoniteur = 8;

// The messages appended to the status pane after its initial text.
QStringList Messages(const TForm1& f) {
  return Lignes(Controle<QPlainTextEdit>(f, "MemoMoniteur")).mid(kLignesInitialesDuMoniteur);
}

std::vector<std::string> Taches(std::initializer_list<const char*> lignes) {
  return std::vector<std::string>(lignes.begin(), lignes.end());
}

}  // namespace

class FichiersTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    TestFenetre::init();
    dossier_ = env_->arbre.MakeDir("listes");
  }

  void enregistreEtRecharge() {
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("CreateDirUTF8|/a\n-inactive\nExec|x|"));
    Enregistre(dossier_, "liste");
    const std::string fichier = dossier_ + WithDelims("/liste.txt");
    QCOMPARE(ReadFileBytes(fichier), std::string("CreateDirUTF8|/a\r\n-inactive\r\nExec|x|"));
    QCOMPARE(Messages(*f_), QStringList{Q("Le fichier \"" + fichier + "\" a été enregistré.")});

    ListeDesTaches(*f_)->clear();
    Charge(fichier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"CreateDirUTF8|/a", "-inactive", "Exec|x|"}));
    QCOMPARE(Messages(*f_).value(1),
             Q("Le fichier \"" + fichier + "\" a été lu et chargé dans la \"Liste des tâches\"."));
    // The initial text of the status pane stays in front of the messages.
    QCOMPARE(Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur")).first(),
             u"TACHES ELEMENTAIRES, TACHES, TACHES FAVORITES"_s);
  }

  // Names are bytes: a non-breaking space (or any other character) comes back from the list as
  // it was loaded, and is saved so.
  void octetsGardesDeLaListeAuFichier() {
    const std::string ligne =
        "CreateDirUTF8|/a\xC2\xA0"
        "b \xE2\x80\xAF\xC3\xA9";
    const std::string fichier = env_->arbre.WriteFile("nbsp.txt", ligne + "\r\n-x");
    Charge(fichier);
    QCOMPARE(f_->LignesDesTaches(), Taches({ligne.c_str(), "-x"}));
    Enregistre(dossier_, "copie");
    QCOMPARE(ReadFileBytes(dossier_ + WithDelims("/copie.txt")), ligne + "\r\n-x");
  }

  void chargerAjoute() {
    const std::string fichier = env_->arbre.WriteFile("t.txt", "b\r\nc");
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("a"));
    Charge(fichier);
    Charge(fichier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"a", "b", "c", "b", "c"}));
    // The page shown does not change.
    QCOMPARE(PageCourante(), Controle(*f_, "Page5"));
  }

  void listeVideEnregistreeEtRechargee() {
    Enregistre(dossier_, "vide");
    QCOMPARE(ReadFileBytes(dossier_ + WithDelims("/vide.txt")), std::string());
    QVERIFY(quernel::test::Exists(dossier_ + WithDelims("/vide.txt")));
    QCOMPARE(Messages(*f_).value(0),
             Q("Le fichier \"" + dossier_ + WithDelims("/vide.txt") + "\" a été enregistré."));
    Charge(dossier_ + WithDelims("/vide.txt"));
    QCOMPARE(f_->LignesDesTaches(), Taches({""}));
  }

  void fichierFiniParUnSautDeLigne() {
    Charge(env_->arbre.WriteFile("fin.txt", "a\r\nb\r\n"));
    QCOMPARE(f_->LignesDesTaches(), Taches({"a", "b", ""}));
  }

  void nomsDuFichierEnregistre_data() {
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("fichier");
    QTest::newRow("extension toujours ajoutée") << "listes"
                                                << "liste.txt"
                                                << "listes/liste.txt.txt";
    QTest::newRow("nom vide") << "listes"
                              << ""
                              << "listes/.txt";
    QTest::newRow("dossier avec délimiteur final") << "listes/"
                                                   << "l"
                                                   << "listes/l.txt";
  }
  void nomsDuFichierEnregistre() {
    QFETCH(QString, dossier);
    QFETCH(QString, nom);
    QFETCH(QString, fichier);
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("x"));
    const std::string racine = env_->arbre.path() + WithDelims("/");
    Enregistre(racine + WithDelims(dossier.toStdString()), nom.toStdString());
    QCOMPARE(ReadFileBytes(racine + WithDelims(fichier.toStdString())), std::string("x"));
    QCOMPARE(Messages(*f_).value(0), Q("Le fichier \"" + racine +
                                       WithDelims(fichier.toStdString()) + "\" a été enregistré."));
  }

  // An empty folder field saves into the current working folder.
  void dossierVideEnregistreDansLeDossierCourant() {
    const QString ancien = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Q(dossier_)));
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("x"));
    Enregistre("", "courant");
    QDir::setCurrent(ancien);
    QCOMPARE(ReadFileBytes(dossier_ + WithDelims("/courant.txt")), std::string("x"));
    QCOMPARE(Messages(*f_).value(0), u"Le fichier \"courant.txt\" a été enregistré."_s);
  }

  // A failed save is reported, and the next save writes the list once, not twice.
  void echecPuisReussite() {
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("a\nb"));
    const std::string absent = env_->arbre.Path("absent");
    Enregistre(absent, "x");
    QCOMPARE(Messages(*f_).value(0),
             Q("Erreur à l'écriture du fichier \"" + absent + WithDelims("/x.txt") + "\"."));
    QVERIFY(!quernel::test::Exists(absent));
    Enregistre(dossier_, "x");
    QCOMPARE(ReadFileBytes(dossier_ + WithDelims("/x.txt")), std::string("a\r\nb"));
    QCOMPARE(f_->LignesDesTaches(), Taches({"a", "b"}));
  }

  // A folder in the way of the file: the save fails, also for root.
  void dossierALaPlaceDuFichier() {
    env_->arbre.MakeDir("listes/pris.txt");
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("a"));
    Enregistre(dossier_, "pris");
    QCOMPARE(Messages(*f_).value(0),
             Q("Erreur à l'écriture du fichier \"" + dossier_ + WithDelims("/pris.txt") + "\"."));
  }

  void introuvable_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("champ vide") << "";
    QTest::newRow("fichier absent") << "absent.txt";
  }
  void introuvable() {
    QFETCH(QString, nom);
    const std::string chemin = nom.isEmpty() ? std::string() : env_->arbre.Path(nom.toStdString());
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("a\n"));
    Charge(chemin);
    QCOMPARE(Messages(*f_),
             QStringList{Q("Erreur: le fichier \"" + chemin + "\" n'a pas été trouvé.")});
    QCOMPARE(ListeDesTaches(*f_)->toPlainText(), QStringLiteral("a\n"));
  }

  // A folder, a pipe or a device in the load field: refused at once with its own message, as on
  // the command line; the task list stays as it was.
  void refuse_data() {
    QTest::addColumn<QString>("nom");  // relative to the tree, unless absolute
    QTest::addColumn<QString>("message");
    const QString pasUnFichier =
        QStringLiteral("\" n'est pas un fichier ordinaire (tube, périphérique ou socket).");
    QTest::newRow("dossier") << "listes"
                             << "\" est un dossier, pas un fichier de tâches.";
#ifdef _WIN32
    QTest::newRow("tube sans écrivain") << Q(Tube()) << pasUnFichier;
    QTest::newRow("NUL") << "NUL" << pasUnFichier;
#else
    QTest::newRow("tube sans écrivain") << "tube" << pasUnFichier;
    QTest::newRow("/dev/zero") << "/dev/zero" << pasUnFichier;
    QTest::newRow("/dev/null") << "/dev/null" << pasUnFichier;
#endif
  }
  void refuse() {
    QFETCH(QString, nom);
    QFETCH(QString, message);
#ifdef _WIN32
    const HANDLE tube = CreateNamedPipeW(Q(Tube()).toStdWString().c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
    QVERIFY(tube != INVALID_HANDLE_VALUE);
    const bool absolu = nom == u"NUL"_s || nom.startsWith(u"\\\\"_s);
#else
    QVERIFY(::mkfifo(env_->arbre.Path("tube").c_str(), 0600) == 0);
    const bool absolu = nom.startsWith(QLatin1Char('/'));
#endif
    const std::string chemin = absolu ? nom.toStdString() : env_->arbre.Path(nom.toStdString());
    ListeDesTaches(*f_)->setPlainText(QStringLiteral("a\n"));
    Charge(chemin);
#ifdef _WIN32
    CloseHandle(tube);
#endif
    QCOMPARE(Messages(*f_), QStringList{Q("Erreur: \"" + chemin) + message});
    QCOMPARE(ListeDesTaches(*f_)->toPlainText(), QStringLiteral("a\n"));
  }

  // Selected 2-b.txt then 1-a.txt: the displayed order decides, 1-a.txt first.
  void favorisDansLOrdreAffiche() {
    env_->arbre.WriteFile("exe/Tâches/favorites/2-b.txt", "-b");
    env_->arbre.WriteFile("exe/Tâches/favorites/1-a.txt", "-a");
    env_->arbre.WriteFile("exe/Tâches/favorites/3-c.txt", "-c");
    f_ = env_->Fenetre();
    auto* liste = Controle<QListWidget>(*f_, "FileListBoxTachesFavorites");
    QCOMPARE(liste->count(), 3);
    liste->item(1)->setSelected(true);
    liste->item(0)->setSelected(true);
    ListeDesTaches(*f_)->setPlainText(u"ancienne"_s);

    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a", "-b"}));
    QCOMPARE(PageCourante(), Controle(*f_, "Page2"));
    const std::string favoris = env_->DossierFavoris();
    QCOMPARE(Messages(*f_),
             (QStringList{Q("Le fichier \"" + favoris + WithDelims("/1-a.txt") +
                            "\" a été lu et chargé dans la \"Liste des tâches\"."),
                          Q("Le fichier \"" + favoris + WithDelims("/2-b.txt") +
                            "\" a été lu et chargé dans la \"Liste des tâches\".")}));
    QCOMPARE(TexteDe(*f_, "EditNomDuFichierAOuvrir"), Q(favoris + WithDelims("/2-b.txt")));

    QTRY_VERIFY(!f_->EnCours());
    const std::string rapport = f_->DossierAppData() + "Dernière exécution.txt";
    QCOMPARE(ReadFileBytes(rapport), std::string("Tâche 1\r\nTâche 2"));
    QCOMPARE(Lignes(Sortie(*f_)).last(),
             Q("Le fichier \"" + rapport + "\" contient la liste des tâches accomplies."));
  }

  // Without a selection the button does nothing and says so by being disabled; it follows the
  // selection.
  void favorisSansSelection() {
    env_->arbre.WriteFile("exe/Tâches/favorites/a.txt", "-a");
    f_ = env_->Fenetre();
    auto* bouton = Controle<QPushButton>(*f_, "ButtonExecuteLaTacheFavorite");
    auto* liste = Controle<QListWidget>(*f_, "FileListBoxTachesFavorites");
    QVERIFY(!bouton->isEnabled());
    ListeDesTaches(*f_)->setPlainText(u"ancienne"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QCOMPARE(f_->LignesDesTaches(), Taches({"ancienne"}));
    QVERIFY(!f_->EnCours());
    QCOMPARE(PageCourante(), Controle(*f_, "Page5"));

    liste->item(0)->setSelected(true);
    QVERIFY(bouton->isEnabled());
    liste->clearSelection();
    QVERIFY(!bouton->isEnabled());
    liste->item(0)->setSelected(true);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a"}));
    QTRY_VERIFY(!f_->EnCours());
  }

  // The favourites run replaces the list through the editor: one Ctrl+Z gives the former list
  // back, and Ctrl+Shift+Z the favourites again.
  void remplacementAnnulable() {
    env_->arbre.WriteFile("exe/Tâches/favorites/a.txt", "-a\r\n-b");
    env_->arbre.WriteFile("exe/Tâches/favorites/c.txt", "-c");
    f_ = env_->Fenetre();
    Controle<QListWidget>(*f_, "FileListBoxTachesFavorites")->selectAll();
    QPlainTextEdit* liste = ListeDesTaches(*f_);
    liste->setPlainText(u"première\n"_s);
    liste->moveCursor(QTextCursor::End);
    QTest::keyClicks(liste, u"seconde"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a", "-b", "-c"}));

    liste->setFocus();
    QTest::keyClick(liste, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"première", "seconde"}));
    QTest::keyClick(liste, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a", "-b", "-c"}));
  }

  // A favourite removed since the start is reported and skipped; the others run.
  void favoriDisparu() {
    env_->arbre.WriteFile("exe/Tâches/favorites/a.txt", "-a");
    const std::string disparu = env_->arbre.WriteFile("exe/Tâches/favorites/b.txt", "-b");
    f_ = env_->Fenetre();
    quernel::test::RemoveTree(disparu);
    QVERIFY(!quernel::test::Exists(disparu));
    Controle<QListWidget>(*f_, "FileListBoxTachesFavorites")->selectAll();
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QCOMPARE(Messages(*f_).value(1),
             Q("Erreur: le fichier \"" + disparu + "\" n'a pas été trouvé."));
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a"}));
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(ReadFileBytes(f_->DossierAppData() + "Dernière exécution.txt"),
             std::string("Tâche 1"));
  }

  // Closing with a task list changed since it was loaded or saved asks whether to save it; each
  // answer, and the chooser's, decides whether the window closes and what is written.
  void fermetureAvecListeModifiee_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("choix");  // the chooser's answer, relative to the tree
    QTest::addColumn<bool>("fermee");
    QTest::addColumn<QString>("message");  // the status pane's last message, {} for the file
    QTest::newRow("enregistrer") << int(QMessageBox::Save) << "listes/garde.txt" << true
                                 << "Le fichier \"{}\" a été enregistré.";
    QTest::newRow("enregistrer, choix annulé") << int(QMessageBox::Save) << "" << false << "";
    QTest::newRow("enregistrer, écriture impossible")
        << int(QMessageBox::Save) << "absent/garde.txt" << false
        << "Erreur à l'écriture du fichier \"{}\".";
    QTest::newRow("ne pas enregistrer") << int(QMessageBox::Discard) << "" << true << "";
    QTest::newRow("annuler") << int(QMessageBox::Cancel) << "" << false << "";
  }
  void fermetureAvecListeModifiee() {
    QFETCH(int, reponse);
    QFETCH(QString, choix);
    QFETCH(bool, fermee);
    QFETCH(QString, message);
    f_->show();
    QStringList questions;
    f_->Demande = [&](const QString& question, QMessageBox::StandardButtons boutons) {
      questions << question;
      return boutons.testFlag(QMessageBox::StandardButton(reponse))
                 ? QMessageBox::StandardButton(reponse)
                 : QMessageBox::NoButton;
    };
    QStringList departs;
    const QString fichier = choix.isEmpty() ? QString() : Q(env_->arbre.Path(choix.toStdString()));
    f_->ChoisisFichierAEnregistrer = [&](const QString& depart) {
      departs << depart;
      return fichier;
    };
    Texte(*f_, "LEditNomFichierDesTaches", u"nom"_s);
    QTest::keyClicks(ListeDesTaches(*f_), u"CreateDirUTF8|/x"_s);

    QCOMPARE(f_->close(), fermee);
    QCOMPARE(f_->isVisible(), !fermee);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains(u"\"Liste des tâches\" a été modifiée"_s));
    if (reponse == QMessageBox::Save) {
      // The chooser starts in the task folder, at the name typed for "Enregistrer sous".
      QCOMPARE(departs, QStringList{Q(f_->DossierDesTaches() + "/nom.txt")});
    } else {
      QVERIFY(departs.isEmpty());
    }
    if (!message.isEmpty()) {
      QString attendu = message;
      attendu.replace(u"{}"_s, fichier);
      QCOMPARE(Messages(*f_).last(), attendu);
    }
    QCOMPARE(quernel::test::Exists(dossier_ + WithDelims("/garde.txt")),
             fermee && !fichier.isEmpty());
    if (fermee && !fichier.isEmpty()) {
      QCOMPARE(ReadFileBytes(dossier_ + WithDelims("/garde.txt")), std::string("CreateDirUTF8|/x"));
    }
    if (!fermee) {
      QCOMPARE(f_->LignesDesTaches(), Taches({"CreateDirUTF8|/x"}));
      // Saved now, the window closes without a question.
      Enregistre(dossier_, "l");
      QVERIFY(f_->close());
      QCOMPARE(questions.size(), 1);
    }
  }

  // No question for a list as it was loaded or saved, or changed only by the run; a change after
  // a save asks again.
  void fermetureSansQuestion() {
    f_->show();
    int questions = 0;
    f_->Demande = [&](const QString&, QMessageBox::StandardButtons) {
      ++questions;
      return QMessageBox::Cancel;
    };
    Charge(env_->arbre.WriteFile("t.txt", "-a\r\n-b"));
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QVERIFY(f_->close());
    QCOMPARE(questions, 0);

    f_->show();
    Clic(*f_, "ButtonCreeNouveauDossier");
    QVERIFY(!f_->close());
    QCOMPARE(questions, 1);
    Enregistre(dossier_, "l");
    QVERIFY(f_->close());
    QCOMPARE(questions, 1);

    // Loading after a change keeps the change to save.
    f_->show();
    QTest::keyClicks(ListeDesTaches(*f_), u"x"_s);
    Charge(env_->arbre.Path("t.txt"));
    QVERIFY(!f_->close());
    QCOMPARE(questions, 2);
  }

 private:
#ifdef _WIN32
  // A named pipe of this test program: Windows keeps pipes apart from the files.
  static std::string Tube() {
    return "\\\\.\\pipe\\quernel-fenetre-" + std::to_string(GetCurrentProcessId());
  }
#endif
  void Enregistre(const std::string& dossier, const std::string& nom) {
    Texte(*f_, "DirectoryEditEnregistrerSous", Q(dossier));
    Texte(*f_, "LEditNomFichierDesTaches", Q(nom));
    Clic(*f_, "ButtonEnregistrerSous");
  }
  void Charge(const std::string& fichier) {
    Texte(*f_, "EditNomDuFichierAOuvrir", Q(fichier));
    Clic(*f_, "ButtonFichierOuvrir");
  }
  QWidget* PageCourante() const { return Controle<QTabWidget>(*f_, "Notebook1")->currentWidget(); }

  std::string dossier_;
};

QTEST_MAIN(FichiersTest)
#include "fichiers_test.moc"
