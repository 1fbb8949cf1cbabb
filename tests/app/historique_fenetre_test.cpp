// The window around unattended runs: the history each run leaves and its list, the lock that
// refuses a list already running, and the favourites' schedules with "Planifier…".
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "app/champs.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "runner/historique.h"
#include "runner/planification.h"
#include "runner/verrous.h"
#include "tests/app/support_fenetre.h"

using namespace Qt::StringLiterals;
using quernel::ChoixPlanification;
using quernel::Commandes;
using quernel::EntreeHistorique;
using quernel::Planification;
using quernel::test::Clic;
using quernel::test::Controle;
using quernel::test::Lignes;
using quernel::test::ListeDesTaches;
using quernel::test::Q;
using quernel::test::ReadFileBytes;
using quernel::test::Sortie;
using quernel::test::TestFenetre;
using quernel::test::Texte;

namespace {

// The scheduler's tools as the tests see them: every call recorded, each one succeeding.
class CommandesEnregistrees : public Commandes {
 public:
  // Appends each argument vector to appels unchanged and gives every call the same result, so the
  // window's scheduling work goes on the same way whatever it asks for; a test sees whether the
  // system was asked only through appels.
  quernel::platform::CommandResult Lance(const std::vector<std::string>& arguments) override {
    appels.push_back(arguments);
    return quernel::platform::CommandResult{true, 0, "", 0};
  }
  // Grows by one entry per Lance call and is never cleared here; QtTest runs every test slot on
  // one object, so it can keep calls from earlier slots, and a test that counts calls compares
  // sizes before and after a click.
  std::vector<std::vector<std::string>> appels;
};

// Returns the displayed text of each row in row order; for favourites this text can carry a
// schedule after the name, unlike the name kept in Qt::UserRole.
QStringList Textes(const QListWidget* liste) {
  QStringList r;
  for (int i = 0; i < liste->count(); ++i) r << liste->item(i)->text();
  return r;
}

}  // namespace

// Most slots use the window made by TestFenetre::init; only FenetreAvecFavoris builds one wired to
// commandes_, so scheduling calls are recorded only after it has run.
class HistoriqueFenetreTest : public TestFenetre {
  Q_OBJECT

  // A new window over favourites written first: the list fills itself once, at its creation.
  void FenetreAvecFavoris() {
    // The favourites must be on disk before the window is built, because the list fills itself
    // only when the window is created.
    const std::string favoris = env_->DossierFavoris();
    QVERIFY(quernel::platform::ForceDirectories(favoris));
    // nuit.txt creates the folder "fait" in the tree, so its existence shows that the favourite
    // ran, and a second run of the same list fails because the folder is already there.
    QVERIFY(quernel::platform::WriteFileAtomically(quernel::platform::JoinPath(favoris, "nuit.txt"),
                                                   "CreateDirUTF8|" + env_->arbre.Path("fait")));
    QVERIFY(quernel::platform::WriteFileAtomically(quernel::platform::JoinPath(favoris, "midi.txt"),
                                                   "-rien"));
    // The window from init is destroyed before the new one is built over the same data folder.
    f_.reset();
    f_ = env_->Fenetre(nullptr, nullptr, &commandes_);
  }

  // Matches on the name in Qt::UserRole, not on the text, because a scheduled favourite shows as
  // "nuit.txt   (chaque mercredi à 21:15)"; clearing first leaves exactly the named favourite
  // selected.
  void SelectionneFavori(const QString& nom) {
    auto* liste = Controle<QListWidget>(*f_, "FileListBoxTachesFavorites");
    liste->clearSelection();
    for (int i = 0; i < liste->count(); ++i) {
      if (liste->item(i)->data(Qt::UserRole).toString() == nom) liste->item(i)->setSelected(true);
    }
  }

  // Reads the history from the data folder at each call, so it reflects what the runs wrote, not
  // what the window lists.
  std::vector<EntreeHistorique> Historique() const {
    return quernel::LisHistorique(env_->DossierDonnees());
  }

  CommandesEnregistrees commandes_;

