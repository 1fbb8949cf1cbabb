/*
 * Provides the window's composite input widgets. TLabeledEdit is a line edit whose caption label
 * is enabled and disabled along with it. TChampAvecBouton pairs an edit with a browse button; the
 * button calls the subclass's Choisis and writes back any non-empty path. TDirectoryEdit and
 * TFileNameEdit each pick where their chooser starts. TLigneEtat keeps its full text apart from
 * the shown text, so every resize can shorten it again from the full text.
 */
#include "app/champs.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>

#include "runner/dossiers_travail.h"

namespace quernel {

TLabeledEdit::TLabeledEdit(const QString& nom, const QString& legende, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(legende, parent)) {
  setObjectName(nom);
  label_->setObjectName(nom + QStringLiteral("Label"));
  label_->setBuddy(this);
}

void TLabeledEdit::changeEvent(QEvent* event) {
  // The caption belongs to the edit: it follows the edit's enabled state.
  if (event->type() == QEvent::EnabledChange) label_->setEnabled(isEnabled());
  QLineEdit::changeEvent(event);
}

TChampAvecBouton::TChampAvecBouton(const QString& nom, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), bouton_(new QToolButton(this)) {
  setObjectName(nom);
  edit_->setObjectName(nom + QStringLiteral("Edit"));
  bouton_->setObjectName(nom + QStringLiteral("Bouton"));
  bouton_->setText(QStringLiteral("…"));
  bouton_->setToolTip(QStringLiteral("Parcourir"));
  auto* ligne = new QHBoxLayout(this);
  ligne->setContentsMargins(0, 0, 0, 0);
  ligne->setSpacing(2);
  ligne->addWidget(edit_, 1);
  ligne->addWidget(bouton_);
  // Focus lands in the edit; the button stays reachable with Tab.
  setFocusProxy(edit_);
  connect(bouton_, &QToolButton::clicked, this, &TChampAvecBouton::Parcourir);
}

QString TChampAvecBouton::text() const { return edit_->text(); }

void TChampAvecBouton::setText(const QString& texte) { edit_->setText(texte); }

void TChampAvecBouton::Parcourir() {
  const QString choisi = Choisis();
  // A cancelled chooser answers empty text, so the current entry stays as it is.
  if (!choisi.isEmpty()) edit_->setText(choisi);
}

TDirectoryEdit::TDirectoryEdit(const QString& nom, QWidget* parent)
    : TChampAvecBouton(nom, parent) {}

QString TDirectoryEdit::DossierDeDepart() const {
  return QString::fromStdString(DossierDeDepartDuChoix(text().toStdString(), RootDir));
}

QString TDirectoryEdit::Choisis() {
  return QFileDialog::getExistingDirectory(this, QString(), DossierDeDepart());
}

TFileNameEdit::TFileNameEdit(const QString& nom, const QString& filtre, QWidget* parent)
    : TChampAvecBouton(nom, parent), filtre_(filtre) {}

QString TFileNameEdit::Choisis() {
  // Start beside the file already named, when there is one.
  QString depart;
  // With "/data/a.txt" typed, the chooser opens in "/data"; with no text, the start is left empty
  // and the dialog chooses its default.
  if (!text().isEmpty()) depart = QFileInfo(text()).absolutePath();
  return QFileDialog::getOpenFileName(this, QString(), depart, filtre_);
}

TLigneEtat::TLigneEtat(const QString& nom, QWidget* parent) : QLabel(parent) {
  setObjectName(nom);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // One line high even while empty.
  setMinimumHeight(fontMetrics().lineSpacing() + 4);
}

void TLigneEtat::setTexte(const QString& texte) {
  // An unchanged text skips resetting the tooltip and shortening it again.
  if (texte == texte_) return;
  texte_ = texte;
  setToolTip(texte);
  Raccourcit();
}

// A width of 0 lets the layout shrink the label freely; only the height is kept.
QSize TLigneEtat::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TLigneEtat::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Raccourcit();
}

void TLigneEtat::Raccourcit() {
  // qMax keeps the width from going negative before the label has a real size.
  setText(fontMetrics().elidedText(texte_, Qt::ElideMiddle, qMax(0, contentsRect().width())));
}

}  // namespace quernel
