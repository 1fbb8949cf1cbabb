/*
 * Gives window tests a temporary world to run in. The constructor points XDG_DATA_HOME,
 * USERPROFILE and XDG_CONFIG_HOME into one temporary tree, and on Windows it sets the user's real
 * data aside. Fenetre then builds a window over that tree, whose error callback collects messages
 * in `erreurs`. TestFenetre makes a fresh environment and window for each test and destroys them
 * in reverse order. The helpers reach controls by object name and end the test program on a wrong
 * name or kind.
 */
#include "tests/app/support_fenetre.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "app/champs.h"
#include "platform/paths.h"

namespace quernel::test {

// `arbre` is declared before these members, so its paths exist when the variables are set; the
// Windows set-aside paths use the system folder instead.
EnvironnementFenetre::EnvironnementFenetre()
    : xdg_("XDG_DATA_HOME", arbre.Path("donnees")),
      profil_("USERPROFILE", arbre.Path("profil")),
      config_("XDG_CONFIG_HOME", arbre.Path("config"))
#ifdef _WIN32
      ,
      rapport_(DossierDonnees() + "Dernière exécution.txt"),
      historique_(DossierDonnees() + "Historique"),
      verrous_(DossierDonnees() + "Verrous"),
      planifications_(DossierDonnees() + "Planifications"),
      reglages_(DossierDonnees() + "Réglages.ini")
#endif
{
  // Only these three folders are made; the config folder is left absent.
  arbre.MakeDir("exe");
  arbre.MakeDir("donnees");
  arbre.MakeDir("profil");
}

std::string EnvironnementFenetre::DossierDonnees() const {
#ifdef _WIN32
  return platform::UserDataDir() + "\\quernel\\";
#else
  return arbre.Path("donnees/quernel/");
#endif
}

std::unique_ptr<TForm1> EnvironnementFenetre::Fenetre(LanceurProgramme* lanceur,
                                                      platform::FileSystem* fs,
                                                      Commandes* commandes) {
  auto fenetre = std::make_unique<TForm1>(OptionsFenetre{DossierExe(), lanceur, fs, commandes});
  // The callback keeps `this`, so the window must not outlive its environment.
  fenetre->MontreErreur = [this](const QString& message) { erreurs << message; };
  return fenetre;
}

void TestFenetre::init() {
  // The environment comes first because the window is built over its folders.
  env_ = std::make_unique<EnvironnementFenetre>();
  f_ = env_->Fenetre();
}

void TestFenetre::cleanup() {
  // The window goes before the tree it works in.
  f_.reset();
  env_.reset();
}

void Clic(const QWidget& fenetre, const char* nom) {
  Controle<QAbstractButton>(fenetre, nom)->click();
}

void Texte(const QWidget& fenetre, const char* nom, const QString& texte) {
  QWidget* controle = Controle(fenetre, nom);
  // A folder or file field is tried first, then a plain edit; any other kind ends the program.
  if (auto* champ = qobject_cast<TChampAvecBouton*>(controle)) {
    champ->setText(texte);
  } else if (auto* edit = qobject_cast<QLineEdit*>(controle)) {
    edit->setText(texte);
  } else {
    qFatal("%s takes no text", nom);
  }
}

QString TexteDe(const QWidget& fenetre, const char* nom) {
  QWidget* controle = Controle(fenetre, nom);
  if (auto* champ = qobject_cast<TChampAvecBouton*>(controle)) return champ->text();
  if (auto* edit = qobject_cast<QLineEdit*>(controle)) return edit->text();
  qFatal("%s has no text", nom);
}

QPlainTextEdit* ListeDesTaches(const QWidget& fenetre) {
  return Controle<QPlainTextEdit>(fenetre, "MemoListeDesTaches");
}

QPlainTextEdit* Sortie(const QWidget& fenetre) {
  return Controle<QPlainTextEdit>(fenetre, "MemoSortie");
}

QStringList Lignes(const QPlainTextEdit* pane) {
  QStringList lignes;
  // A QTextDocument always has at least one block, so an empty pane gives one empty line.
  for (QTextBlock bloc = pane->document()->begin(); bloc.isValid(); bloc = bloc.next()) {
    lignes << bloc.text();
  }
  return lignes;
}

}  // namespace quernel::test
