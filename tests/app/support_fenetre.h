// Window tests: a window whose folders all live in one temporary tree, its controls reached by
// their object names as the user meets them, and helpers to read panes.
#ifndef QUERNEL_TESTS_APP_SUPPORT_FENETRE_H_
#define QUERNEL_TESTS_APP_SUPPORT_FENETRE_H_

#include <memory>
#include <string>

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/cmd.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::test {

// A temporary tree holding the executable's folder ("exe/"), the per-user data folder
// (XDG_DATA_HOME = "donnees/") and the profile folder (USERPROFILE = "profil/"), so that nothing is
// written in the real home. The environment is set on construction, for the life of the object.
// On Windows the per-user data folder is the system's local application data, which no variable
// moves: the user's own last report there is set aside for the life of the object.
class EnvironnementFenetre {
 public:
  EnvironnementFenetre();

  // A window over this tree. Errors that break a run off are collected in `erreurs`. The programs
  // of "Exec" tasks are started by `lanceur` when one is given, the tasks reach the file system
  // through `fs` when one is given.
  std::unique_ptr<TForm1> Fenetre(LanceurProgramme* lanceur = nullptr,
                                  platform::FileSystem* fs = nullptr,
                                  Commandes* commandes = nullptr);

  // Folder of the executable, with a trailing delimiter.
  std::string DossierExe() const { return arbre.Path("exe") + WithDelims("/"); }
  std::string DossierFavoris() const { return arbre.Path("exe/Tâches/favorites"); }
  // The program's folder in the per-user data folder ("quernel"), with a trailing delimiter.
  std::string DossierDonnees() const;

  ScopedTempDir arbre;
  QStringList erreurs;

 private:
  VariableTemporaire xdg_;
  VariableTemporaire profil_;
  // The user's systemd units are never read or written by a test.
  VariableTemporaire config_;
#ifdef _WIN32
  SetAsideFile rapport_;
  SetAsideFolder historique_;
  SetAsideFolder verrous_;
  SetAsideFolder planifications_;
  SetAsideFile reglages_;
#endif
};

// Base of the window test classes: every test function gets a fresh tree and a window over it.
// A class that needs more in init() calls TestFenetre::init() first.
class TestFenetre : public QObject {
  Q_OBJECT

 protected Q_SLOTS:
  void init();
  void cleanup();

 protected:
  std::unique_ptr<EnvironnementFenetre> env_;
  std::unique_ptr<TForm1> f_;
};

// The control of `fenetre` named `nom`, of kind T. A name the window does not have, or a control
// of another kind, ends the test program with that name.
template <typename T = QWidget>
T* Controle(const QWidget& fenetre, const char* nom) {
  T* controle = fenetre.findChild<T*>(QLatin1String(nom));
  if (controle == nullptr) qFatal("no control named %s of the expected kind", nom);
  return controle;
}

// What the user does, control by name: a click on a button, box or radio; a text put whole into
// an edit or a folder or file field (as pasted).
void Clic(const QWidget& fenetre, const char* nom);
void Texte(const QWidget& fenetre, const char* nom, const QString& texte);
// The text of an edit or a folder or file field.
QString TexteDe(const QWidget& fenetre, const char* nom);

// The task-list pane and the output pane.
QPlainTextEdit* ListeDesTaches(const QWidget& fenetre);
QPlainTextEdit* Sortie(const QWidget& fenetre);

// The lines of a pane, one per text block.
QStringList Lignes(const QPlainTextEdit* pane);

// A UTF-8 string as a QString.
inline QString Q(const std::string& texte) { return QString::fromStdString(texte); }

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_APP_SUPPORT_FENETRE_H_
