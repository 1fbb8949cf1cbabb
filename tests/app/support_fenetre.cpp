#include "tests/app/support_fenetre.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quernel::test {

namespace {

void Remet(const char* nom, bool etait, const QByteArray& valeur) {
  if (etait) {
    qputenv(nom, valeur);
  } else {
    qunsetenv(nom);
  }
}

}  // namespace

EnvironnementFenetre::EnvironnementFenetre()
    : xdgEtait_(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      profilEtait_(qEnvironmentVariableIsSet("USERPROFILE")),
      ancienXdg_(qgetenv("XDG_DATA_HOME")),
      ancienProfil_(qgetenv("USERPROFILE")) {
  arbre.MakeDir("exe");
  arbre.MakeDir("donnees");
  arbre.MakeDir("profil");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(arbre.Path("donnees")));
  qputenv("USERPROFILE", QByteArray::fromStdString(arbre.Path("profil")));
}

EnvironnementFenetre::~EnvironnementFenetre() {
  Remet("XDG_DATA_HOME", xdgEtait_, ancienXdg_);
  Remet("USERPROFILE", profilEtait_, ancienProfil_);
}

std::unique_ptr<TForm1> EnvironnementFenetre::Fenetre() {
  auto fenetre = std::make_unique<TForm1>(OptionsFenetre{DossierExe()});
  fenetre->MontreErreur = [this](const QString& message) { erreurs << message; };
  return fenetre;
}

QStringList Lignes(const QPlainTextEdit* pane) {
  QStringList lignes;
  for (QTextBlock bloc = pane->document()->begin(); bloc.isValid(); bloc = bloc.next()) {
    lignes << bloc.text();
  }
  return lignes;
}

}  // namespace quernel::test
