// The age choice of the copy and delete pages: the radio group ("De tous âges", "Plus récents
// que", "Plus anciens que" and, on the copy page only, "Mise à jour" with its note), the days,
// hours and minutes fields that keep a whole number each, and the enabling of those fields by the
// choice.
#ifndef QUERNEL_APP_SELECTION_AGE_H_
#define QUERNEL_APP_SELECTION_AGE_H_

#include <QGroupBox>

#include "tasks/constructeurs.h"

class QLabel;
class QRadioButton;

namespace quernel {

class TLabeledEdit;

class TSelectionAge : public QGroupBox {
  Q_OBJECT
 public:
  // Object names of the group and of its controls. Without `miseAJour` the group has no update
  // mode and no note.
  struct Noms {
    const char* groupe = nullptr;
    const char* radios = nullptr;
    const char* tousAges = nullptr;
    const char* recents = nullptr;
    const char* anciens = nullptr;
    const char* miseAJour = nullptr;
    const char* noteMiseAJour = nullptr;
    const char* jours = nullptr;
    const char* heures = nullptr;
    const char* minutes = nullptr;
  };

  // Opens on "Mise à jour" when the group has it, else on "De tous âges"; the fields disabled.
  TSelectionAge(const Noms& noms, QWidget* parent);

  // The selected choice, the radios tested from the first, and the values of the three fields.
  Age Valeur() const;

 private:
  // With the update mode, each radio acts when it becomes selected only, and sets the fields and
  // the note for its choice.
  void ActivePour(ChoixAge choix);
  // Without it, only "De tous âges" acts: the fields are enabled exactly while it is not selected.
  void TousAgesChange(bool selectionne);
  // A field's value is the whole number of its text; any other text empties the field.
  void ChampChange(TLabeledEdit* champ);

  QRadioButton* tousAges_;
  QRadioButton* recents_;
  QRadioButton* anciens_;
  QRadioButton* miseAJour_ = nullptr;
  TLabeledEdit* jours_;
  TLabeledEdit* heures_;
  TLabeledEdit* minutes_;
  QLabel* noteMiseAJour_ = nullptr;
};

}  // namespace quernel

#endif  // QUERNEL_APP_SELECTION_AGE_H_
