// Making the window's controls: each with its object name, caption and the settings the pages
// share.
#ifndef QUERNEL_APP_INTERNE_CREATION_H_
#define QUERNEL_APP_INTERNE_CREATION_H_

#include <string>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

class QHBoxLayout;
class QPlainTextEdit;
class QWidget;

namespace quernel {

class TLabeledEdit;

// A text pane. Read-only panes and the about pane take the button-face background. Without
// `defilement` the scroll bar shows only when the text does not fit.
QPlainTextEdit* NouveauMemo(QWidget* parent, const char* nom, bool lectureSeule, bool defilement,
                            bool fondBouton, const std::vector<std::string>& lignes = {});
// A captioned control of kind T (label, button, check box, radio button, group box) named `nom`.
template <typename T>
T* Nouveau(QWidget* parent, const char* nom, const QString& legende) {
  auto* controle = new T(legende, parent);
  controle->setObjectName(QLatin1String(nom));
  return controle;
}
inline QLabel* NouveauLabel(QWidget* parent, const char* nom, const QString& legende) {
  return Nouveau<QLabel>(parent, nom, legende);
}
inline QPushButton* NouveauBouton(QWidget* parent, const char* nom, const QString& legende) {
  return Nouveau<QPushButton>(parent, nom, legende);
}
inline QRadioButton* NouveauRadio(QWidget* parent, const char* nom, const QString& legende) {
  return Nouveau<QRadioButton>(parent, nom, legende);
}
inline QGroupBox* NouveauGroupe(QWidget* parent, const char* nom, const QString& titre) {
  return Nouveau<QGroupBox>(parent, nom, titre);
}
QCheckBox* NouvelleCase(QWidget* parent, const char* nom, const QString& legende, bool cochee);

// A button at its natural width, at the left of its row.
QHBoxLayout* RangeeBouton(QPushButton* bouton);

// An age field: a few digits wide, its caption to its right.
void PlaceAge(QHBoxLayout* rangee, TLabeledEdit* champ);

}  // namespace quernel

#endif  // QUERNEL_APP_INTERNE_CREATION_H_