 private Q_SLOTS:
  void chaqueExecutionEstDansLHistorique() {
    FenetreAvecFavoris();
    auto* historique = Controle<QListWidget>(*f_, "ListeHistorique");
    // The data folder starts empty, so the list shows no run before the first click.
    QCOMPARE(historique->count(), 0);

    SelectionneFavori(u"nuit.txt"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QTRY_VERIFY(!f_->EnCours());
    std::vector<EntreeHistorique> h = Historique();
    QCOMPARE(h.size(), std::size_t{1});
    QCOMPARE(h[0].enregistrement.favorites, std::vector<std::string>{"nuit.txt"});
    QVERIFY(h[0].enregistrement.fichiers.empty());
    QCOMPARE(h[0].enregistrement.codeSortie, 0);
    // The report kept with the history entry is byte for byte the last-run report written by the
    // same run.
    QCOMPARE(quernel::LisRapportHistorique(env_->DossierDonnees(), h[0].nom),
             ReadFileBytes(env_->DossierDonnees() + "Dernière exécution.txt"));
    QCOMPARE(historique->count(), 1);
    QVERIFY2(historique->item(0)->text().endsWith(u"nuit.txt — tout a réussi"_s),
             qPrintable(historique->item(0)->text()));

    // The same list run again: the folder exists now, the task fails. Then a list changed by
    // hand, which is no favourite any more.
    Clic(*f_, "ButtonExecuteLesTaches");
    // The list still holds exactly nuit.txt's lines, so this run is recorded under nuit.txt, with
    // exit code 1 because "fait" now exists.
    QTRY_VERIFY(!f_->EnCours());
    // After this line the list no longer matches any favourite: its run has no favourite name and
    // fails on the same folder, giving code 1.
    ListeDesTaches(*f_)->appendPlainText(u"-une ligne de plus"_s);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    // Runs that started in the same second are ordered by what ran: compared as a set.
    h = Historique();
    QCOMPARE(h.size(), std::size_t{3});
    // Expected pairs of favourites and exit code: {nuit.txt, 0}, {nuit.txt, 1} and {none, 1}.
    std::multiset<std::pair<std::vector<std::string>, int>> runs;
    for (const EntreeHistorique& e : h) {
      runs.insert({e.enregistrement.favorites, e.enregistrement.codeSortie});
    }
    const std::vector<std::string> nuit{"nuit.txt"};
    QCOMPARE(runs, (std::multiset<std::pair<std::vector<std::string>, int>>{
                       {nuit, 0}, {nuit, 1}, {{}, 1}}));
    const QStringList textes = Textes(historique);
    QCOMPARE(textes.size(), 3);
    QVERIFY2(textes.filter(u"Liste des tâches — une tâche a échoué"_s).size() == 1,
             qPrintable(textes.join(u'|')));
    const QStringList reussies = textes.filter(u"nuit.txt — tout a réussi"_s);
    QCOMPARE(reussies.size(), 1);

    // A double click shows that first run's report in the output pane.
    Q_EMIT historique->itemDoubleClicked(historique->item(textes.indexOf(reussies[0])));
    // The output pane then holds the first run's report: its "Tâche 1" header and the folder
    // creation it performed.
    QCOMPARE(
        Lignes(Sortie(*f_)),
        QStringList({u"Tâche 1"_s, Q("CreateDirUTF8( \"" + env_->arbre.Path("fait") + "\" ).")}));
  }

  void fichierChargeEstNommeDansLHistorique() {
    const std::string fichier = env_->arbre.WriteFile("listes/soir.txt", "-rien");
    Texte(*f_, "EditNomDuFichierAOuvrir", Q(fichier));
    Clic(*f_, "ButtonFichierOuvrir");
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    const std::vector<EntreeHistorique> h = Historique();
    QCOMPARE(h.size(), std::size_t{1});
    // A list loaded from a file is recorded by that file's full path.
    QCOMPARE(h[0].enregistrement.fichiers, std::vector<std::string>{fichier});
  }

  void listeEnCoursRefusee() {
    FenetreAvecFavoris();
    // Takes the lock that a run of nuit.txt would take, and keeps it in a local for the rest of
    // the method, as another run in progress would.
    const quernel::VerrousExecution autre =
        quernel::PrendVerrous(quernel::DossierVerrous(f_->DossierAppData()), {}, {"nuit.txt"});
    QVERIFY(!autre.verrous.empty());
    SelectionneFavori(u"nuit.txt"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    // The refusal comes at once, without waiting, so the run is never started.
    QVERIFY(!f_->EnCours());
    QCOMPARE(env_->erreurs.size(), 1);
    QVERIFY2(env_->erreurs[0].contains(u"est déjà en cours d'exécution"_s),
             qPrintable(env_->erreurs[0]));
    // Nothing ran: no folder, no last-run report and no history entry.
    QVERIFY(!quernel::test::Exists(env_->arbre.Path("fait")));
    QVERIFY(!quernel::test::Exists(env_->DossierDonnees() + "Dernière exécution.txt"));
    QVERIFY(Historique().empty());
    // Another favourite is not held.
    SelectionneFavori(u"midi.txt"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QTRY_VERIFY(!f_->EnCours());
    // A lock on nuit.txt does not stop midi.txt, whose run leaves one history entry.
    QCOMPARE(Historique().size(), std::size_t{1});
  }

  void corbeilleRetenueEntreSessions() {
    QVERIFY(!Controle<QCheckBox>(*f_, "CheckBoxCorbeille")->isChecked());
    // Checking true then false shows that the box is read back in both directions, and that each
    // new window's value overwrites the previous one.
    for (const bool coche : {true, false}) {
      Controle<QCheckBox>(*f_, "CheckBoxCorbeille")->setChecked(coche);
      f_.reset();
      f_ = env_->Fenetre();
      QCOMPARE(Controle<QCheckBox>(*f_, "CheckBoxCorbeille")->isChecked(), coche);
    }
  }

#ifndef _WIN32
  // The window's run with the box checked sends the files to the test's own trash (its
  // XDG_DATA_HOME), and "Annuler les suppressions" on that run puts them back, refusing where a
  // file now stands.
  void corbeillePuisAnnulerLesSuppressions() {
    const std::string a = env_->arbre.WriteFile("s/a.txt", "ancien a");
    const std::string b = env_->arbre.WriteFile("s/sous/b.txt", "ancien b");
    const std::string garde = env_->arbre.WriteFile("s/garde.log", "reste");
    Controle<QCheckBox>(*f_, "CheckBoxCorbeille")->setChecked(true);
    // Deletes every *.txt under s and its subfolders at any age; garde.log does not match and must
    // stay.
    ListeDesTaches(*f_)->setPlainText(Q("SupprimeFichiers|" + env_->arbre.Path("s") +
                                        "|Inclure les sous-dossiers|*.txt|TousAges"));
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    QVERIFY(!quernel::test::Exists(a));
    QVERIFY(!quernel::test::Exists(b));
    QCOMPARE(ReadFileBytes(garde), "reste");
    // The trash lies under the tree's "donnees" folder, the XDG_DATA_HOME given to the test.
    const std::string trash = env_->arbre.Path("donnees/Trash/files/");
    QCOMPARE(ReadFileBytes(trash + "a.txt"), "ancien a");
    QVERIFY2(Sortie(*f_)->toPlainText().contains(u"2 fichiers mis à la corbeille : "_s),
             qPrintable(Sortie(*f_)->toPlainText()));
    const std::vector<EntreeHistorique> h = Historique();
    QCOMPARE(h.size(), std::size_t{1});
    QCOMPARE(h[0].enregistrement.taches.size(), std::size_t{1});
    // Both moved files are recorded with the run's single task; "Annuler les suppressions"
    // restores from these records.
    QCOMPARE(h[0].enregistrement.taches[0].corbeille.size(), std::size_t{2});

    auto* bouton = Controle<QPushButton>(*f_, "ButtonAnnulerSuppressions");
    // The button stays disabled until a run is selected in the history list.
    QVERIFY(!bouton->isEnabled());
    auto* historique = Controle<QListWidget>(*f_, "ListeHistorique");
    QCOMPARE(historique->count(), 1);
    historique->item(0)->setSelected(true);
    QVERIFY(bouton->isEnabled());
    // A new file at a's place makes its restore refused, while b's folder is free and b goes back.
    env_->arbre.WriteFile("s/a.txt", "nouveau a");
    Clic(*f_, "ButtonAnnulerSuppressions");
    QCOMPARE(ReadFileBytes(a), "nouveau a");
    QCOMPARE(ReadFileBytes(b), "ancien b");
    // The refused file's copy stays in the trash.
    QCOMPARE(ReadFileBytes(trash + "a.txt"), "ancien a");
    const QStringList sortie = Lignes(Sortie(*f_));
    QVERIFY2(sortie.contains(Q("Remis en place : " + b)), qPrintable(sortie.join(u'\n')));
    QVERIFY2(sortie.contains(Q("Non remis en place : " + a + " : existe déjà")),
             qPrintable(sortie.join(u'\n')));
    QCOMPARE(Controle<quernel::TLigneEtat>(*f_, "LabelEtatExecution")->Texte(),
             u"1 fichier remis en place, 1 fichier n'a pas été remis en place."_s);
  }
#endif

  // A plain file named "Historique" in the data folder makes writing this run's history fail.
  void historiqueNonEcritDansLeMoniteur() {
    QVERIFY(quernel::platform::ForceDirectories(env_->DossierDonnees()));
    QVERIFY(quernel::platform::WriteFileAtomically(env_->DossierDonnees() + "Historique", "x"));
    ListeDesTaches(*f_)->setPlainText(u"-rien"_s);
    Clic(*f_, "ButtonExecuteLesTaches");
    QTRY_VERIFY(!f_->EnCours());
    // The failure raises no error dialog, and the last-run report is still written.
    QVERIFY(env_->erreurs.isEmpty());
    QCOMPARE(ReadFileBytes(env_->DossierDonnees() + "Dernière exécution.txt"), "Tâche 1");
    const QStringList moniteur = Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur"));
    QVERIFY2(moniteur.last().startsWith(u"L'historique de cette exécution n'a pas été écrit : "_s),
             qPrintable(moniteur.last()));
  }

  void planifierUneFavorite() {
    FenetreAvecFavoris();
    auto* bouton = Controle<QPushButton>(*f_, "ButtonPlanifier");
    // Without a selected favourite there is nothing to schedule.
    QVERIFY(!bouton->isEnabled());
    SelectionneFavori(u"nuit.txt"_s);
    QVERIFY(bouton->isEnabled());

    std::vector<std::optional<Planification>> montrees;
    ChoixPlanification reponse;
    reponse.action = ChoixPlanification::Action::Planifier;
    // Weekly, day 3, at 21:15; the list and the status pane show it as "chaque mercredi à 21:15".
    reponse.planification = {quernel::Frequence::Hebdomadaire, 3, 21, 15};
    // Stands in for the dialog: it records the schedule passed in as current and answers with
    // reponse.
    f_->DemandePlanification = [&](const QString& favorite,
                                   const std::optional<Planification>& actuelle) {
      if (favorite != u"nuit.txt"_s) qFatal("wrong favourite");
      montrees.push_back(actuelle);
      return reponse;
    };
    Clic(*f_, "ButtonPlanifier");
    QCOMPARE(montrees.size(), std::size_t{1});
    // A favourite never scheduled reaches the dialog with no current schedule.
    QVERIFY(!montrees[0]);
    QVERIFY(!commandes_.appels.empty());
    auto* liste = Controle<QListWidget>(*f_, "FileListBoxTachesFavorites");
    QVERIFY2(Textes(liste).contains(u"nuit.txt   (chaque mercredi à 21:15)"_s),
             qPrintable(Textes(liste).join(u'|')));
    QVERIFY(Textes(liste).contains(u"midi.txt"_s));
    const QStringList moniteur = Lignes(Controle<QPlainTextEdit>(*f_, "MemoMoniteur"));
    QVERIFY2(moniteur.join(u'\n').contains(u"est planifiée chaque mercredi à 21:15"_s),
             qPrintable(moniteur.join(u'\n')));

    // The favourite shown with its schedule still runs under its name.
    SelectionneFavori(u"nuit.txt"_s);
    Clic(*f_, "ButtonExecuteLaTacheFavorite");
    QTRY_VERIFY(!f_->EnCours());
    // The folder made by nuit.txt shows that the row with the schedule suffix still ran the
    // favourite.
    QVERIFY(quernel::test::Exists(env_->arbre.Path("fait")));

    // Asked again, the dialog gets the schedule; removing it shows the bare name.
    reponse.action = ChoixPlanification::Action::Retirer;
    SelectionneFavori(u"nuit.txt"_s);
    Clic(*f_, "ButtonPlanifier");
    QCOMPARE(montrees.size(), std::size_t{2});
    QVERIFY(montrees[1]);
    // The dialog receives exactly the schedule saved by the first answer.
    QCOMPARE(*montrees[1], reponse.planification);
    QVERIFY(Textes(liste).contains(u"nuit.txt"_s));

    // Cancelled: nothing is asked of the system.
    const std::size_t appels = commandes_.appels.size();
    reponse.action = ChoixPlanification::Action::Annuler;
    Clic(*f_, "ButtonPlanifier");
    QCOMPARE(commandes_.appels.size(), appels);
  }
};

QTEST_MAIN(HistoriqueFenetreTest)
#include "historique_fenetre_test.moc"
