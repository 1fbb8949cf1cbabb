// What the window shows and does around unattended runs: the history of runs with their reports,
// the schedule of each favourite and its dialog "Planifier…", and what the task list came from
// (the lists a run locks and the history names).
#include <algorithm>
#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTime>
#include <QTimeEdit>

#include "app/champs.h"
#include "app/interne/fenetre.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "runner/annulation.h"
#include "runner/historique.h"
#include "runner/planification_locale.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

// Day names in the order of the day combo. Combo index i is stored as jour i + 1, so 1 is lundi
// and 7 dimanche, and a saved jour is shown again at index jour - 1.
constexpr const char* kJours[] = {"lundi",    "mardi",  "mercredi", "jeudi",
                                  "vendredi", "samedi", "dimanche"};

// "14/03/2025 02:30:05", local time.
std::string DateCourte(std::int64_t secondes) {
  const platform::LocalDateTime t = platform::ToLocal(secondes);
  // The 32-byte buffer holds the 19 characters of the format plus its terminator; snprintf cuts
  // anything longer rather than writing past it.
  char texte[32];
  // Dates of the history come from its own clock: a date cut short would only show less.
  (void)std::snprintf(texte, sizeof texte, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year,
                      t.hour, t.minute, t.second);
  return texte;
}

// The favourites, then the task files by their names, as the history's names say them.
std::string CeQuiATourne(const EnregistrementExecution& e) {
  // Favourites are joined by ", " as they are, then only the name part of each task file.
  // Favourites {Sauvegarde} and files {/x/a.txt} give "Sauvegarde, a.txt"; a run with neither is
  // named after the task list.
  std::string texte;
  for (const std::string& f : e.favorites) texte += (texte.empty() ? "" : ", ") + f;
  for (const std::string& f : e.fichiers) {
    texte += (texte.empty() ? "" : ", ") + std::string(platform::NamePart(f));
  }
  return texte.empty() ? "Liste des tâches" : texte;
}

// The settings file lives in the data folder, and the slash in the key puts the choice in the INI
// section "execution".
constexpr const char* kFichierReglages = "Réglages.ini";
constexpr const char* kCleCorbeille = "execution/corbeille";

}  // namespace

// A missing file or key reads as false, so the trash stays off until the box has once been checked
// and written.
bool LisReglageCorbeille(const std::string& dossierAppData) {
  const QSettings reglages(Q(platform::JoinPath(dossierAppData, kFichierReglages)),
                           QSettings::IniFormat);
  return reglages.value(QString::fromUtf8(kCleCorbeille), false).toBool();
}

bool EcritReglageCorbeille(const std::string& dossierAppData, bool corbeille) {
  QSettings reglages(Q(platform::JoinPath(dossierAppData, kFichierReglages)), QSettings::IniFormat);
  reglages.setValue(QString::fromUtf8(kCleCorbeille), corbeille);
  // sync() writes at once, so status() can report a failed write to the caller instead of the
  // failure being lost at destruction.
  reglages.sync();
  return reglages.status() == QSettings::NoError;
}

