// Task files and favourites: saving, loading, the status pane's messages and the favourites run.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QtTest>

#include "tests/app/support_fenetre.h"

using quernel::TForm1;
using quernel::test::Lignes;
using quernel::test::Q;
using quernel::test::ReadFileBytes;
using quernel::test::TestFenetre;

namespace {

constexpr int kLignesInitialesDuMoniteur = 8;

// The messages appended to the status pane after its initial text.
QStringList Messages(const TForm1& f) {
  return Lignes(f.MemoMoniteur).mid(kLignesInitialesDuMoniteur);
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
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("CreateDirUTF8|/a\n-inactive\nExec|x|"));
    Enregistre(dossier_, "liste");
    const std::string fichier = dossier_ + "/liste.txt";
    QCOMPARE(ReadFileBytes(fichier), std::string("CreateDirUTF8|/a\r\n-inactive\r\nExec|x|"));
    QCOMPARE(Messages(*f_), QStringList{"Le fichier \"" + Q(fichier) + "\" a été enregistré."});

    f_->MemoListeDesTaches->clear();
    Charge(fichier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"CreateDirUTF8|/a", "-inactive", "Exec|x|"}));
    QCOMPARE(Messages(*f_).value(1),
             "Le fichier \"" + Q(fichier) + "\" a été lu et chargé dans la \"Liste des tâches\".");
    // The initial text of the status pane stays in front of the messages.
    QCOMPARE(Lignes(f_->MemoMoniteur).first(),
             QStringLiteral("TACHES ELEMENTAIRES, TACHES, TACHES FAVORITES"));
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
    QCOMPARE(ReadFileBytes(dossier_ + "/copie.txt"), ligne + "\r\n-x");
  }

  void chargerAjoute() {
    const std::string fichier = env_->arbre.WriteFile("t.txt", "b\r\nc");
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("a"));
    Charge(fichier);
    Charge(fichier);
    QCOMPARE(f_->LignesDesTaches(), Taches({"a", "b", "c", "b", "c"}));
    // The page shown does not change.
    QCOMPARE(f_->Notebook1->currentWidget(), f_->Page5);
  }

  void listeVideEnregistreeEtRechargee() {
    Enregistre(dossier_, "vide");
    QCOMPARE(ReadFileBytes(dossier_ + "/vide.txt"), std::string());
    QVERIFY(quernel::test::Exists(dossier_ + "/vide.txt"));
    QCOMPARE(Messages(*f_).value(0),
             "Le fichier \"" + Q(dossier_) + "/vide.txt\" a été enregistré.");
    Charge(dossier_ + "/vide.txt");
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
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("x"));
    const std::string racine = env_->arbre.path() + "/";
    Enregistre(racine + dossier.toStdString(), nom.toStdString());
    QCOMPARE(ReadFileBytes(racine + fichier.toStdString()), std::string("x"));
    QCOMPARE(Messages(*f_).value(0),
             "Le fichier \"" + Q(racine) + fichier + "\" a été enregistré.");
  }

  // An empty folder field saves into the current working folder.
  void dossierVideEnregistreDansLeDossierCourant() {
    const QString ancien = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Q(dossier_)));
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("x"));
    Enregistre("", "courant");
    QDir::setCurrent(ancien);
    QCOMPARE(ReadFileBytes(dossier_ + "/courant.txt"), std::string("x"));
    QCOMPARE(Messages(*f_).value(0),
             QStringLiteral("Le fichier \"courant.txt\" a été enregistré."));
  }

  // A failed save is reported, and the next save writes the list once, not twice.
  void echecPuisReussite() {
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("a\nb"));
    const std::string absent = env_->arbre.Path("absent");
    Enregistre(absent, "x");
    QCOMPARE(Messages(*f_).value(0), "Erreur à l'écriture du fichier \"" + Q(absent) + "/x.txt\".");
    QVERIFY(!quernel::test::Exists(absent));
    Enregistre(dossier_, "x");
    QCOMPARE(ReadFileBytes(dossier_ + "/x.txt"), std::string("a\r\nb"));
    QCOMPARE(f_->LignesDesTaches(), Taches({"a", "b"}));
  }

  // A folder in the way of the file: the save fails, also for root.
  void dossierALaPlaceDuFichier() {
    env_->arbre.MakeDir("listes/pris.txt");
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("a"));
    Enregistre(dossier_, "pris");
    QCOMPARE(Messages(*f_).value(0),
             "Erreur à l'écriture du fichier \"" + Q(dossier_) + "/pris.txt\".");
  }

  void introuvable_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("champ vide") << "";
    QTest::newRow("fichier absent") << "absent.txt";
  }
  void introuvable() {
    QFETCH(QString, nom);
    const std::string chemin = nom.isEmpty() ? std::string() : env_->arbre.Path(nom.toStdString());
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("a\n"));
    Charge(chemin);
    QCOMPARE(Messages(*f_),
             QStringList{"Erreur: le fichier \"" + Q(chemin) + "\" n'a pas été trouvé."});
    QCOMPARE(f_->MemoListeDesTaches->toPlainText(), QStringLiteral("a\n"));
  }

  // A folder, a pipe or a device in the load field: refused at once with its own message, as on
  // the command line; the task list stays as it was.
  void refuse_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("message");
    const QString pasUnFichier =
        QStringLiteral("\" n'est pas un fichier ordinaire (tube, périphérique ou socket).");
    QTest::newRow("dossier") << "listes"
                             << "\" est un dossier, pas un fichier de tâches.";
    QTest::newRow("tube sans écrivain") << "tube" << pasUnFichier;
    QTest::newRow("/dev/zero") << "/dev/zero" << pasUnFichier;
    QTest::newRow("/dev/null") << "/dev/null" << pasUnFichier;
  }
  void refuse() {
    QFETCH(QString, nom);
    QFETCH(QString, message);
    const std::string tube = env_->arbre.Path("tube");
    QVERIFY(::mkfifo(tube.c_str(), 0600) == 0);
    const std::string chemin =
        nom.startsWith(QLatin1Char('/')) ? nom.toStdString() : env_->arbre.Path(nom.toStdString());
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("a\n"));
    Charge(chemin);
    QCOMPARE(Messages(*f_), QStringList{"Erreur: \"" + Q(chemin) + message});
    QCOMPARE(f_->MemoListeDesTaches->toPlainText(), QStringLiteral("a\n"));
  }

  // Selected 2-b.txt then 1-a.txt: the displayed order decides, 1-a.txt first.
  void favorisDansLOrdreAffiche() {
    env_->arbre.WriteFile("exe/Tâches/favorites/2-b.txt", "-b");
    env_->arbre.WriteFile("exe/Tâches/favorites/1-a.txt", "-a");
    env_->arbre.WriteFile("exe/Tâches/favorites/3-c.txt", "-c");
    f_ = env_->Fenetre();
    QListWidget* liste = f_->FileListBoxTachesFavorites;
    QCOMPARE(liste->count(), 3);
    liste->item(1)->setSelected(true);
    liste->item(0)->setSelected(true);
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("ancienne"));

    f_->ButtonExecuteLaTacheFavorite->click();
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a", "-b"}));
    QCOMPARE(f_->Notebook1->currentWidget(), f_->Page2);
    const QString favoris = Q(env_->DossierFavoris());
    QCOMPARE(Messages(*f_),
             (QStringList{"Le fichier \"" + favoris +
                              "/1-a.txt\" a été lu et chargé dans la \"Liste des tâches\".",
                          "Le fichier \"" + favoris +
                              "/2-b.txt\" a été lu et chargé dans la \"Liste des tâches\"."}));
    QCOMPARE(f_->EditNomDuFichierAOuvrir->FileName(), favoris + "/2-b.txt");

    QTRY_VERIFY(!f_->EnCours());
    const std::string rapport = f_->DossierAppData() + "Dernière exécution.txt";
    QCOMPARE(ReadFileBytes(rapport), std::string("Tâche 1\r\nTâche 2"));
    QCOMPARE(Lignes(f_->MemoSortie).last(),
             "Le fichier \"" + Q(rapport) + "\" contient la liste des tâches accomplies.");
  }

  void favorisSansSelection() {
    f_->MemoListeDesTaches->setPlainText(QStringLiteral("ancienne"));
    f_->ButtonExecuteLaTacheFavorite->click();
    QVERIFY(f_->LignesDesTaches().empty());
    QCOMPARE(f_->Notebook1->currentWidget(), f_->Page2);
    QTRY_VERIFY(!f_->EnCours());
    const std::string rapport = f_->DossierAppData() + "Dernière exécution.txt";
    QCOMPARE(Lignes(f_->MemoSortie),
             (QStringList{"", "Le fichier \"" + Q(rapport) +
                                  "\" contient la liste des tâches accomplies."}));
    QCOMPARE(ReadFileBytes(rapport), std::string());
  }

  // A favourite removed since the start is reported and skipped; the others run.
  void favoriDisparu() {
    env_->arbre.WriteFile("exe/Tâches/favorites/a.txt", "-a");
    const std::string disparu = env_->arbre.WriteFile("exe/Tâches/favorites/b.txt", "-b");
    f_ = env_->Fenetre();
    QVERIFY(::unlink(disparu.c_str()) == 0);
    f_->FileListBoxTachesFavorites->selectAll();
    f_->ButtonExecuteLaTacheFavorite->click();
    QCOMPARE(Messages(*f_).value(1),
             "Erreur: le fichier \"" + Q(disparu) + "\" n'a pas été trouvé.");
    QCOMPARE(f_->LignesDesTaches(), Taches({"-a"}));
    QTRY_VERIFY(!f_->EnCours());
    QCOMPARE(ReadFileBytes(f_->DossierAppData() + "Dernière exécution.txt"),
             std::string("Tâche 1"));
  }

 private:
  void Enregistre(const std::string& dossier, const std::string& nom) {
    f_->DirectoryEditEnregistrerSous->setText(Q(dossier));
    f_->LEditNomFichierDesTaches->setText(Q(nom));
    f_->ButtonEnregistrerSous->click();
  }
  void Charge(const std::string& fichier) {
    f_->EditNomDuFichierAOuvrir->setText(Q(fichier));
    f_->ButtonFichierOuvrir->click();
  }

  std::string dossier_;
};

QTEST_MAIN(FichiersTest)
#include "fichiers_test.moc"
