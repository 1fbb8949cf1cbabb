// The builders' handlers: each "Ajoute ..." button turns its page into one task line and appends
// it; the date-time box enables its subfolder field.
#include <QCheckBox>
#include <QLabel>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "app/selection_age.h"
#include "tasks/constructeurs.h"

namespace quernel {

void TForm1::ButtonCreeNouveauDossierClick() {
  AjouteTache(LigneCreateDir(S(c_->DirectoryEditDossierPourNouveauDossier->text()),
                             S(c_->LEditDossierACreer->text())));
}

void TForm1::ButtonSupprimerDossierClick() {
  AjouteTache(LigneDeleteDirectory(S(c_->DirectoryEditDossierASupprimer->text()),
                                   c_->CheckBoxOnlyChild->isChecked()));
}

void TForm1::ButtonCopieDossierClick() {
  AjouteTache(LigneCopieDossier({
      .source = S(c_->DirectoryEditSource->text()),
      .sousDossiers = c_->CheckBoxInclureCopieSousDossiers->isChecked(),
      .filtre = S(c_->LEditCopieFiltre->text()),
      .age = c_->GroupBox2->Valeur(),
      .destination = S(c_->DirectoryEditDest->text()),
      .dossierDateHeure = c_->CheckBoxDossierDateHeure->isChecked(),
      .sousDossierDateHeure = S(c_->LEditSousDossierDansDateHeure->text()),
  }));
}

void TForm1::ButtonAjouteSupprimeDesFichiersClick() {
  AjouteTache(LigneSupprimeFichiers(S(c_->DirectoryEditFichiersASupprimer->text()),
                                    c_->CheckBoxSupprimeFichiersSousDossiers->isChecked(),
                                    S(c_->LEditFiltreFichiersASupprimer->text()),
                                    c_->GroupBoxSupprimeFichiersAges->Valeur()));
}

void TForm1::ButtonEnleveAttributReadOnlyClick() {
  AjouteTache(LigneOteAttributs(S(c_->DirectoryEditEnleveAttributReadOnly->text()),
                                c_->CheckBoxOteReadOnlyDansSousDossiers->isChecked(),
                                S(c_->LEditFiltreAttributs->text())));
}

void TForm1::ButtonCommandeExterneClick() {
  AjouteTache(LigneExec(S(c_->FileNameEditCheminProgrammeExterne->FileName()),
                        S(c_->LEditParametresDuProgrammeExt->text())));
}

void TForm1::CheckBoxDossierDateHeureChange() {
  const bool coche = c_->CheckBoxDossierDateHeure->isChecked();
  c_->LEditSousDossierDansDateHeure->setEnabled(coche);
  c_->LabelSousDossierDeDateHeure->setEnabled(coche);
}

}  // namespace quernel
