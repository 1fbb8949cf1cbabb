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
  memo->setVerticalScrollBarPolicy(defilement ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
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

QLabel* NouveauLabel(QWidget* parent, const char* nom, const QString& legende) {
  auto* label = new QLabel(legende, parent);
  label->setObjectName(QLatin1String(nom));
  return label;
}

QPushButton* NouveauBouton(QWidget* parent, const char* nom, const QString& legende) {
  auto* bouton = new QPushButton(legende, parent);
  bouton->setObjectName(QLatin1String(nom));
  return bouton;
}

QCheckBox* NouvelleCase(QWidget* parent, const char* nom, const QString& legende, bool cochee) {
  auto* boite = new QCheckBox(legende, parent);
  boite->setObjectName(QLatin1String(nom));
  boite->setChecked(cochee);
  return boite;
}

QRadioButton* NouveauRadio(QWidget* parent, const char* nom, const QString& legende) {
  auto* radio = new QRadioButton(legende, parent);
  radio->setObjectName(QLatin1String(nom));
  return radio;
}

QGroupBox* NouveauGroupe(QWidget* parent, const char* nom, const QString& titre) {
  auto* groupe = new QGroupBox(titre, parent);
  groupe->setObjectName(QLatin1String(nom));
  return groupe;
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
