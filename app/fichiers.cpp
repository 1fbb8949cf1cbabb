// Task files and favourites: loading a task file, saving the task list, the favourites list and
// the run of the selected favourites.
#include <algorithm>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "platform/dirs.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"
#include "runner/fichier_taches.h"
#include "textio/esd.h"

namespace quernel {

void TForm1::RemplitFavoris() {
  const platform::Folder lecture = platform::Folder::Open(DossierFavorites(dossierExe_));
  std::vector<platform::DirEntry> entrees;
  // A listing that broke off shows what it read.
  if (!lecture.Read(entrees) && entrees.empty()) return;
  QStringList noms;
  for (const platform::DirEntry& entree : entrees) {
    // Hidden files (a leading dot on POSIX) and folders are not task files; a link counts by
    // what it leads to.
    if (entree.name.empty() || entree.name[0] == '.') continue;
    if (entree.type == platform::EntryType::Link ? !lecture.Stat(entree.name, true).isRegular
                                                 : entree.type != platform::EntryType::File) {
      continue;
    }
    noms << Q(entree.name);
  }
  std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
    const int ordre = QString::compare(a, b, Qt::CaseInsensitive);
    return ordre != 0 ? ordre < 0 : a < b;
  });
  c_->FileListBoxTachesFavorites->addItems(noms);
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
    std::string bloc;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      if (i > 0) bloc += '\n';
      bloc += lignes[i];
    }
    AjouteTache(bloc);
  }
  AjouteAuMoniteur(MessageLecture(lecture, nom));
}

void TForm1::ButtonFichierOuvrirClick() { FichierOuvrir(); }

void TForm1::ButtonEnregistrerSousClick() {
  const std::string dossier =
      platform::AppendPathDelim(S(c_->DirectoryEditEnregistrerSous->text()));
  const std::string fichier = S(c_->LEditNomFichierDesTaches->text());
  for (const std::string& ligne : LignesDesTaches()) Ecris1(ligne);
  if (FermeEcrit1(dossier + fichier + ".txt")) {
    AjouteAuMoniteur("Le fichier \"" + dossier + fichier + ".txt\" a été enregistré.");
  } else {
    AjouteAuMoniteur("Erreur à l'écriture du fichier \"" + dossier + fichier + ".txt\".");
  }
}

void TForm1::ButtonExecuteLaTacheFavoriteClick() {
  if (EnCours()) return;
  c_->MemoListeDesTaches->clear();
  const std::string favorites = platform::AppendPathDelim(DossierFavorites(dossierExe_));
  // The displayed order decides, not the order of the clicks.
  for (int i = 0; i < c_->FileListBoxTachesFavorites->count(); ++i) {
    QListWidgetItem* entree = c_->FileListBoxTachesFavorites->item(i);
    if (!entree->isSelected()) continue;
    c_->EditNomDuFichierAOuvrir->setText(Q(favorites + S(entree->text())));
    FichierOuvrir();
  }
  MontrePage(QStringLiteral("Exécute les tâches"));
  ExecuteLesTaches();
}

}  // namespace quernel
