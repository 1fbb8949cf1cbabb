#include "tests/app/support_fenetre.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quernel::test {

EnvironnementFenetre::EnvironnementFenetre()
    : xdg_("XDG_DATA_HOME", arbre.Path("donnees")), profil_("USERPROFILE", arbre.Path("profil")) {
  arbre.MakeDir("exe");
  arbre.MakeDir("donnees");
  arbre.MakeDir("profil");
}

std::unique_ptr<TForm1> EnvironnementFenetre::Fenetre() {
  auto fenetre = std::make_unique<TForm1>(OptionsFenetre{DossierExe()});
  fenetre->MontreErreur = [this](const QString& message) { erreurs << message; };
  return fenetre;
}

void TestFenetre::init() {
  env_ = std::make_unique<EnvironnementFenetre>();
  f_ = env_->Fenetre();
}

void TestFenetre::cleanup() {
  // The window goes before the tree it works in.
  f_.reset();
  env_.reset();
}

QStringList Lignes(const QPlainTextEdit* pane) {
  QStringList lignes;
  for (QTextBlock bloc = pane->document()->begin(); bloc.isValid(); bloc = bloc.next()) {
    lignes << bloc.text();
  }
  return lignes;
}

}  // namespace quernel::test
