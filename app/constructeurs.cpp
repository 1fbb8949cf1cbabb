// The builders' handlers: each "Ajoute ..." button turns its page into one task line and appends
// it, shows it in the task list and names it in the status pane; the date-time box enables its
// subfolder field.
#include <QCheckBox>
#include <QLabel>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "app/selection_age.h"
#include "tasks/constructeurs.h"

namespace quernel {

// Appends the line, then treats the list's last line as the new one. With three lines before, the
// size becomes 4, so index 3 goes to MontreLigneAjoutee (counted from zero) and the status pane
// says "La ligne 4".
void TForm1::AjouteLigneConstruite(const std::string& ligne) {
  AjouteTache(ligne);
  const int index = static_cast<int>(LignesDesTaches().size()) - 1;
  MontreLigneAjoutee(index);
  AjouteAuMoniteur("La ligne " + std::to_string(index + 1) +
                   " a été ajoutée à la \"Liste des tâches\" : " + ligne);
}

// Each handler reads its page's controls at click time and passes them to the matching builder.
// Nothing is checked here, so an empty field reaches the builder as an empty string.
void TForm1::ButtonCreeNouveauDossierClick() {
  AjouteLigneConstruite(LigneCreateDir(S(c_->DirectoryEditDossierPourNouveauDossier->text()),
                                       S(c_->LEditDossierACreer->text())));
}

void TForm1::ButtonSupprimerDossierClick() {
  AjouteLigneConstruite(LigneDeleteDirectory(S(c_->DirectoryEditDossierASupprimer->text()),
                                             c_->CheckBoxOnlyChild->isChecked()));
}

void TForm1::ButtonCopieDossierClick() {
  // Designated initializers must follow the declaration order of the builder's argument type, so a
  // field added or moved there must be placed the same way here.
  AjouteLigneConstruite(LigneCopieDossier({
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
  AjouteLigneConstruite(LigneSupprimeFichiers(S(c_->DirectoryEditFichiersASupprimer->text()),
                                              c_->CheckBoxSupprimeFichiersSousDossiers->isChecked(),
                                              S(c_->LEditFiltreFichiersASupprimer->text()),
                                              c_->GroupBoxSupprimeFichiersAges->Valeur()));
}

void TForm1::ButtonEnleveAttributReadOnlyClick() {
  AjouteLigneConstruite(LigneOteAttributs(S(c_->DirectoryEditEnleveAttributReadOnly->text()),
                                          c_->CheckBoxOteReadOnlyDansSousDossiers->isChecked(),
                                          S(c_->LEditFiltreAttributs->text())));
}

void TForm1::ButtonCommandeExterneClick() {
  // The program's path comes from the file-name edit's FileName(), not from a plain text field as
  // on the other pages.
  AjouteLigneConstruite(LigneExec(S(c_->FileNameEditCheminProgrammeExterne->FileName()),
                                  S(c_->LEditParametresDuProgrammeExt->text())));
}

// The subfolder field and its caption are enabled and disabled together, following the box each
// time it changes.
void TForm1::CheckBoxDossierDateHeureChange() {
  const bool coche = c_->CheckBoxDossierDateHeure->isChecked();
  c_->LEditSousDossierDansDateHeure->setEnabled(coche);
  c_->LabelSousDossierDeDateHeure->setEnabled(coche);
}

}  // namespace quernel