ChoixPlanification DialoguePlanification(QWidget* parent, const QString& favorite,
                                         const std::optional<Planification>& actuelle) {
  QDialog dialogue(parent);
  dialogue.setObjectName(QStringLiteral("DialoguePlanification"));
  dialogue.setWindowTitle(QStringLiteral("Planifier « %1 »").arg(favorite));
  auto* frequence = new QComboBox(&dialogue);
  // The three entries must stay in the order of Frequence: the chosen index is cast to it below,
  // and a saved frequence is cast back to an index above.
  frequence->addItems({QStringLiteral("Chaque jour"), QStringLiteral("Chaque semaine"),
                       QStringLiteral("À l'ouverture de session")});
  auto* jour = new QComboBox(&dialogue);
  for (const char* j : kJours) jour->addItem(QString::fromUtf8(j));
  auto* heure = new QTimeEdit(QTime(2, 0), &dialogue);
  heure->setDisplayFormat(QStringLiteral("HH:mm"));
  if (actuelle) {
    frequence->setCurrentIndex(static_cast<int>(actuelle->frequence));
    jour->setCurrentIndex(actuelle->jour - 1);
    heure->setTime(QTime(actuelle->heure, actuelle->minute));
  }
  // The day is usable only for the weekly entry (index 1), and the hour for every entry but the
  // session one (index 2). It runs once here so the opening state matches, then on each change.
  const auto active = [&] {
    jour->setEnabled(frequence->currentIndex() == 1);
    heure->setEnabled(frequence->currentIndex() != 2);
  };
  active();
  QObject::connect(frequence, &QComboBox::currentIndexChanged, &dialogue, active);

  auto* boutons = new QDialogButtonBox(&dialogue);
  boutons->addButton(QStringLiteral("Planifier"), QDialogButtonBox::AcceptRole);
  QPushButton* retirer = nullptr;
  if (actuelle) {
    retirer = boutons->addButton(QStringLiteral("Retirer la planification"),
                                 QDialogButtonBox::DestructiveRole);
  }
  boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  ChoixPlanification choix;
  QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
  QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
  // A DestructiveRole button emits neither accepted nor rejected, so its own click sets the action
  // to Retirer and closes the dialog as accepted.
  if (retirer != nullptr) {
    QObject::connect(retirer, &QPushButton::clicked, &dialogue, [&] {
      choix.action = ChoixPlanification::Action::Retirer;
      dialogue.accept();
    });
  }
  auto* forme = new QFormLayout(&dialogue);
  forme->addRow(QStringLiteral("Exécuter"), frequence);
  forme->addRow(QStringLiteral("Jour"), jour);
  forme->addRow(QStringLiteral("Heure"), heure);
  forme->addRow(boutons);
  // Annuler, Escape or the close button return a default-built choice, with no schedule read.
  if (dialogue.exec() != QDialog::Accepted) return {};
  if (choix.action == ChoixPlanification::Action::Retirer) return choix;
  choix.action = ChoixPlanification::Action::Planifier;
  // Day, hour and minute are read even when disabled, so a daily schedule still carries a day and
  // a session schedule an hour.
  choix.planification.frequence = static_cast<Frequence>(frequence->currentIndex());
  choix.planification.jour = jour->currentIndex() + 1;
  choix.planification.heure = heure->time().hour();
  choix.planification.minute = heure->time().minute();
  return choix;
}

OrigineExecution TForm1::OrigineDeLaListe() const {
  // The noted origin holds only while the editor's text is exactly what NoteOrigine saw. After any
  // edit, the list runs with an empty origin that names no file or favourite.
  if (c_->MemoListeDesTaches->toPlainText() != texteOrigine_) return {};
  return origine_;
}

void TForm1::NoteOrigine(const OrigineExecution& origine) {
  origine_ = origine;
  // The text is taken from the editor as it stands, so callers must note the origin once the
  // editor holds the loaded lines.
  texteOrigine_ = c_->MemoListeDesTaches->toPlainText();
}

// Rebuilt from the history each time. Each entry keeps the run's name under Qt::UserRole, which
// the double click and the undo of deletions use to find it whatever the shown text says.
void TForm1::RemplitHistorique() {
  QListWidget* liste = c_->ListeHistorique;
  liste->clear();
  for (const EntreeHistorique& h : LisHistorique(dossierAppData_)) {
    const EnregistrementExecution& e = h.enregistrement;
    auto* entree = new QListWidgetItem(
        Q(DateCourte(e.debut) + "   " + CeQuiATourne(e) + " — " + TexteIssue(IssueDe(e))), liste);
    entree->setData(Qt::UserRole, Q(h.nom));
  }
}

void TForm1::ListeHistoriqueDoubleClick(QListWidgetItem* entree) {
  // The output pane belongs to the run while one goes on.
  if (entree == nullptr || EnCours()) return;
  const std::string nom = S(entree->data(Qt::UserRole).toString());
  const std::optional<std::string> rapport = LisRapportHistorique(dossierAppData_, nom);
  if (!rapport) {
    AjouteAuMoniteur("Le rapport de l'exécution " + Guillemets(nom) +
                     " n'a pas pu être lu dans l'historique.");
    return;
  }
  // The report's lines end with CR LF; the pane takes one line per line.
  QString texte = QString::fromUtf8(rapport->data(), static_cast<qsizetype>(rapport->size()));
  texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  c_->MemoSortie->setPlainText(texte);
  c_->LabelEtatExecution->setTexte(QStringLiteral("Rapport de l'exécution : ") + entree->text());
}

