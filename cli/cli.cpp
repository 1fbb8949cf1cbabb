#include "cli/cli.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cli/interne/annulation.h"
#include "cli/interne/options.h"
#include "cli/interne/surveillance.h"

#include "platform/interrupt.h"
#include "platform/paths.h"
#include "runner/consigne.h"
#include "runner/dossiers_travail.h"
#include "runner/execution.h"
#include "runner/fichier_taches.h"
#include "runner/verification.h"
#include "runner/verrous.h"
#include "tasks/messages.h"
#include "tasks/sortie.h"
#include "textio/esd.h"

namespace quernel::cli {

namespace {

// The output list of a run printed to a stream: the lines of a task are printed once that task is
// done. On a terminal, each show-now puts the line changed last (the running count of a copy or a
// deletion, even below an error line) on the current terminal line, overwritten in place until
// the task is done.
class SortieFlux : public ListeSortie {
 public:
  SortieFlux(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  void Efface() override {
    lignes_.clear();
    imprimees_ = 0;
    changee_ = 0;
  }
  void Ajoute(const std::string& ligne) override {
    changee_ = lignes_.size();
    lignes_.push_back(ligne);
  }
  int Nombre() const override { return static_cast<int>(lignes_.size()); }
  void Remplace(int index, const std::string& ligne) override {
    if (index >= 0 && static_cast<std::size_t>(index) < lignes_.size()) {
      lignes_[index] = ligne;
      changee_ = static_cast<std::size_t>(index);
    }
  }
  void MontreMaintenant() override {
    if (!terminal_ || changee_ < imprimees_ || changee_ >= lignes_.size()) return;
    std::string derniere = lignes_[changee_];
    if (total_ > 0) {
      derniere += " (" + std::to_string(fait_) + " / " + std::to_string(total_) + ")";
    }
    // A line wider than the terminal would wrap and could not be overwritten.
    if (derniere.size() > kLargeurProvisoire) return;
    EffaceProvisoire();
    out_ << derniere;
    out_.flush();
    provisoire_ = true;
  }

  // The copy's files handled out of those listed, shown beside its counter, on a terminal only:
  // at most every tenth of a second, and always the last, so the terminal keeps pace.
  void Avancement(std::int64_t fait, std::int64_t total) override {
    if (!terminal_ || total <= 0) return;
    fait_ = std::max(fait_, fait);
    total_ = total;
    const auto maintenant = std::chrono::steady_clock::now();
    if (fait_ < total_ && maintenant - montre_ < std::chrono::milliseconds(100)) return;
    montre_ = maintenant;
    MontreMaintenant();
  }

  // Prints every line not printed yet.
  void Imprime() {
    fait_ = 0;
    total_ = 0;
    EffaceProvisoire();
    for (; imprimees_ < lignes_.size(); ++imprimees_) out_ << lignes_[imprimees_] << '\n';
    out_.flush();
  }

 private:
  static constexpr std::size_t kLargeurProvisoire = 70;

  void EffaceProvisoire() {
    if (provisoire_) out_ << "\r\x1b[K";
    provisoire_ = false;
  }

  std::ostream& out_;
  const bool terminal_;
  std::vector<std::string> lignes_;
  std::size_t imprimees_ = 0;
  std::size_t changee_ = 0;  // the line added or replaced last
  bool provisoire_ = false;
  std::int64_t fait_ = 0;
  std::int64_t total_ = 0;  // 0 when no step tells how far it is
  std::chrono::steady_clock::time_point montre_;
};

// Appends the lines of the task file `nom` to `taches`, as loading a favourite does.
bool ChargeFichier(const std::string& nom, std::vector<std::string>& taches, std::ostream& err) {
  const LectureTaches lecture = LisFichierDeTaches(nom, taches);
  if (lecture == LectureTaches::Lue) return true;
  err << MessageLecture(lecture, nom) << '\n';
  return false;
}

int ErreurUsage(std::ostream& err, const std::string& message) {
  err << "Erreur: " << message << " (voir quernel-cli --help).\n";
  return kErreur;
}

// Why the run left no report, or one that may not be on the disk.
std::string MessageRapport(const ResultatExecution& r) {
  const std::string rapport = "Erreur: le rapport " + Guillemets(r.cheminRapport);
  switch (r.ecritureRapport.status) {
    case platform::WriteStatus::kLinkRefused:
      return rapport + " n'a pas été écrit : le lien " + Guillemets(r.ecritureRapport.link) +
             " appartient à un autre utilisateur, dans un dossier où tout le monde peut écrire "
             "(comme /tmp) ; par sécurité, il n'est pas suivi.";
    case platform::WriteStatus::kNotSynced:
      return rapport +
             " a été écrit, mais le système n'a pas confirmé qu'il est enregistré sur le disque.";
    default:
      return rapport + " n'a pas pu être écrit.";
  }
}

// The operands of a command line: its task files, in the order given.
std::vector<std::string> Operandes(const LigneAnalysee& ligne) {
  std::vector<std::string> fichiers;
  for (const Element& e : ligne.elements) {
    if (e.option == nullptr) fichiers.push_back(e.valeurs.front());
  }
  return fichiers;
}

// `check FILE...`: the problems of each task file, its lines numbered from 1, and nothing run. A
// file that cannot be read does not stop the others from being checked.
int Verifie(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool,
            platform::FileSystem*) {
  const std::vector<std::string> fichiers = Operandes(ligne);
  if (fichiers.empty()) return ErreurUsage(err, "aucun fichier de tâches");

  bool illisible = false;
  bool problemes = false;
  for (const std::string& f : fichiers) {
    std::vector<std::string> lignes;
    if (!ChargeFichier(f, lignes, err)) {
      illisible = true;
      continue;
    }
    for (const Probleme& p : VerifieTaches(lignes)) {
      out << LigneProbleme(f, p) << '\n';
      problemes = true;
    }
  }
  out.flush();
  if (illisible) return kErreur;
  return problemes ? kProblemesTrouves : kSucces;
}

}  // namespace

bool PourLaLigneDeCommande(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& a = args[0];
  return a.empty() || a[0] != '-' || EstOptionAide(a);
}

namespace {

// The stop, as each system names its signals.
std::string TexteArret() {
#ifdef _WIN32
  return "  Ctrl+C, Ctrl+Break ou la fermeture de la console arrête l'exécution entre deux\n"
         "  fichiers, avec son rapport et le code 2. Un programme lancé par une tâche Exec et\n"
         "  tous ceux qu'il a lancés sont priés de s'arrêter (Ctrl+Break, fermeture de leurs\n"
         "  fenêtres), puis arrêtés au bout de 5 secondes ; la console fermée, ils sont arrêtés\n"
         "  avant que le système ne ferme quernel-cli. Un second Ctrl+C arrête aussitôt le tout.\n";
#else
  return "  SIGINT (Ctrl+C), SIGTERM ou SIGHUP (terminal fermé) arrête l'exécution entre deux\n"
         "  fichiers, avec son rapport et le code 2. Un programme lancé par une tâche Exec et\n"
         "  tous ceux qu'il a lancés sont priés de s'arrêter (SIGTERM), puis arrêtés au bout de\n"
         "  5 secondes (SIGKILL). Un second SIGINT ou SIGTERM arrête aussitôt le tout.\n";
#endif
}

// The user's data folder, named as each system names it: on Windows the local application data,
// which the window and the installer name too.
#ifdef _WIN32
constexpr const char* kDossierRapport = "(%LOCALAPPDATA%\\quernel\\)";
constexpr const char* kDossierTaches = "(%LOCALAPPDATA%\\quernel\\Tâches)";
#else
constexpr const char* kDossierRapport =
    "($XDG_DATA_HOME/quernel/, ou ~/.local/share/quernel/ si la variable n'est pas\n"
    "  définie)";
constexpr const char* kDossierTaches =
    "($XDG_DATA_HOME/quernel/Tâches, ou ~/.local/share/quernel/Tâches)";
#endif

// Why a report may not be written. On POSIX a link of another user in a folder where everyone
// writes (/tmp) is not followed; Windows has no such folder shared by all users.
std::string TexteRapportNonEcrit() {
#ifdef _WIN32
  return "  3   les tâches ont été exécutées, mais le rapport n'a pas pu être écrit (dossier\n"
         "      absent, disque plein, fichier en lecture seule...).\n";
#else
  return "  3   les tâches ont été exécutées, mais le rapport n'a pas pu être écrit (dossier\n"
         "      absent, disque plein, lien d'un autre utilisateur dans un dossier où tout le\n"
         "      monde peut écrire, comme /tmp, qui n'est pas suivi...).\n";
#endif
}

}  // namespace

std::string TexteAide() {
  return "Quernel exécute des listes de tâches de rangement de fichiers.\n"
         "\n"
         "Usage :\n"
         "  quernel-cli run [--report FICHIER] [--dry-run] [--favorite NOM] FICHIER_DE_TÂCHES...\n"
         "  quernel-cli check FICHIER_DE_TÂCHES...\n"
         "  quernel-cli undo [--run EXÉCUTION]\n"
         "  quernel-cli status [--within JOURS] [--favorite NOM]... [FICHIER_DE_TÂCHES]...\n"
         "  quernel-cli schedule --favorite NOM (--daily HH:MM | --weekly JOUR HH:MM | --logon)\n"
         "  quernel-cli schedule --list\n"
         "  quernel-cli schedule --remove NOM\n"
         "  quernel-cli --help   (ou quernel-cli aide)\n"
         "\n"
         "quernel-cli run charge les fichiers de tâches dans l'ordre donné, met leurs lignes bout "
         "à\n"
         "bout en une seule \"Liste des tâches\" et l'exécute de la première ligne à la dernière.\n"
         "Chaque ligne est une tâche : CreateDirUTF8|, DeleteDirectory|, CopieDossier|,\n"
         "SupprimeFichiers|, OteAttributs| ou Exec| suivi de ses champs séparés par \"|\".\n"
         "Une ligne qui ne commence pas par l'un de ces mots-clés (par convention, un signe\n"
         "moins) est inactive : elle est numérotée mais pas exécutée.\n"
         "Les messages de chaque tâche s'affichent sur la sortie standard dès qu'elle est\n"
         "terminée ; les erreurs d'utilisation et de lecture s'affichent sur la sortie d'erreur.\n"
         "Si un fichier de tâches ne peut pas être lu, aucune tâche n'est exécutée.\n"
         "\n"
         "quernel-cli check vérifie chaque fichier de tâches sans rien exécuter ni modifier.\n"
         "Il signale les lignes qui ne feraient rien, feraient autre chose que ce qu'elles\n"
         "semblent dire ou arrêteraient l'exécution : mot-clé mal écrit (ligne inactive),\n"
         "nombre de champs, option ou âge mal écrit, filtre invalide, dossier ou programme\n"
         "vide, relatif ou absent, suppression de la racine ou du dossier personnel, copie\n"
         "dans son propre dossier source. Chaque problème s'affiche sur une ligne de la sortie\n"
         "standard, sous la forme FICHIER:LIGNE: message, les lignes étant numérotées à\n"
         "partir de 1 dans chaque fichier. Codes de sortie : 0 aucun problème, 1 au moins un\n"
         "problème, 2 fichier de tâches illisible (les autres sont vérifiés quand même) ou\n"
         "erreur d'utilisation.\n"
         "\n"
         "quernel-cli status dit, pour chaque liste de tâches (tâche favorite ou fichier de\n"
         "tâches), sa dernière exécution (date et issue) et sa dernière réussite, d'après\n"
         "l'historique ; sans nom, pour chaque liste de l'historique. Codes de sortie : 0 la\n"
         "dernière exécution de chaque liste a réussi (avec --within JOURS : et a eu lieu il y a\n"
         "moins de JOURS jours), 1 sinon, 2 erreur d'utilisation. De quoi alerter quand une\n"
         "exécution planifiée ne réussit plus.\n"
         "\n"
         "quernel-cli schedule fait exécuter une tâche favorite par le planificateur du système\n"
         "(quernel-cli run --favorite NOM) chaque jour, chaque semaine (JOUR : lundi à\n"
         "dimanche) ou à l'ouverture de session ; une exécution manquée, la machine éteinte, a\n"
         "lieu une fois au démarrage suivant. --list donne les tâches favorites planifiées,\n"
         "--remove NOM retire une planification. Codes de sortie : 0 fait, 1 refusé par le\n"
         "système, 2 erreur d'utilisation ou tâche favorite absente.\n"
         "\n"
         "Historique :\n"
         "  Chaque exécution (sauf --dry-run) laisse aussi, dans le dossier \"Historique\" à\n"
         "  côté de \"Dernière exécution.txt\", une copie de son rapport et son\n"
         "  enregistrement (même nom, \".json\"), même avec --report ; les 100 dernières sont\n"
         "  gardées. Une liste en cours d'exécution n'est pas exécutée une seconde fois en même\n"
         "  temps : la seconde exécution est refusée aussitôt (code 4).\n"
         "\n"
         "Options :\n"
         "  --report FICHIER   écrit le rapport de l'exécution dans FICHIER.\n"
         "  --dry-run          simulation : liste et choisit les fichiers comme l'exécution,\n"
         "                     affiche les lignes qu'elle écrirait, mais ne change rien (aucun\n"
         "                     fichier, dossier ni attribut, aucun programme lancé) ; le rapport\n"
         "                     n'est écrit que si --report est donné, sinon ses lignes suivent.\n"
         "  --favorite NOM     un fichier de tâches de plus, ou à la place : la tâche favorite\n"
         "                     NOM, prise à son rang dans le dossier \"Tâches" +
         std::string(1, platform::kPathDelim) +
         "favorites\" de la\n"
         "                     fenêtre (voir plus bas).\n"
         "  --trash            met les fichiers supprimés (SupprimeFichiers, DeleteDirectory) à\n"
         "                     la corbeille au lieu de les effacer ; une ligne de plus par\n"
         "                     tâche dit combien et où. quernel-cli undo les remet en place.\n"
         "  -h, --help         affiche cette aide.\n"
         "  --                 les arguments suivants sont tous des fichiers de tâches.\n"
         "\n"
         "quernel-cli undo remet en place les fichiers que la dernière exécution (ou\n"
         "l'exécution EXÉCUTION de l'historique, --run) a mis à la corbeille : à leur chemin\n"
         "d'origine, avec leurs dates, les dossiers manquants recréés. Un fichier dont le\n"
         "chemin est de nouveau occupé reste dans la corbeille. Codes de sortie : 0 tout est\n"
         "remis en place, 1 un fichier au moins ne l'a pas été, 2 exécution introuvable.\n"
         "\n"
         "Fichier de rapport :\n"
         "  Le rapport donne, ligne par ligne, chaque tâche et chaque action accomplie, avec\n"
         "  \"ERREUR \" devant une action qui a échoué. Sans --report, il est écrit dans\n"
         "  \"Dernière exécution.txt\" du dossier de données de l'utilisateur\n"
         "  " +
         kDossierRapport +
         ". Il est remplacé à chaque exécution et ne garde que la dernière.\n"
         "\n"
         "Tâches favorites :\n"
         "  Le dossier \"Tâches\" et ses \"favorites\" sont à côté du programme quand son\n"
         "  dossier peut les recevoir (copie portable), sinon dans le dossier de données de\n"
         "  l'utilisateur " +
         kDossierTaches +
         ".\n"
         "  Ici : " +
         DossierFavorites() +
         "\n"
         "\n"
         "Codes de sortie de quernel-cli run :\n"
         "  0   toutes les tâches actives ont réussi ;\n"
         "  1   au moins une tâche a échoué ;\n"
         "  2   exécution interrompue par une erreur, fichier de tâches illisible ou erreur\n"
         "      d'utilisation ;\n" +
         TexteRapportNonEcrit() +
         "  4   refusée : une des listes (fichier de tâches ou tâche favorite) est déjà en\n"
         "      cours d'exécution ; rien n'a été exécuté.\n"
         "  Quand plusieurs cas se présentent, 2 l'emporte sur 3, et 3 sur 1 et 0.\n"
         "\n"
         "Arrêt :\n" +
         TexteArret() +
         "\n"
         "Le programme quernel, celui de la fenêtre, accepte les mêmes commandes ; sans\n"
         "argument, il ouvre sa fenêtre.\n";
}

namespace {

// The options of run, in the help's order.
constexpr Option kOptionRapport{"--report", 1, "un fichier"};
constexpr Option kOptionSimulation{"--dry-run", 0, ""};
constexpr Option kOptionFavorite{"--favorite", 1, "un nom"};
constexpr Option kOptionsRun[] = {kOptionRapport, kOptionSimulation, kOptionFavorite,
                                  kOptionCorbeille};

// `run [--report FILE] [--dry-run] [--favorite NAME] FILE...`: the task files loaded in the order
// given, favourites among them, and run as one list.
int Execute(const LigneAnalysee& lue, std::ostream& out, std::ostream& err, bool terminal,
            platform::FileSystem* fs) {
  std::string fichierRapport;
  std::vector<std::string> fichiers;
  OrigineExecution origine;
  bool simulation = false;
  bool corbeille = false;
  for (const Element& e : lue.elements) {
    if (e.option == nullptr) {
      fichiers.push_back(e.valeurs.front());
      origine.fichiers.push_back(CheminDeListe(e.valeurs.front()));
    } else if (e.option->nom == kOptionRapport.nom) {
      fichierRapport = e.valeurs.front();
    } else if (e.option->nom == kOptionSimulation.nom) {
      simulation = true;
    } else if (e.option->nom == kOptionCorbeille.nom) {
      corbeille = true;
    } else if (e.option->nom == kOptionFavorite.nom) {
      // The same folder as the window's favourites list.
      fichiers.push_back(platform::AppendPathDelim(DossierFavorites()) + e.valeurs.front());
      origine.favorites.push_back(e.valeurs.front());
    }
  }
  if (fichiers.empty()) return ErreurUsage(err, "aucun fichier de tâches");

  // A run that changes things holds its lists until it ends, and leaves its history in the data
  // folder, wherever its report goes: `status` sees every run. A dry run does neither.
  const std::string donnees = simulation ? std::string() : DossierAppDataParDefaut();
  VerrousExecution verrous;
  if (!simulation) {
    verrous = PrendVerrous(DossierVerrous(donnees), origine.fichiers, origine.favorites);
    for (const std::string& m : verrous.messages) err << m << '\n';
    if (verrous.dejaEnCours) return kDejaEnCours;
  }

  std::vector<std::string> taches;
  for (const std::string& f : fichiers) {
    if (!ChargeFichier(f, taches, err)) return kErreur;
  }

  SortieFlux sortie(out, terminal);
  HorlogeSysteme horloge;
  EnvironnementExecution env;
  env.sortie = &sortie;
  env.horloge = &horloge;
  env.fichierRapport = fichierRapport;
  env.simulation = simulation;
  env.fs = fs;
  // A dry run creates no folder, the report's included.
  if (fichierRapport.empty() && !simulation) env.dossierAppData = DossierAppDataParDefaut();
  env.apresTache = [&sortie](int) { sortie.Imprime(); };
  // Why each file failed, beside the output: a full disk, a read-only target and a source that
  // changed say so, where the output's lines are the same for all three.
  env.raison = [&err](const std::string& ligne) { err << ligne << '\n'; };
  // Ctrl+C or a scheduler's stop ends the run between two files, with its report.
  platform::CatchStopSignals();
  env.arret = &platform::StopFlag();
  env.messageArret =
      "Exécution interrompue par un signal : les tâches restantes n'ont pas été exécutées.";

  env.corbeille = corbeille;
  const std::int64_t debut = horloge.Maintenant();
  const ResultatExecution r = ExecuteLesTaches(taches, env);
  sortie.Imprime();
  if (!simulation) {
    const ResultatHistorique h =
        ConsigneExecution(donnees, taches, origine, debut, horloge.Maintenant(), r);
    if (!h.message.empty()) err << h.message << '\n';
    if (!h.ecrit && !r.corbeille.empty()) {
      err << "Erreur: les fichiers mis à la corbeille ne pourront pas être remis en place par "
             "quernel-cli undo.\n";
    }
  }

  if (simulation && fichierRapport.empty()) {
    // No report file: its lines follow the output.
    out << "\nLignes du rapport :\n";
    for (const std::string& ligne : r.lignesRapport) out << ligne << '\n';
    out.flush();
    if (r.interrompue) {
      if (!r.arretee) err << "Erreur: exécution interrompue: " << Visible(r.erreur) << "\n";
      return kErreur;
    }
    return r.toutesReussies ? kSucces : kTacheEchouee;
  }
  if (!r.rapportEcrit) err << MessageRapport(r) << '\n';
  if (r.interrompue) {
    if (!r.arretee) err << "Erreur: exécution interrompue: " << Visible(r.erreur) << "\n";
    return kErreur;
  }
  // Whoever reads only the status must learn that the run left no report.
  if (!r.rapportEcrit) return kRapportNonEcrit;
  return r.toutesReussies ? kSucces : kTacheEchouee;
}

// `undo [--run NAME]`, over the history of the user's data folder.
int AnnuleDerniere(const LigneAnalysee& lue, std::ostream& out, std::ostream& err, bool,
                   platform::FileSystem*) {
  return Annule(lue, out, err, DossierAppDataParDefaut());
}

// The commands: their names, their options, and what they do once their command line is read.
struct Commande {
  std::string_view nom;
  std::span<const Option> options;
  int (*lance)(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool terminal,
               platform::FileSystem* fs);
};

const Commande kCommandes[] = {
    {"run", kOptionsRun, Execute},          {"check", {}, Verifie},
    {"status", OptionsEtat(), Etat},        {"schedule", OptionsPlanification(), Planifie},
    {"undo", kOptionsUndo, AnnuleDerniere},
};

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
         platform::FileSystem* fs) {
  if (args.empty()) return ErreurUsage(err, "aucune commande");
  if (EstOptionAide(args[0]) || args[0] == "aide") {
    out << TexteAide();
    return kSucces;
  }
  for (const Commande& commande : kCommandes) {
    if (args[0] != commande.nom) continue;
    const LigneAnalysee ligne = AnalyseLigne(args, 1, commande.options);
    if (!ligne.erreur.empty()) return ErreurUsage(err, ligne.erreur);
    if (ligne.aide) {
      out << TexteAide();
      return kSucces;
    }
    return commande.lance(ligne, out, err, terminal, fs);
  }
  return ErreurUsage(err, "commande inconnue " + Guillemets(args[0]));
}

}  // namespace quernel::cli
