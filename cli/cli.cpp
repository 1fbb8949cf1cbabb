#include "cli/cli.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "cli/interne/annulation.h"
#include "cli/interne/options.h"

#include "platform/interrupt.h"
#include "platform/paths.h"
#include "runner/dossiers_travail.h"
#include "runner/execution.h"
#include "runner/fichier_taches.h"
#include "runner/verification.h"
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
    const std::string& derniere = lignes_[changee_];
    // A line wider than the terminal would wrap and could not be overwritten.
    if (derniere.size() > kLargeurProvisoire) return;
    EffaceProvisoire();
    out_ << derniere;
    out_.flush();
    provisoire_ = true;
  }

  // Prints every line not printed yet.
  void Imprime() {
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

// The exit status of `run` for the run `r` that wrote its report (or tried to).
int CodeSortieDe(const ResultatExecution& r) {
  if (r.interrompue) return kErreur;
  if (!r.rapportEcrit) return kRapportNonEcrit;
  return r.toutesReussies ? kSucces : kTacheEchouee;
}

// `run [--report FILE] [--dry-run] [--favorite NAME] FILE...`: the task files loaded in the order
// given, favourites among them, and run as one list.
int Execute(const LigneAnalysee& lue, std::ostream& out, std::ostream& err, bool terminal,
            platform::FileSystem* fs) {
  std::string fichierRapport;
  std::vector<std::string> fichiers;
  bool simulation = false;
  bool corbeille = false;
  for (const Element& e : lue.elements) {
    if (e.option == nullptr) {
      fichiers.push_back(e.valeurs.front());
    } else if (e.option->nom == kOptionRapport.nom) {
      fichierRapport = e.valeurs.front();
    } else if (e.option->nom == kOptionSimulation.nom) {
      simulation = true;
    } else if (e.option->nom == kOptionCorbeille.nom) {
      corbeille = true;
    } else if (e.option->nom == kOptionFavorite.nom) {
      // The same folder as the window's favourites list.
      fichiers.push_back(platform::AppendPathDelim(DossierFavorites()) + e.valeurs.front());
    }
  }
  if (fichiers.empty()) return ErreurUsage(err, "aucun fichier de tâches");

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
  if (corbeille && !simulation) {
    GardeCorbeille(DossierAppDataParDefaut(), taches, fichiers, debut, horloge.Maintenant(),
                   CodeSortieDe(r), r, err);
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

// The commands: their names, their options, and what they do once their command line is read.
struct Commande {
  std::string_view nom;
  std::span<const Option> options;
  int (*lance)(const LigneAnalysee& ligne, std::ostream& out, std::ostream& err, bool terminal,
               platform::FileSystem* fs);
};

constexpr Commande kCommandes[] = {
    {"run", kOptionsRun, Execute},
    {"check", {}, Verifie},
    {"undo", kOptionsUndo,
     [](const LigneAnalysee& l, std::ostream& out, std::ostream& err, bool, platform::FileSystem*) {
       return Annule(l, out, err, DossierAppDataParDefaut());
     }},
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
