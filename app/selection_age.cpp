/*
 * Builds the group box that chooses files by age, with a column of radios on the left and, on the
 * right, the days, hours and minutes fields plus a wrapped note when an update name is given. The
 * constructor sets every starting state before it connects any handler, so no handler runs while
 * the box is built. With the update radio, each radio's selection goes through ActivePour; without
 * it, only the toggling of "De tous âges" drives the fields through TousAgesChange. ChampChange
 * keeps each field's Tag as its parsed number, and Valeur reads the radios and those Tags back
 * into an Age.
 */
#include "app/selection_age.h"

#include <cstdint>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/champs.h"
#include "app/interne/creation.h"
#include "tasks/nombre.h"

namespace quernel {

TSelectionAge::TSelectionAge(const Noms& noms, QWidget* parent)
    : QGroupBox(QStringLiteral("Sélection des fichiers selon leurs âges"), parent) {
  setObjectName(QLatin1String(noms.groupe));
  // The radios get their own untitled inner box, so they form one exclusive set apart from the
  // fields.
  QGroupBox* groupeRadios = NouveauGroupe(this, noms.radios, QString());
  tousAges_ = NouveauRadio(groupeRadios, noms.tousAges, QStringLiteral("De tous âges"));
  recents_ = NouveauRadio(groupeRadios, noms.recents, QStringLiteral("Plus récents que"));
  anciens_ = NouveauRadio(groupeRadios, noms.anciens, QStringLiteral("Plus anciens que"));
  // Without a name for it, the update radio is not made and miseAJour_ keeps its null default,
  // which every later use of it tests.
  if (noms.miseAJour != nullptr) {
    miseAJour_ = NouveauRadio(groupeRadios, noms.miseAJour, QStringLiteral("Mise à jour"));
  }
  (miseAJour_ != nullptr ? miseAJour_ : tousAges_)->setChecked(true);
  auto* radios = new QVBoxLayout;
  for (QRadioButton* radio : {tousAges_, recents_, anciens_, miseAJour_}) {
    if (radio != nullptr) radios->addWidget(radio);
  }
  groupeRadios->setLayout(radios);

  jours_ = new TLabeledEdit(QLatin1String(noms.jours), QStringLiteral("jours"), this);
  heures_ = new TLabeledEdit(QLatin1String(noms.heures), QStringLiteral("heures"), this);
  minutes_ = new TLabeledEdit(QLatin1String(noms.minutes), QStringLiteral("minutes"), this);
  auto* ages = new QHBoxLayout;
  for (TLabeledEdit* champ : {jours_, heures_, minutes_}) {
    // The fields start disabled, which matches either starting radio, since neither "Mise à jour"
    // nor "De tous âges" enables a field.
    champ->setEnabled(false);
    PlaceAge(ages, champ);
  }
  ages->addStretch(1);
  auto* droite = new QVBoxLayout;
  droite->addLayout(ages);
  if (miseAJour_ != nullptr) {
    noteMiseAJour_ = NouveauLabel(
        this, noms.noteMiseAJour,
        QStringLiteral("Copie si le fichier de destination n'existe pas ou s'il est plus ancien "
                       "que le fichier source"));
    noteMiseAJour_->setWordWrap(true);
    droite->addWidget(noteMiseAJour_);
  }
  droite->addStretch(1);
  auto* groupe = new QHBoxLayout(this);
  groupe->addWidget(groupeRadios);
  groupe->addSpacing(12);
  groupe->addLayout(droite, 1);

  // The rules apply from here on: the states above are the ones they would give.
  if (miseAJour_ != nullptr) {
    const std::pair<QRadioButton*, ChoixAge> choix[] = {{tousAges_, ChoixAge::TousAges},
                                                        {recents_, ChoixAge::PlusRecents},
                                                        {anciens_, ChoixAge::PlusAnciens},
                                                        {miseAJour_, ChoixAge::MiseAJour}};
    for (const auto& [radio, c] : choix) {
      // toggled fires for the radio losing selection and for the one gaining it; only the gaining
      // one calls ActivePour, so each switch gives one call.
      connect(radio, &QRadioButton::toggled, this, [this, c = c](bool selectionne) {
        if (selectionne) ActivePour(c);
      });
    }
  } else {
    connect(tousAges_, &QRadioButton::toggled, this, &TSelectionAge::TousAgesChange);
  }
  for (TLabeledEdit* champ : {jours_, heures_, minutes_}) {
    // Each lambda holds its own field, so one handler serves all three.
    connect(champ, &QLineEdit::textChanged, this, [this, champ] { ChampChange(champ); });
  }
}

Age TSelectionAge::Valeur() const {
  Age age;
  if (tousAges_->isChecked()) {
    age.choix = ChoixAge::TousAges;
  } else if (recents_->isChecked()) {
    age.choix = ChoixAge::PlusRecents;
  } else if (anciens_->isChecked()) {
    age.choix = ChoixAge::PlusAnciens;
  } else if (miseAJour_ != nullptr && miseAJour_->isChecked()) {
    age.choix = ChoixAge::MiseAJour;
  }
  age.jours = jours_->Tag;
  age.heures = heures_->Tag;
  age.minutes = minutes_->Tag;
  return age;
}

// noteMiseAJour_ is used without a test because this is connected only when the update radio
// exists, and that is exactly when the note is made.
void TSelectionAge::ActivePour(ChoixAge choix) {
  const bool ages = choix == ChoixAge::PlusRecents || choix == ChoixAge::PlusAnciens;
  for (TLabeledEdit* champ : {jours_, heures_, minutes_}) champ->setEnabled(ages);
  noteMiseAJour_->setEnabled(choix == ChoixAge::MiseAJour);
}

void TSelectionAge::TousAgesChange(bool selectionne) {
  for (TLabeledEdit* champ : {jours_, heures_, minutes_}) champ->setEnabled(!selectionne);
}

void TSelectionAge::ChampChange(TLabeledEdit* champ) {
  std::int32_t valeur = 0;
  // For example, "12" sets Tag to 12; "12a" fails, so Tag becomes 0 and the text is cleared.
  if (LitEntier(champ->text().toStdString(), valeur)) {
    champ->Tag = valeur;
    return;
  }
  champ->Tag = 0;
  // Emptying is itself a change: the handler comes back once, finds nothing and leaves it empty.
  if (!champ->text().isEmpty()) champ->setText(QString());
}

}  // namespace quernel
