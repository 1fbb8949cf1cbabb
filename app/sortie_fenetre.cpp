#include "app/sortie_fenetre.h"

#include <algorithm>
#include <limits>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quernel {
namespace {

constexpr std::size_t kAucune = std::numeric_limits<std::size_t>::max();

// One pane block per line: a line break inside a line (a file name may hold one) is shown as a
// line separator, which stays inside its block.
QString TexteDeLigne(const std::string& ligne) {
  QString texte = QString::fromStdString(ligne);
  texte.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  texte.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
  return texte;
}

}  // namespace

void SortieFenetre::Efface() {
  std::lock_guard<std::mutex> verrou(mutex_);
  lignes_.clear();
  efface_ = true;
  premiereChangee_ = 0;
  change_ = true;
}

void SortieFenetre::Ajoute(const std::string& ligne) {
  std::lock_guard<std::mutex> verrou(mutex_);
  if (!change_) premiereChangee_ = lignes_.size();
  lignes_.push_back(ligne);
  change_ = true;
}

int SortieFenetre::Nombre() const {
  std::lock_guard<std::mutex> verrou(mutex_);
  return static_cast<int>(lignes_.size());
}

void SortieFenetre::Remplace(int index, const std::string& ligne) {
  std::lock_guard<std::mutex> verrou(mutex_);
  if (index < 0 || static_cast<std::size_t>(index) >= lignes_.size()) return;
  const auto i = static_cast<std::size_t>(index);
  lignes_[i] = ligne;
  premiereChangee_ = change_ ? std::min(premiereChangee_, i) : i;
  change_ = true;
}

bool SortieFenetre::Transfere(QPlainTextEdit* pane) {
  bool efface;
  std::size_t debut;
  std::vector<std::string> changees;
  {
    std::lock_guard<std::mutex> verrou(mutex_);
    if (!change_) return false;
    efface = efface_;
    debut = std::min(efface ? 0 : premiereChangee_, lignes_.size());
    changees.assign(lignes_.begin() + static_cast<std::ptrdiff_t>(debut), lignes_.end());
    efface_ = false;
    change_ = false;
    premiereChangee_ = kAucune;
  }

  QScrollBar* defilement = pane->verticalScrollBar();
  const bool enBas = defilement->value() == defilement->maximum();
  if (efface) {
    pane->clear();
    affichees_ = 0;
  }
  QTextDocument* document = pane->document();
  QTextCursor curseur(document);
  curseur.beginEditBlock();
  std::size_t i = debut;
  std::size_t k = 0;
  // Lines the pane shows already are rewritten in place.
  for (; k < changees.size() && i < affichees_; ++k, ++i) {
    QTextBlock bloc = document->findBlockByNumber(static_cast<int>(i));
    curseur.setPosition(bloc.position());
    curseur.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    curseur.insertText(TexteDeLigne(changees[k]));
  }
  // The others are added in one insertion.
  if (k < changees.size()) {
    QString ajout;
    for (; k < changees.size(); ++k, ++i) {
      if (i > 0) ajout += QLatin1Char('\n');
      ajout += TexteDeLigne(changees[k]);
    }
    curseur.movePosition(QTextCursor::End);
    curseur.insertText(ajout);
    affichees_ = i;
  }
  curseur.endEditBlock();
  // Follow the end of the output, unless the user scrolled back to read.
  if (enBas) defilement->setValue(defilement->maximum());
  return true;
}

}  // namespace quernel
