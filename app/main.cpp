#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "app/cmd.h"
#include "cli/cli.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = quernel::platform::ProgramArguments(argc, argv);
  if (quernel::cli::PourLaLigneDeCommande(args)) {
    const quernel::platform::Utf8Console console;
    // A closed output stops the printing, never the run. The window does not need it.
    quernel::platform::IgnoreBrokenPipe();
    return quernel::cli::Main(args, std::cout, std::cerr, quernel::platform::StdoutIsTerminal());
  }
  // Ctrl+C in the terminal that started the window still ends it at once, and now the programs
  // its run waits for, which no longer get the terminal's signals, with it.
  quernel::platform::EndProgramsOnStopSignals();
  QApplication application(argc, argv);
  // Choosers, context menus and standard buttons in the window's language.
  quernel::InstalleTraductionsQt(application);
  QApplication::setApplicationName(QStringLiteral("Quernel"));
  QApplication::setDesktopFileName(QStringLiteral("quernel"));
  QApplication::setWindowIcon(quernel::IconeApplication());
  quernel::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
