// The window itself: its creation, FormCreate, the task list, closing and the lock during a run.
#include "app/cmd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "app/textes.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"

namespace quernel {
namespace {

// How often the output pane catches up with a run.
constexpr int kIntervalleAffichageMs = 50;
// How long a line a builder added stays highlighted.
constexpr int kSurlignageMs = 3000;

// The window's place and client size on a screen large enough for them.
constexpr int kGauche = 23;
constexpr int kHaut = 104;
constexpr int kLargeur = 1219;
constexpr int kHauteur = 800;

// A modal question with the window's French buttons, whatever translations are installed.
QMessageBox::StandardButton QuestionModale(QWidget* parent, const QString& question,
                                           QMessageBox::StandardButtons boutons) {
  QMessageBox boite(QMessageBox::Question, QStringLiteral("Quernel"), question, boutons, parent);
  const struct {
    QMessageBox::StandardButton bouton;
    const char* texte;
  } textes[] = {{QMessageBox::Yes, "Oui"},
                {QMessageBox::No, "Non"},
                {QMessageBox::Save, "Enregistrer"},
                {QMessageBox::Discard, "Ne pas enregistrer"},
                {QMessageBox::Cancel, "Annuler"}};
  for (const auto& t : textes) {
    if (QAbstractButton* b = boite.button(t.bouton)) b->setText(QString::fromUtf8(t.texte));
  }
  // Escape and the close box answer the careful choice.
  if (boutons.testFlag(QMessageBox::Cancel)) {
    boite.setEscapeButton(QMessageBox::Cancel);
  } else if (boutons.testFlag(QMessageBox::No)) {
    boite.setEscapeButton(QMessageBox::No);
    boite.setDefaultButton(QMessageBox::No);
  }
  boite.exec();
  const QMessageBox::StandardButton choisi = boite.standardButton(boite.clickedButton());
  return choisi == QMessageBox::NoButton ? QMessageBox::Cancel : choisi;
}

// True when every character takes the same width (some monospace fonts do not say they are).
bool ChassePrecise(const QFont& police) {
  const QFontMetrics mesure(police);
  return mesure.horizontalAdvance(QLatin1Char('i')) == mesure.horizontalAdvance(QLatin1Char('M'));
}

// The platform's fixed-pitch font; a platform without one (offscreen) gets any monospace family,
// and where no such name is known (the offscreen platform without fontconfig, on Windows) the
// first installed family whose characters all take the same width.
QFont PoliceFixe() {
  QFont police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (ChassePrecise(police)) return police;
  police.setFamily(QStringLiteral("monospace"));
  police.setStyleHint(QFont::Monospace);
  police.setFixedPitch(true);
  if (ChassePrecise(police)) return police;
  for (const QString& famille : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(famille)) continue;
    QFont essai = police;
    essai.setFamily(famille);
    if (ChassePrecise(essai)) return essai;
  }
  return police;
}

}  // namespace

