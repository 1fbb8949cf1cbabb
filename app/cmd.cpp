// The window itself: its creation, FormCreate, the task list, closing and the lock during a run.
#include "app/cmd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"

namespace quernel {
namespace {

// How often the output pane catches up with a run.
constexpr int kIntervalleAffichageMs = 50;

// True when every character takes the same width (some monospace fonts do not say they are).
bool ChassePrecise(const QFont& police) {
  const QFontMetrics mesure(police);
  return mesure.horizontalAdvance(QLatin1Char('i')) == mesure.horizontalAdvance(QLatin1Char('M'));
}

// The platform's fixed-pitch font; a platform without one (offscreen) gets any monospace family.
QFont PoliceFixe() {
  QFont police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!ChassePrecise(police)) {
    police.setFamily(QStringLiteral("monospace"));
    police.setStyleHint(QFont::Monospace);
    police.setFixedPitch(true);
  }
  return police;
}

}  // namespace

QIcon IconeApplication() {
  QIcon icone;
  for (int taille : {16, 32, 48, 64, 128, 256}) {
    icone.addFile(QStringLiteral(":/MAINICON/quernel-%1.png").arg(taille), QSize(taille, taille));
  }
  return icone;
}

TForm1::TForm1(const OptionsFenetre& options, QWidget* parent)
    : QWidget(parent),
      dossierExe_(platform::AppendPathDelim(options.dossierExe.empty() ? platform::ExecutableDir()
                                                                       : options.dossierExe)),
      lanceur_(options.lanceur),
      // Value-initialised: every control starts null until its page is built.
      c_(std::make_unique<Controles>()),
      execution_(std::make_unique<Execution>()) {
  execution_->minuterie = new QTimer(this);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quernel"));
  setWindowIcon(IconeApplication());
  setFont(PoliceFixe());
  resize(1219, 800);
  setMinimumSize(900, 600);
  move(23, 104);

  MontreErreur = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("Quernel"), message);
  };

  c_->CreePages(this);
  Connecte();
  // The favourites list fills itself while the window is built, before FormCreate.
  RemplitFavoris();

  execution_->minuterie->setInterval(kIntervalleAffichageMs);
  connect(execution_->minuterie, &QTimer::timeout, this, &TForm1::Rafraichit);

  FormCreate();
}

TForm1::~TForm1() {
  // A run still going on uses the output list: it must end before the window goes. Its end is
  // never shown now, so the busy cursor is given back here.
  if (execution_->travailleur.joinable()) {
    execution_->travailleur.join();
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::Connecte() {
  const Controles& c = *c_;
  connect(c.ButtonExecuteLaTacheFavorite, &QPushButton::clicked, this,
          &TForm1::ButtonExecuteLaTacheFavoriteClick);
  connect(c.ButtonFichierOuvrir, &QPushButton::clicked, this, &TForm1::ButtonFichierOuvrirClick);
  connect(c.ButtonEnregistrerSous, &QPushButton::clicked, this,
          &TForm1::ButtonEnregistrerSousClick);
  connect(c.ButtonVerifier, &QPushButton::clicked, this, &TForm1::ButtonVerifierClick);
  connect(c.ButtonExecuteLesTaches, &QPushButton::clicked, this,
          &TForm1::ButtonExecuteLesTachesClick);
  connect(c.ButtonCreeNouveauDossier, &QPushButton::clicked, this,
          &TForm1::ButtonCreeNouveauDossierClick);
  connect(c.ButtonSupprimerDossier, &QPushButton::clicked, this,
          &TForm1::ButtonSupprimerDossierClick);
  connect(c.ButtonCopieDossier, &QPushButton::clicked, this, &TForm1::ButtonCopieDossierClick);
  connect(c.ButtonAjouteSupprimeDesFichiers, &QPushButton::clicked, this,
          &TForm1::ButtonAjouteSupprimeDesFichiersClick);
  connect(c.ButtonEnleveAttributReadOnly, &QPushButton::clicked, this,
          &TForm1::ButtonEnleveAttributReadOnlyClick);
  connect(c.ButtonCommandeExterne, &QPushButton::clicked, this,
          &TForm1::ButtonCommandeExterneClick);
  connect(c.CheckBoxDossierDateHeure, &QCheckBox::toggled, this,
          &TForm1::CheckBoxDossierDateHeureChange);
}

void TForm1::FormCreate() {
  MontrePage(QStringLiteral("Fichier"));

  // The working folders; a failure shows later, when a save or a favourite needs them.
  CreeDossiersDeTravail(dossierExe_);
  c_->DirectoryEditEnregistrerSous->RootDir = DossierTaches(dossierExe_);

  dossierAppData_ = DossierAppDataParDefaut();  // created there when missing

  // USERPROFILE names the profile folder on Windows; elsewhere HOME does.
  dossierUser_ = platform::GetEnv("USERPROFILE");
  if (dossierUser_.empty()) dossierUser_ = platform::GetEnv("HOME");

  for (TDirectoryEdit* champ :
       {c_->DirectoryEditSource, c_->DirectoryEditDest, c_->DirectoryEditDossierPourNouveauDossier,
        c_->DirectoryEditDossierASupprimer, c_->DirectoryEditEnleveAttributReadOnly,
        c_->DirectoryEditFichiersASupprimer}) {
    champ->RootDir = dossierUser_;
  }
}

void TForm1::MontrePage(const QString& titre) {
  for (int i = 0; i < c_->Notebook1->count(); ++i) {
    if (c_->Notebook1->tabText(i) == titre) {
      c_->Notebook1->setCurrentIndex(i);
      return;
    }
  }
}

std::vector<std::string> TForm1::LignesDesTaches() const {
  std::vector<std::string> lignes;
  // The raw text: the plain-text view would turn a non-breaking space into a blank, and a name
  // holding one would then be another name. Only the line breaks are taken as they stand there.
  QString texte = c_->MemoListeDesTaches->document()->toRawText();
  texte.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  texte.replace(QChar::LineSeparator, QLatin1Char('\n'));
  if (texte.isEmpty()) return lignes;
  const QStringList pieces = texte.split(QLatin1Char('\n'));
  // A final line break ends the last line; it starts no further one.
  const qsizetype n = texte.endsWith(QLatin1Char('\n')) ? pieces.size() - 1 : pieces.size();
  lignes.reserve(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) lignes.push_back(S(pieces[i]));
  return lignes;
}

void TForm1::AjouteTache(const std::string& ligne) {
  QTextDocument* document = c_->MemoListeDesTaches->document();
  QTextCursor curseur(document);
  curseur.movePosition(QTextCursor::End);
  // Each line of the list ends with a line break, so that an empty last line stays a line; a
  // last line the user typed without one gets it first.
  QString ajout;
  if (!document->lastBlock().text().isEmpty()) ajout += QLatin1Char('\n');
  ajout += Q(ligne);
  ajout += QLatin1Char('\n');
  curseur.insertText(ajout);
}

void TForm1::Verrouille(bool pendantExecution) {
  for (QWidget* page : {c_->Page5, c_->Page6, c_->Page4, c_->Page9, c_->Page8, c_->Page3}) {
    page->setEnabled(!pendantExecution);
  }
  c_->ButtonExecuteLesTaches->setEnabled(!pendantExecution);
  c_->MemoListeDesTaches->setReadOnly(pendantExecution);
  if (pendantExecution) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A run is not broken off in the middle of a file: the window closes when it ends.
  if (EnCours()) {
    execution_->fermerApres = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace quernel
