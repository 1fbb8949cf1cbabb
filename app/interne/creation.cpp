#include "app/interne/creation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "app/champs.h"

namespace quernel {

QPlainTextEdit* NouveauMemo(QWidget* parent, const char* nom, bool lectureSeule, bool defilement,
                            bool fondBouton, const std::vector<std::string>& lignes) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(nom));
  memo->setReadOnly(lectureSeule);
  // A pane without a scroll bar still gets one when its text does not fit (a small screen, a
  // large font): text cut off without a sign is worse than a bar.
  memo->setVerticalScrollBarPolicy(defilement ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  // Tab moves to the next control, as in the fields.
  memo->setTabChangesFocus(true);
  if (lectureSeule) {
    // Read-only panes still take the keyboard focus, so that their text can be read and copied.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setFocusPolicy(Qt::StrongFocus);
  }
  if (fondBouton) {
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
  }
  if (!lignes.empty()) {
    QStringList texte;
    for (const std::string& ligne : lignes) texte << QString::fromStdString(ligne);
    memo->setPlainText(texte.join(QLatin1Char('\n')));
  }
  return memo;
}

QCheckBox* NouvelleCase(QWidget* parent, const char* nom, const QString& legende, bool cochee) {
  auto* boite = Nouveau<QCheckBox>(parent, nom, legende);
  boite->setChecked(cochee);
  return boite;
}

QHBoxLayout* RangeeBouton(QPushButton* bouton) {
  auto* rangee = new QHBoxLayout;
  rangee->addWidget(bouton);
  rangee->addStretch(1);
  return rangee;
}

void PlaceAge(QHBoxLayout* rangee, TLabeledEdit* champ) {
  champ->setMaximumWidth(champ->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  champ->setAlignment(Qt::AlignRight);
  rangee->addWidget(champ);
  rangee->addWidget(champ->EditLabel());
  rangee->addSpacing(12);
}

}  // namespace quernel
