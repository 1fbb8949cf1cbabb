// Making the window's controls: each with its object name, caption and the settings the pages
// share.
#ifndef QUERNEL_APP_INTERNE_CREATION_H_
#define QUERNEL_APP_INTERNE_CREATION_H_

#include <string>
#include <vector>

#include <QString>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quernel {

class TLabeledEdit;

// A text pane. Read-only panes and the about pane take the button-face background.
QPlainTextEdit* NouveauMemo(QWidget* parent, const char* nom, bool lectureSeule, bool defilement,
                            bool fondBouton, const std::vector<std::string>& lignes = {});
QLabel* NouveauLabel(QWidget* parent, const char* nom, const QString& legende);
QPushButton* NouveauBouton(QWidget* parent, const char* nom, const QString& legende);
QCheckBox* NouvelleCase(QWidget* parent, const char* nom, const QString& legende, bool cochee);
QRadioButton* NouveauRadio(QWidget* parent, const char* nom, const QString& legende);
QGroupBox* NouveauGroupe(QWidget* parent, const char* nom, const QString& titre);

// A button at its natural width, at the left of its row.
QHBoxLayout* RangeeBouton(QPushButton* bouton);

// An age field: a few digits wide, its caption to its right.
void PlaceAge(QHBoxLayout* rangee, TLabeledEdit* champ);

}  // namespace quernel

#endif  // QUERNEL_APP_INTERNE_CREATION_H_
