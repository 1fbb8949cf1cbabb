// The window on screens of any size: its place and size at the first show, the page captions at
// 1024 pixels, the copy page at the minimum size, the help panes that do not fit, and the
// toolkit's own texts in French.
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QtTest>

#include "app/champs.h"
#include "tests/app/support_fenetre.h"

using namespace Qt::StringLiterals;
using quernel::test::Controle;
using quernel::test::TestFenetre;

namespace {

// The frame the window assumes around itself before the window manager tells it.
const QMargins kCadreSuppose(4, 30, 4, 4);

// Shows `page` of `f` and lets the layouts settle.
void MontrePage(const QWidget& f, const char* page) {
  Controle<QTabWidget>(f, "Notebook1")->setCurrentWidget(Controle(f, page));
  QApplication::processEvents();
}

// True when `enfant` lies wholly inside `parent` (in the parent's coordinates).
bool Dedans(const QWidget* parent, const QWidget* enfant) {
  const QRect zone(enfant->mapTo(parent, QPoint(0, 0)), enfant->size());
  return parent->rect().contains(zone);
}

}  // namespace

class EcranTest : public TestFenetre {
  Q_OBJECT

 private Q_SLOTS:
  // Where the window goes on a screen: the whole screen, the part free of panels, and the
  // window's place and client size there.
  void placeSurEcran_data() {
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<QRect>("disponible");
    QTest::addColumn<QRect>("fenetre");
    QTest::addColumn<bool>("tient");  // the window fits, frame included
    QTest::newRow("grand écran") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1050)
                                 << QRect(23, 104, 1219, 800) << true;
    // Moved up so that the frame's bottom stays on the screen, at the usual size.
    QTest::newRow("juste assez haut")
        << QRect(0, 0, 1280, 900) << QRect(0, 0, 1280, 870) << QRect(23, 36, 1219, 800) << true;
    // Shrunk to the free area, frame included, and moved into it.
    QTest::newRow("1024 x 768 avec un panneau")
        << QRect(0, 0, 1024, 768) << QRect(0, 28, 1024, 740) << QRect(0, 28, 1016, 706) << true;
    // A second screen right of the first: its own corner counts.
    QTest::newRow("second écran") << QRect(1920, 0, 1920, 1200) << QRect(1920, 0, 1920, 1200)
                                  << QRect(1943, 104, 1219, 800) << true;
    // Never smaller than the minimum size: the title bar stays reachable at the top left.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600)
                               << QRect(0, 0, 900, 600) << false;
  }
  void placeSurEcran() {
    QFETCH(QRect, ecran);
    QFETCH(QRect, disponible);
    QFETCH(QRect, fenetre);
    QFETCH(bool, tient);
    f_->PlaceSurEcran(ecran, disponible);
    QCOMPARE(QRect(f_->pos(), f_->size()), fenetre);
    QCOMPARE(disponible.contains(QRect(f_->pos(), f_->size().grownBy(kCadreSuppose))), tient);
  }

  // The first show places the window on the screen it is on (offscreen: one screen, smaller than
  // the window in at least one direction): in each direction the frame fits in the free area, or
  // the window has its minimum size there and starts at the free area's edge.
  void premierAffichage() {
    const QScreen* ecran = QGuiApplication::primaryScreen();
    QVERIFY(ecran != nullptr);
    f_->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_.get()));
    const QRect disponible = ecran->availableGeometry();
    const QRect cadre = f_->frameGeometry();
    QVERIFY(f_->width() <= 1219 && f_->height() <= 800);
    QVERIFY((cadre.left() >= disponible.left() && cadre.right() <= disponible.right()) ||
            (f_->width() == f_->minimumWidth() && cadre.left() == disponible.left()));
    QVERIFY((cadre.top() >= disponible.top() && cadre.bottom() <= disponible.bottom()) ||
            (f_->height() == f_->minimumHeight() && cadre.top() == disponible.top()));
  }

  // At 1024 pixels wide, every page caption shows whole, without scroll arrows; narrower, each
  // is shortened but stays one click away.
  void ongletsA1024() {
    f_->show();
    f_->resize(1024 - kCadreSuppose.left() - kCadreSuppose.right(), 700);
    QApplication::processEvents();
    auto* onglets = Controle<QTabWidget>(*f_, "Notebook1")->tabBar();
    QVERIFY(!onglets->usesScrollButtons());
    const QFontMetrics mesure(onglets->font());
    for (int i = 0; i < onglets->count(); ++i) {
      const QRect onglet = onglets->tabRect(i);
      QVERIFY2(onglets->rect().contains(onglet), qPrintable(onglets->tabText(i)));
      QVERIFY2(onglet.width() > mesure.horizontalAdvance(onglets->tabText(i)),
               qPrintable(onglets->tabText(i)));
    }

    f_->resize(f_->minimumSize());
    QApplication::processEvents();
    for (int i = 0; i < onglets->count(); ++i) {
      QVERIFY2(onglets->rect().contains(onglets->tabRect(i)), qPrintable(onglets->tabText(i)));
    }
  }

  // At the minimum size, every control of the copy page lies inside it, and the date-time
  // subfolder field keeps room for a name.
  void pageCopieALaTailleMinimale() {
    f_->show();
    f_->resize(f_->minimumSize());
    MontrePage(*f_, "Page4");
    QWidget* page = Controle(*f_, "Page4");
    auto* champ = Controle<QLineEdit>(*f_, "LEditSousDossierDansDateHeure");
    QVERIFY2(champ->width() >= champ->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20,
             qPrintable(QString::number(champ->width())));
    for (const char* nom :
         {"DirectoryEditSource", "CheckBoxInclureCopieSousDossiers", "LEditCopieFiltre",
          "GroupBox2", "Label9", "DirectoryEditDest", "CheckBoxDossierDateHeure",
          "LEditSousDossierDansDateHeureLabel", "LEditSousDossierDansDateHeure",
          "LabelSousDossierDeDateHeure", "ButtonCopieDossier", "MemoAideCopieDossier"}) {
      QVERIFY2(Dedans(page, Controle(*f_, nom)), nom);
    }
    // The long captions wrap rather than hide: every word of them shows.
    for (const char* nom : {"LEditSousDossierDansDateHeureLabel", "LabelSousDossierDeDateHeure"}) {
      auto* legende = Controle<QLabel>(*f_, nom);
      QVERIFY2(legende->height() >= legende->heightForWidth(legende->width()), nom);
    }
  }

  // A help pane whose text does not fit shows a scroll bar, and reaches its last line.
  void aideQuiNeTientPas() {
    f_->show();
    f_->resize(f_->minimumSize());
    MontrePage(*f_, "Page10");
    auto* aide = Controle<QPlainTextEdit>(*f_, "MemoAide");
    QScrollBar* barre = aide->verticalScrollBar();
    QVERIFY(barre->isVisible());
    QVERIFY(barre->maximum() > 0);
    // It opens at its first line, the lines naming the task folders included.
    QCOMPARE(barre->value(), 0);
    barre->setValue(barre->maximum());
    QTextCursor fin(aide->document());
    fin.movePosition(QTextCursor::End);
    QVERIFY(aide->viewport()->rect().contains(aide->cursorRect(fin)));
  }

  // Qt's own French texts are loaded: standard buttons and the editors' context menus speak
  // French.
  void textesDuToolkitEnFrancais() {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_fr.qm"_s)) {
      QSKIP("Qt's French translations are not installed (Debian: qt6-translations-l10n)");
    }
    QVERIFY(quernel::InstalleTraductionsQt(*QCoreApplication::instance()));
    QDialogButtonBox boutons(QDialogButtonBox::Save | QDialogButtonBox::Discard |
                             QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             u"Annuler"_s);
    QCOMPARE(boutons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), u"Oui"_s);
    QCOMPARE(boutons.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), u"Non"_s);
    QCOMPARE(boutons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
             u"Enregistrer"_s);
    std::unique_ptr<QMenu> menu(quernel::test::ListeDesTaches(*f_)->createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator())
        actions << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY2(actions.contains(u"Copier"_s) && actions.contains(u"Coller"_s),
             qPrintable(actions.join(u", "_s)));
  }
};

QTEST_MAIN(EcranTest)
#include "ecran_test.moc"
