// Times a run of a task file in the window, from the click on the run button to the last line in
// the output pane, to compare with `quernel run` on the same file:
//   quernel_mesure_fenetre TASKFILE   (bench_fenetre.sh runs it)
// Prints the milliseconds and the last two lines of the output pane.
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include "app/cmd.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quernel_mesure_fenetre FICHIER_DE_TACHES\n");
    return 2;
  }
  quernel::TForm1 fenetre;
  fenetre.MontreErreur = [](const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
  };
  fenetre.show();
  // The controls, by the names the window gives them.
  const auto controle = [&fenetre](const char* nom) {
    return fenetre.findChild<QWidget*>(QLatin1String(nom));
  };
  controle("EditNomDuFichierAOuvrir")
      ->findChild<QLineEdit*>()
      ->setText(QString::fromLocal8Bit(argv[1]));
  fenetre.FichierOuvrir();
  qobject_cast<QTabWidget*>(controle("Notebook1"))->setCurrentWidget(controle("Page2"));
  QApplication::processEvents();

  QElapsedTimer chrono;
  chrono.start();
  qobject_cast<QAbstractButton*>(controle("ButtonExecuteLesTaches"))->click();
  while (fenetre.EnCours()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const qint64 ms = chrono.elapsed();

  const QStringList lignes =
      qobject_cast<QPlainTextEdit*>(controle("MemoSortie"))->toPlainText().split(QLatin1Char('\n'));
  std::printf("%lld ms\n", static_cast<long long>(ms));
  for (qsizetype i = std::max<qsizetype>(0, lignes.size() - 3); i < lignes.size(); ++i) {
    std::printf("%s\n", lignes[i].toUtf8().constData());
  }
  return 0;
}