bool InstalleTraductionsQt(QCoreApplication& application) {
  // The window is French whatever the system's language: the toolkit's texts follow it.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  auto* traduction = new QTranslator(&application);
  if (!traduction->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traduction;
    return false;
  }
  return QCoreApplication::installTranslator(traduction);
}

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
      systemeFichiers_(options.systemeFichiers),
      commandes_(options.commandes),
      // Value-initialised: every control starts null until its page is built.
      c_(std::make_unique<Controles>()),
      execution_(std::make_unique<Execution>()) {
  execution_->minuterie = new QTimer(this);
  surlignage_ = new QTimer(this);
  surlignage_->setSingleShot(true);
  surlignage_->setInterval(kSurlignageMs);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quernel"));
  setWindowIcon(IconeApplication());
  setFont(PoliceFixe());
  resize(kLargeur, kHauteur);
  // Small enough for a 1024 x 768 screen with a panel and the window's frame.
  setMinimumSize(900, 600);
  move(kGauche, kHaut);

  MontreErreur = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("Quernel"), message);
  };
  Demande = [this](const QString& question, QMessageBox::StandardButtons boutons) {
    return QuestionModale(this, question, boutons);
  };
  ChoisisFichierAEnregistrer = [this](const QString& depart) {
    QFileDialog choix(this, QStringLiteral("Enregistrer la \"Liste des tâches\""), depart,
                      QStringLiteral("Fichiers de tâches (*.txt);;Tous les fichiers (*)"));
    choix.setAcceptMode(QFileDialog::AcceptSave);
    choix.setDefaultSuffix(QStringLiteral("txt"));
    if (choix.exec() != QDialog::Accepted || choix.selectedFiles().isEmpty()) return QString();
    return choix.selectedFiles().constFirst();
  };

  DemandePlanification = [this](const QString& favorite,
                                const std::optional<Planification>& actuelle) {
    return DialoguePlanification(this, favorite, actuelle);
  };

  c_->CreePages(this);
  Connecte();
  // The favourites list fills itself while the window is built, before FormCreate.
  RemplitFavoris();
  MontrePlanifications();
  FavorisSelectionnes();

  execution_->minuterie->setInterval(kIntervalleAffichageMs);
  connect(execution_->minuterie, &QTimer::timeout, this, &TForm1::Rafraichit);
  connect(surlignage_, &QTimer::timeout, this,
          [this] { c_->MemoListeDesTaches->setExtraSelections({}); });

  FormCreate();
}