void TForm1::ButtonAnnulerSuppressionsClick() {
  // The output pane belongs to the run while one goes on, and a run may be deleting these files.
  const QList<QListWidgetItem*> choisies = c_->ListeHistorique->selectedItems();
  if (choisies.size() != 1 || EnCours()) return;
  const std::string nom = S(choisies.front()->data(Qt::UserRole).toString());
  // The history is read again and the entry is looked up by name, because it may have left the
  // history since the list was filled; in that case the list is refreshed instead.
  const std::vector<EntreeHistorique> historique = LisHistorique(dossierAppData_);
  const auto entree = std::find_if(historique.begin(), historique.end(),
                                   [&nom](const EntreeHistorique& h) { return h.nom == nom; });
  if (entree == historique.end()) {
    AjouteAuMoniteur("L'exécution " + Guillemets(nom) + " n'est plus dans l'historique.");
    RemplitHistorique();
    return;
  }
  const ResultatAnnulation r = AnnuleSuppressions(entree->enregistrement);
  QStringList lignes(QStringLiteral("Exécution %1 :").arg(Q(Guillemets(nom))));
  for (const std::string& ligne : r.lignes) lignes << Q(ligne);
  c_->MemoSortie->setPlainText(lignes.join(QLatin1Char('\n')));
  // Zero and one take the singular. For example, remis 3 and refuses 1 give "3 fichiers remis en
  // place, 1 fichier n'a pas été remis en place."
  std::string etat = std::to_string(r.remis) +
                     (r.remis > 1 ? " fichiers remis en place" : " fichier remis en place");
  if (r.refuses > 0) {
    etat += ", " + std::to_string(r.refuses) +
            (r.refuses > 1 ? " fichiers n'ont pas été remis en place"
                           : " fichier n'a pas été remis en place");
  }
  c_->LabelEtatExecution->setTexte(Q(etat + "."));
}

void TForm1::CheckBoxCorbeilleChange() {
  // Written at each toggle. On failure the box keeps its state for this session, and only the
  // status pane says the choice will not last.
  if (!EcritReglageCorbeille(dossierAppData_, c_->CheckBoxCorbeille->isChecked())) {
    AjouteAuMoniteur(
        "Le choix de la corbeille n'a pas pu être gardé pour les prochaines "
        "sessions (" +
        platform::JoinPath(dossierAppData_, kFichierReglages) + ").");
  }
}

void TForm1::MontrePlanifications() {
  const std::vector<FavoritePlanifiee> planifiees =
      ListePlanifications(EnvironnementPlanificationLocale(commandes_));
  QListWidget* liste = c_->FileListBoxTachesFavorites;
  // Each entry's text is rebuilt from the name under Qt::UserRole, so repeated calls never pile up
  // suffixes. Every schedule whose favourite matches is appended after three spaces.
  for (int i = 0; i < liste->count(); ++i) {
    QListWidgetItem* entree = liste->item(i);
    const std::string nom = S(entree->data(Qt::UserRole).toString());
    std::string texte = nom;
    for (const FavoritePlanifiee& p : planifiees) {
      if (p.favorite == nom) texte += "   (" + TextePlanification(p.planification) + ")";
    }
    entree->setText(Q(texte));
  }
}

void TForm1::ButtonPlanifierClick() {
  const QList<QListWidgetItem*> choisies = c_->FileListBoxTachesFavorites->selectedItems();
  if (choisies.size() != 1) return;
  const std::string nom = S(choisies.front()->data(Qt::UserRole).toString());
  const EnvironnementPlanification env = EnvironnementPlanificationLocale(commandes_);
  std::optional<Planification> actuelle;
  // If several schedules name the favourite, the last one listed is the one the dialog shows.
  for (const FavoritePlanifiee& p : ListePlanifications(env)) {
    if (p.favorite == nom) actuelle = p.planification;
  }
  const ChoixPlanification choix = DemandePlanification(Q(nom), actuelle);
  ResultatPlanification r;
  switch (choix.action) {
    case ChoixPlanification::Action::Annuler:
      return;
    case ChoixPlanification::Action::Planifier:
      r = Planifie(nom, choix.planification, env);
      break;
    case ChoixPlanification::Action::Retirer:
      r = RetirePlanification(nom, env);
      break;
  }
  for (const std::string& m : r.messages) AjouteAuMoniteur(m);
  // The step left to the user, if any, comes last, indented under the messages. The list then
  // shows the schedules as they now stand.
  if (!r.aFaire.empty()) AjouteAuMoniteur("  " + r.aFaire);
  MontrePlanifications();
}

}  // namespace quernel
