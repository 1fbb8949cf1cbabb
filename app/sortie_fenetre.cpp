#include "app/sortie_fenetre.h"

#include <algorithm>
#include <utility>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quernel {
namespace {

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
  remplacees_.clear();
  derniereRemplacee_.clear();
  efface_ = true;
  change_ = true;
}

void SortieFenetre::Ajoute(const std::string& ligne) {
  std::lock_guard<std::mutex> verrou(mutex_);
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
  derniereRemplacee_ = ligne;
  if (std::find(remplacees_.begin(), remplacees_.end(), i) == remplacees_.end()) {
    remplacees_.push_back(i);
  }
  change_ = true;
}

std::string SortieFenetre::DerniereRemplacee() const {
  std::lock_guard<std::mutex> verrou(mutex_);
  return derniereRemplacee_;
}

void SortieFenetre::NouvelleTache() {
  std::lock_guard<std::mutex> verrou(mutex_);
  derniereRemplacee_.clear();
}

bool SortieFenetre::Transfere(QPlainTextEdit* pane) {
  bool efface;
  std::size_t debut;  // first line to add
  std::vector<std::pair<std::size_t, std::string>> remplacees;
  std::vector<std::string> ajoutees;
  {
    std::lock_guard<std::mutex> verrou(mutex_);
    if (!change_) return false;
    efface = efface_;
    debut = efface ? 0 : std::min(affichees_, lignes_.size());
    for (const std::size_t i : remplacees_) {
      if (i < debut) remplacees.emplace_back(i, lignes_[i]);
    }
    ajoutees.assign(lignes_.begin() + static_cast<std::ptrdiff_t>(debut), lignes_.end());
    efface_ = false;
    change_ = false;
    remplacees_.clear();
    affichees_ = debut + ajoutees.size();
  }

  QScrollBar* defilement = pane->verticalScrollBar();
  const bool enBas = defilement->value() == defilement->maximum();
  if (efface) pane->clear();
  QTextDocument* document = pane->document();
  QTextCursor curseur(document);
  curseur.beginEditBlock();
  // Lines the pane shows already are rewritten in place.
  for (const auto& [i, ligne] : remplacees) {
    QTextBlock bloc = document->findBlockByNumber(static_cast<int>(i));
    curseur.setPosition(bloc.position());
    curseur.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    curseur.insertText(TexteDeLigne(ligne));
  }
  // The new ones are added in one insertion.
  if (!ajoutees.empty()) {
    QString ajout;
    for (std::size_t k = 0; k < ajoutees.size(); ++k) {
      if (debut + k > 0) ajout += QLatin1Char('\n');
      ajout += TexteDeLigne(ajoutees[k]);
    }
    curseur.movePosition(QTextCursor::End);
    curseur.insertText(ajout);
  }
  curseur.endEditBlock();
  // Follow the end of the output, unless the user scrolled back to read.
  if (enBas) defilement->setValue(defilement->maximum());
  return true;
}

}  // namespace quernel