TForm1::~TForm1() {
  // A run still going on uses the output list: it must end before the window goes, so it is
  // stopped between two files. Its end is never shown now, so the busy cursor is given back here.
  if (execution_->travailleur.joinable()) {
    execution_->arret = true;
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
  connect(c.ButtonArreter, &QPushButton::clicked, this, &TForm1::ButtonArreterClick);
  connect(c.ButtonPlanifier, &QPushButton::clicked, this, &TForm1::ButtonPlanifierClick);
  connect(c.ListeHistorique, &QListWidget::itemDoubleClicked, this,
          &TForm1::ListeHistoriqueDoubleClick);
  connect(c.ListeHistorique, &QListWidget::itemSelectionChanged, this, [this] {
    c_->ButtonAnnulerSuppressions->setEnabled(!c_->ListeHistorique->selectedItems().isEmpty());
  });
  connect(c.ButtonAnnulerSuppressions, &QPushButton::clicked, this,
          &TForm1::ButtonAnnulerSuppressionsClick);
  connect(c.CheckBoxCorbeille, &QCheckBox::toggled, this, &TForm1::CheckBoxCorbeilleChange);
  connect(c.FileListBoxTachesFavorites, &QListWidget::itemSelectionChanged, this,
          &TForm1::FavorisSelectionnes);
  // A line a builder added is brought into view when the task list is shown.
  connect(c.Notebook1, &QTabWidget::currentChanged, this, [this] {
    if (ligneAMontrer_ && c_->Notebook1->currentWidget() == c_->Page1) {
      ligneAMontrer_ = false;
      c_->MemoListeDesTaches->ensureCursorVisible();
    }
  });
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

  // The working folders, beside the executable or in the user's data folder when the executable's
  // folder cannot hold them; a failure shows later, when a save or a favourite needs them.
  CreeDossiersDeTravail(dossierExe_);
  dossierTaches_ = DossierTaches(dossierExe_);
  c_->DirectoryEditEnregistrerSous->RootDir = dossierTaches_;
  // The help says where they are on this computer.
  QStringList aide;
  for (const std::string& ligne : TexteMemoAide()) aide << Q(ligne);
  for (const std::string& ligne : TexteOuSontLesTaches(dossierTaches_, dossierExe_))
    aide << Q(ligne);
  c_->MemoAide->setPlainText(aide.join(QLatin1Char('\n')));

  dossierAppData_ = DossierAppDataParDefaut();  // created there when missing
  RemplitHistorique();
  {
    // Set before the change is connected to its writing: reading writes nothing.
    const QSignalBlocker silence(c_->CheckBoxCorbeille);
    c_->CheckBoxCorbeille->setChecked(LisReglageCorbeille(dossierAppData_));
  }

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

void TForm1::RemplaceLesTaches(const QString& texte) {
  QTextCursor curseur(c_->MemoListeDesTaches->document());
  curseur.beginEditBlock();
  curseur.select(QTextCursor::Document);
  curseur.insertText(texte);
  curseur.endEditBlock();
}

void TForm1::MontreLigneAjoutee(int index) {
  QPlainTextEdit* liste = c_->MemoListeDesTaches;
  const QTextBlock bloc = liste->document()->findBlockByNumber(index);
  if (!bloc.isValid()) return;
  QTextCursor curseur(bloc);
  liste->setTextCursor(curseur);
  // A pane that is not shown has no size to scroll in yet: it scrolls when its page is shown.
  liste->ensureCursorVisible();
  ligneAMontrer_ = !liste->isVisible();
  QTextEdit::ExtraSelection surligne;
  surligne.cursor = curseur;
  surligne.format.setBackground(liste->palette().color(QPalette::Highlight).lighter(160));
  surligne.format.setProperty(QTextFormat::FullWidthSelection, true);
  liste->setExtraSelections({surligne});
  surlignage_->start();
}

void TForm1::PlaceSurEcran(const QRect& ecran, const QRect& disponible) {
  // The window manager tells the frame only once the window is on the screen; until then a usual
  // title bar and border are assumed.
  QMargins cadre = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (cadre.isNull()) cadre = QMargins(4, 30, 4, 4);
  const int largeur =
      qMax(minimumWidth(), qMin(kLargeur, disponible.width() - cadre.left() - cadre.right()));
  const int hauteur =
      qMax(minimumHeight(), qMin(kHauteur, disponible.height() - cadre.top() - cadre.bottom()));
  const int largeurCadre = largeur + cadre.left() + cadre.right();
  const int hauteurCadre = hauteur + cadre.top() + cadre.bottom();
  // The usual place, moved in so that the frame's right and bottom edges stay on the screen, and
  // never above or left of the free area (the title bar stays reachable).
  const int x =
      qMax(disponible.left(),
           qMin(ecran.left() + kGauche, disponible.left() + disponible.width() - largeurCadre));
  const int y = qMax(disponible.top(), qMin(ecran.top() + kHaut,
                                            disponible.top() + disponible.height() - hauteurCadre));
  resize(largeur, hauteur);
  move(x, y);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!place_) {
    place_ = true;
    if (const QScreen* ecran = screen()) {
      PlaceSurEcran(ecran->geometry(), ecran->availableGeometry());
    }
  }
  QWidget::showEvent(event);
}

void TForm1::Verrouille(bool pendantExecution) {
  for (QWidget* page : {c_->Page5, c_->Page6, c_->Page4, c_->Page9, c_->Page8, c_->Page3}) {
    page->setEnabled(!pendantExecution);
  }
  c_->ButtonExecuteLesTaches->setEnabled(!pendantExecution);
  // The check answers on page "Fichier", which is locked during a run; the list it would check is
  // the one running.
  c_->ButtonVerifier->setEnabled(!pendantExecution);
  c_->ButtonArreter->setEnabled(pendantExecution);
  c_->MemoListeDesTaches->setReadOnly(pendantExecution);
  if (pendantExecution) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (EnCours()) {
    // A run is not broken off in the middle of a file: once stopped, the window closes at its end.
    event->ignore();
    if (execution_->fermerApres) return;
    std::string programme;
    std::chrono::steady_clock::time_point debut;
    const QString question =
        execution_->lanceur.Programme(programme, debut)
            ? Q("Les tâches sont en cours d'exécution et le programme " + programme +
                " n'est pas terminé. Arrêter l'exécution, terminer ce programme et fermer la "
                "fenêtre ?")
            : QStringLiteral(
                  "Les tâches sont en cours d'exécution. Arrêter l'exécution et fermer "
                  "la fenêtre ?");
    if (Demande(question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
    if (EnCours()) {
      execution_->fermerApres = true;
      execution_->arret = true;
      c_->ButtonArreter->setEnabled(false);
      return;
    }
    // The run ended while the question was shown: the window closes now.
  }
  if (!ListeEnregistreeOuAbandonnee()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace quernel
