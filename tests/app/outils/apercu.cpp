// Saves a picture of every page of the window, to look at the layout without a desktop:
//   quernel_apercu FOLDER     (writes FOLDER/page-1.png ... FOLDER/page-10.png)
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include "app/cmd.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  quernel::TForm1 fenetre;
  fenetre.show();
  auto* pages = fenetre.findChild<QTabWidget*>(QStringLiteral("Notebook1"));
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    const QString nom = QStringLiteral("%1/page-%2.png").arg(dossier).arg(i + 1);
    if (!fenetre.grab().save(nom)) return 1;
  }
  return 0;
}
