// The composite fields of the window: folder and file fields with a browse button, and the
// labelled edit that greys its caption with it and carries a whole number beside its text.
#ifndef QUERNEL_APP_CHAMPS_H_
#define QUERNEL_APP_CHAMPS_H_

#include <cstdint>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

class QToolButton;

namespace quernel {

// A one-line edit whose caption label is greyed together with it. `Tag` is a whole number kept
// beside the text (the age fields keep their value there).
class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  TLabeledEdit(const QString& nom, const QString& legende, QWidget* parent = nullptr);

  QLabel* EditLabel() const { return label_; }
  std::int32_t Tag = 0;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* label_;
};

// An edit with a browse button: the shared part of the folder field and the file field.
class TChampAvecBouton : public QWidget {
  Q_OBJECT
 public:
  TChampAvecBouton(const QString& nom, QWidget* parent);

  QString text() const;
  void setText(const QString& texte);
  QLineEdit* lineEdit() const { return edit_; }
  QToolButton* bouton() const { return bouton_; }

 protected:
  // Opens the chooser; answers the chosen path, or an empty text when it was cancelled.
  virtual QString Choisis() = 0;

 private:
  void Parcourir();

  QLineEdit* edit_;
  QToolButton* bouton_;
};

// Folder field: the chooser starts in the folder the text names when it exists, else in RootDir.
class TDirectoryEdit : public TChampAvecBouton {
  Q_OBJECT
 public:
  TDirectoryEdit(const QString& nom, QWidget* parent = nullptr);

  std::string RootDir;
  // The folder the chooser opens in.
  QString DossierDeDepart() const;

 protected:
  QString Choisis() override;
};

// File field: a file-open chooser, with an optional name filter ("*.txt").
class TFileNameEdit : public TChampAvecBouton {
  Q_OBJECT
 public:
  TFileNameEdit(const QString& nom, const QString& filtre, QWidget* parent = nullptr);

  QString FileName() const { return text(); }
  const QString& Filtre() const { return filtre_; }

 protected:
  QString Choisis() override;

 private:
  QString filtre_;
};

// A one-line status: its text is shortened in the middle to the width it gets, so that a long
// command line never widens the window; the whole text is its tooltip.
class TLigneEtat : public QLabel {
  Q_OBJECT
 public:
  explicit TLigneEtat(const QString& nom, QWidget* parent = nullptr);

  void setTexte(const QString& texte);
  const QString& Texte() const { return texte_; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Raccourcit();

  QString texte_;
};

}  // namespace quernel

#endif  // QUERNEL_APP_CHAMPS_H_
