// Task files and favourites: loading a task file, saving the task list, the favourites list and
// the run of the selected favourites.
#include <algorithm>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"
#include "runner/fichier_taches.h"
#include "textio/esd.h"

namespace quernel {

void TForm1::RemplitFavoris() {
  dossierFavoris_ = DossierFavorites(dossierExe_);
  QStringList noms;
  for (const std::string& nom : ListeDesFavoris(dossierFavoris_)) noms << Q(nom);
  // Ordered as the toolkit compares the texts it shows, not by their bytes.
  std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
    const int ordre = QString::compare(a, b, Qt::CaseInsensitive);
    return ordre != 0 ? ordre < 0 : a < b;
  });
  c_->FileListBoxTachesFavorites->addItems(noms);
  // The name stays the favourite's whatever the list shows beside it (its schedule).
  for (int i = 0; i < c_->FileListBoxTachesFavorites->count(); ++i) {
    QListWidgetItem* entree = c_->FileListBoxTachesFavorites->item(i);
    entree->setData(Qt::UserRole, entree->text());
  }
}

void TForm1::AjouteAuMoniteur(const std::string& message) {
  c_->MemoMoniteur->appendPlainText(Q(message));
}

void TForm1::FichierOuvrir() {
  const std::string nom = S(c_->EditNomDuFichierAOuvrir->FileName());
  std::vector<std::string> lignes;
  const LectureTaches lecture = LisFichierDeTaches(nom, lignes);
  // One insertion for the whole file: a long task file loads at once. A file that could not be
  // opened gives no line, and the task list stays as it was.
  if (!lignes.empty()) {
    QTextDocument* document = c_->MemoListeDesTaches->document();
    // A list that held nothing unsaved holds only what was loaded: it is not a change to save.
    const bool inchangee = !document->isModified();
    // The list runs as this file, or as the files loaded before it, when nothing else is in it.
    OrigineExecution origine;
    if (c_->MemoListeDesTaches->toPlainText().isEmpty() || !OrigineDeLaListe().fichiers.empty()) {
      origine = OrigineDeLaListe();
      origine.fichiers.push_back(CheminDeListe(nom));
    }
    std::string bloc;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      if (i > 0) bloc += '\n';
      bloc += lignes[i];
    }
    AjouteTache(bloc);
    if (inchangee) document->setModified(false);
    NoteOrigine(origine);
  }
  AjouteAuMoniteur(MessageLecture(lecture, nom));
}

void TForm1::ButtonFichierOuvrirClick() { FichierOuvrir(); }

bool TForm1::EnregistreLaListe(const std::string& chemin) {
  for (const std::string& ligne : LignesDesTaches()) Ecris1(ligne);
  if (!FermeEcrit1(chemin)) {
    AjouteAuMoniteur("Erreur à l'écriture du fichier \"" + chemin + "\".");
    return false;
  }
  AjouteAuMoniteur("Le fichier \"" + chemin + "\" a été enregistré.");
  c_->MemoListeDesTaches->document()->setModified(false);
  return true;
}

void TForm1::ButtonEnregistrerSousClick() {
  const std::string dossier =
      platform::AppendPathDelim(S(c_->DirectoryEditEnregistrerSous->text()));
  const std::string fichier = S(c_->LEditNomFichierDesTaches->text());
  (void)EnregistreLaListe(dossier + fichier + ".txt");
}

bool TForm1::ListeEnregistreeOuAbandonnee() {
  if (!c_->MemoListeDesTaches->document()->isModified()) return true;
  switch (Demande(QStringLiteral("La \"Liste des tâches\" a été modifiée depuis son dernier "
                                 "chargement ou enregistrement. Faut-il l'enregistrer avant de "
                                 "fermer la fenêtre ?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save: {
      // The chooser starts in the task folder, at the name of the group "Enregistrer sous" when
      // one is typed.
      QString depart = Q(dossierTaches_);
      const QString nom = c_->LEditNomFichierDesTaches->text();
      if (!nom.isEmpty()) depart += QLatin1Char('/') + nom + QStringLiteral(".txt");
      const QString chemin = ChoisisFichierAEnregistrer(depart);
      // Cancelled or failed: the window stays, with the list, and the status pane says why.
      if (chemin.isEmpty()) return false;
      if (EnregistreLaListe(S(chemin))) return true;
      MontrePage(QStringLiteral("Fichier"));
      return false;
    }
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void TForm1::FavorisSelectionnes() {
  c_->ButtonExecuteLaTacheFavorite->setEnabled(
      !c_->FileListBoxTachesFavorites->selectedItems().isEmpty());
  c_->ButtonPlanifier->setEnabled(c_->FileListBoxTachesFavorites->selectedItems().size() == 1);
}

void TForm1::ButtonExecuteLaTacheFavoriteClick() {
  if (EnCours() || c_->FileListBoxTachesFavorites->selectedItems().isEmpty()) return;
  QTextDocument* document = c_->MemoListeDesTaches->document();
  const bool inchangee = !document->isModified();
  const std::string favorites = platform::AppendPathDelim(dossierFavoris_);
  // The files are read first, then the list is replaced in one step of the editor's history:
  // Ctrl+Z gives the former list back.
  std::vector<std::string> lignes;
  OrigineExecution origine;
  // The displayed order decides, not the order of the clicks.
  for (int i = 0; i < c_->FileListBoxTachesFavorites->count(); ++i) {
    QListWidgetItem* entree = c_->FileListBoxTachesFavorites->item(i);
    if (!entree->isSelected()) continue;
    origine.favorites.push_back(S(entree->data(Qt::UserRole).toString()));
    const std::string nom = favorites + origine.favorites.back();
    c_->EditNomDuFichierAOuvrir->setText(Q(nom));
    AjouteAuMoniteur(MessageLecture(LisFichierDeTaches(nom, lignes), nom));
  }
  QString texte;
  for (const std::string& ligne : lignes) texte += Q(ligne) + QLatin1Char('\n');
  RemplaceLesTaches(texte);
  // Unsaved changes that were replaced stay a change to save (or to undo); otherwise the list
  // now holds only what was loaded.
  if (inchangee) document->setModified(false);
  NoteOrigine(origine);
  MontrePage(QStringLiteral("Exécute les tâches"));
  ExecuteLesTaches();
}

}  // namespace quernel
