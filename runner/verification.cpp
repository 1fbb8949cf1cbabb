// The checking rules: what each kind of line must hold, and the message that says what a line
// that does not will do instead. The words are matched by runner/interne/mots_proches.h, the disk
// asked by runner/interne/sondes.h.
#include "runner/verification.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fileops/selection.h"
#include "platform/blanks.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "runner/interne/mots_proches.h"
#include "runner/interne/sondes.h"
#include "tasks/ligne.h"
#include "tasks/messages.h"
#include "tasks/nombre.h"

namespace quernel {

namespace {

using verification::Distance;
using verification::EstDans;
using verification::EstRacineDuSysteme;
using verification::MemeDossier;
using verification::Proche;
using verification::Reduit;
using verification::SousLeChemin;

// The UTF-8 byte order mark. An editor may save it before the first line, where it hides the
// keyword from GenreDeLigne.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The kinds a keyword can name, tried in this order by ProblemeMotCle. On an equal gap the earlier
// kind is kept.
constexpr std::array<GenreTache, 6> kGenres = {
    GenreTache::CreateDirUTF8,    GenreTache::DeleteDirectory, GenreTache::CopieDossier,
    GenreTache::SupprimeFichiers, GenreTache::OteAttributs,    GenreTache::Exec,
};

// ASCII letters only. ProblemeMotCle also accepts a leading byte of 0xC0 or more, the first byte
// of a multibyte UTF-8 character.
bool EstLettre(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The prefix less its final character. This makes it comparable with the head of a line, which
// ProblemeMotCle cuts just before the first SepPrg.
std::string_view MotCle(GenreTache genre) {
  const std::string_view prefixe = PrefixeDe(genre);
  return prefixe.substr(0, prefixe.size() - 1);
}

// What each field of a kind holds, by its number from 1.
std::string_view NomDuChamp(GenreTache genre, int n) {
  // Indexed by n - 1, so a copy's fields run from 1 to 6. NombreDeChampsFaux relies on this when
  // it names fields j and j + 1.
  static constexpr std::string_view kCopie[] = {
      "dossier source",         "sous-dossiers",     "filtre", "âge",
      "dossier de destination", "dossier date-heure"};
  // Shared by SupprimeFichiers and OteAttributs. OteAttributs only has a name for each of its
  // first fields.
  static constexpr std::string_view kSupprime[] = {"dossier", "sous-dossiers", "filtre", "âge"};
  switch (genre) {
    case GenreTache::CreateDirUTF8:
      return "dossier à créer";
    case GenreTache::DeleteDirectory:
      return n == 1 ? "dossier à supprimer" : "option de vidage";
    case GenreTache::CopieDossier:
      return kCopie[n - 1];
    case GenreTache::SupprimeFichiers:
    case GenreTache::OteAttributs:
      return kSupprime[n - 1];
    case GenreTache::Exec:
      return n == 1 ? "programme" : "paramètres";
    case GenreTache::Inactive:
      break;
  }
  // Reached for Inactive, which has no fields.
  return "";
}

// The message about a line that looks like a task but is not one of the six keyword prefixes, or
// nothing when it does not look like a task (a blank line, a comment, a line deactivated by "-").
std::optional<std::string> ProblemeMotCle(const std::string& ligne) {
  // An empty line, or one deactivated by "-", is never reported.
  if (ligne.empty() || ligne[0] == '-') return std::nullopt;
  const std::size_t separateur = ligne.find(SepPrg);
  // Without a separator there is no keyword part to compare, so the line is taken as text, not as
  // a task.
  if (separateur == std::string::npos) return std::nullopt;
  // The head runs from the start of the line to the first separator. Any blanks and BOM are still
  // in it here.
  std::string_view tete(ligne.data(), separateur);
  const bool bom = tete.starts_with(kBom);
  // The BOM is stripped so the keyword behind it can still be matched. The flag decides the
  // message chosen later.
  if (bom) tete.remove_prefix(kBom.size());
  std::size_t blancs = 0;
  while (blancs < tete.size() && platform::IsBlank(tete[blancs])) ++blancs;
  // The word is the head without its leading blanks. `blancs` keeps their count for the message
  // about a blank.
  const std::string_view mot = tete.substr(blancs);
  // A word, not a comment sign: a letter, ASCII or not, comes first.
  if (mot.empty() || !(EstLettre(mot[0]) || static_cast<unsigned char>(mot[0]) >= 0xC0)) {
    return std::nullopt;
  }

  // The nearest keyword: the same word but for case or blanks, a slip of a few letters, or one
  // word cut short or run on into the other.
  const std::string reduit = Reduit(mot);
  // `meilleur` starts at SIZE_MAX, so the first candidate found always replaces it.
  std::optional<GenreTache> voulu;
  std::size_t meilleur = SIZE_MAX;
  for (const GenreTache genre : kGenres) {
    const std::string cle = Reduit(MotCle(genre));
    std::size_t ecart;
    // Proche is given the raw word and keyword. The gap is measured on their reduced forms, so a
    // difference of case or blanks alone costs nothing more.
    if (Proche(mot, MotCle(genre))) {
      ecart = Distance(reduit, cle);
    } else if (std::min(reduit.size(), cle.size()) >= 4 &&
               (reduit.starts_with(cle) || cle.starts_with(reduit))) {
      // A word cut short or run on scores its length difference. For example, a reduced word of 5
      // letters that begins a reduced keyword of 9 scores 4. The minimum of four letters stops a
      // short word such as "ab" from matching every keyword.
      ecart = std::max(reduit.size(), cle.size()) - std::min(reduit.size(), cle.size());
    } else {
      continue;
    }
    // Strictly smaller, so a tie keeps the kind earlier in kGenres.
    if (ecart < meilleur) {
      meilleur = ecart;
      voulu = genre;
    }
  }
  // Nothing close enough: the line is an ordinary inactive line, such as a note.
  if (!voulu) return std::nullopt;
  const std::string_view cle = MotCle(*voulu);
  const std::string prefixe(PrefixeDe(*voulu));
  // The BOM message comes first, even when the word after it is also misspelled.
  if (bom) {
    return "une marque d'ordre des octets (BOM) précède le mot-clé : la ligne est inactive ; "
           "enregistrez le fichier en UTF-8 sans BOM pour qu'elle commence par " +
           Guillemets(prefixe);
  }
  // The blank message is given only when the word is exactly the keyword. A blank plus a
  // misspelling falls through to the generic message.
  if (blancs > 0 && mot == cle) {
    return "un blanc précède le mot-clé " + Guillemets(std::string(cle)) +
           " : la ligne est inactive ; retirez-le pour qu'elle commence par " + Guillemets(prefixe);
  }
  // The word is quoted as written, and the keyword is quoted without its closing character.
  return "le mot-clé " + Guillemets(std::string(mot)) +
         " n'est pas reconnu : la ligne est inactive ; vouliez-vous dire " +
         Guillemets(std::string(cle)) + " ?";
}

// What a path field is for, and what the task does when it is empty or names nothing.
struct Role {
  std::string_view nom;       // "le dossier source"
  std::string_view de;        // "du dossier", "du programme"
  std::string_view siVide;    // what the task does with an empty field
  std::string_view siAbsent;  // what it does when the path names nothing
};

// Only the roles passed to Existe (source, files to delete, attributes) use siAbsent. The others
// leave it empty.
constexpr Role kDossierACreer{"le dossier à créer", "du dossier", "la tâche échouera", ""};
constexpr Role kDossierASupprimer{"le dossier à supprimer", "du dossier", "la tâche échouera", ""};
constexpr Role kSource{"le dossier source", "du dossier", "aucun fichier ne sera copié",
                       "aucun fichier ne sera copié"};
constexpr Role kDestination{"le dossier de destination", "du dossier",
                            "aucun fichier ne sera copié", ""};
constexpr Role kDossierSupprime{"le dossier des fichiers à supprimer", "du dossier",
                                "aucun fichier ne sera supprimé", "aucun fichier ne sera supprimé"};
constexpr Role kDossierAttributs{"le dossier des fichiers", "du dossier",
                                 "aucun attribut ne sera changé", "aucun attribut ne sera changé"};
constexpr Role kProgramme{"le programme", "du programme", "la tâche échouera", "la tâche échouera"};

// Checks one line at a time, in file order, collecting problems. Ligne sets n_ for Signale and
// adds to prevus_ each folder a line makes. A later line can then read such a folder without being
// reported. Calling Ligne out of order would therefore change what Prevu accepts.
class Verification {
 public:
  // Filled in the order found. Each problem carries the number of the line being checked.
  std::vector<Probleme> problemes;

  void Ligne(int n, const std::string& ligne) {
    n_ = n;
    // Inactive lines are only checked for a keyword that is nearly right.
    const GenreTache genre = GenreDeLigne(ligne);
    if (genre == GenreTache::Inactive) {
      if (std::optional<std::string> message = ProblemeMotCle(ligne)) Signale(*message);
      return;
    }
    const int k = NombreDeChamps(genre);
    // Every SepPrg is counted, the one closing the keyword included. A well-formed line therefore
    // has exactly k.
    const int m = static_cast<int>(std::count(ligne.begin(), ligne.end(), SepPrg));
    if (m != k) {
      // The fields the run would take are not those written: every other message would be about
      // the wrong field.
      NombreDeChampsFaux(genre, ligne, m, k);
      return;
    }
    // p[0] is field 1. Each message below names fields from 1 to match.
    const std::vector<std::string> p = ExtraisChamps(ligne, k);
    switch (genre) {
      case GenreTache::CreateDirUTF8:
        // Only an absolute path is recorded, without subfolders. A later line may use exactly this
        // folder, not one below it.
        if (Chemin(p[0], kDossierACreer)) {
          Parent(p[0], "du dossier à créer", "la tâche échouera");
          // Recorded after Parent. Otherwise Prevu would find the folder itself and Parent would
          // return without checking.
          prevus_.push_back({platform::TidyPath(p[0]), false});
        }
        break;
      case GenreTache::DeleteDirectory:
        DeleteDirectory(p[0], p[1]);
        break;
      case GenreTache::CopieDossier:
        CopieDossier(p);
        break;
      case GenreTache::SupprimeFichiers:
        SupprimeFichiers(p);
        break;
      case GenreTache::OteAttributs:
        OteAttributs(p);
        break;
      case GenreTache::Exec:
        Exec(p[0], p[1]);
        break;
      case GenreTache::Inactive:
        break;
    }
  }

 private:
  // Tags the message with n_, which Ligne set before any check.
  void Signale(std::string message) { problemes.push_back({n_, std::move(message)}); }

  void NombreDeChampsFaux(GenreTache genre, const std::string& ligne, int m, int k) {
    // Splits on every separator. morceaux[0] is the keyword part, so there are m + 1 pieces.
    std::vector<std::string> morceaux;
    for (std::size_t debut = 0;;) {
      const std::size_t fin = ligne.find(SepPrg, debut);
      morceaux.push_back(ligne.substr(debut, fin == std::string::npos ? fin : fin - debut));
      if (fin == std::string::npos) break;
      debut = fin + 1;
    }
    // The plural is used only above one field.
    std::string message = "la ligne a " + std::to_string(m) + (m > 1 ? " champs" : " champ") +
                          " au lieu de " + std::to_string(k) +
                          " : les champs étant pris depuis la droite, ";
    // Fields are taken from the right, so the pieces between the keyword and the last k are lost.
    // For example, with k = 2 and m = 4, pieces 1 and 2 are lost and field 1 receives piece 3.
    if (m > k) {
      std::string perdu = morceaux[1];
      for (int i = 2; i <= m - k; ++i) perdu += SepPrg + morceaux[i];
      message += Guillemets(perdu) + " est perdu et le champ 1 (" +
                 std::string(NomDuChamp(genre, 1)) + ") reçoit " + Guillemets(morceaux[m - k + 1]) +
                 " ; un \"|\" est-il de trop, ou dans un chemin ou des paramètres ?";
    } else {
      // With too few separators, the keyword part is pushed into a field. For example, with k = 6
      // and m = 4, pieces 1 to 4 fill fields 3 to 6, piece 0 fills field 2, and field 1 stays
      // empty.
      const int j = k - m;  // the field that receives the keyword
      message += "le champ " + std::to_string(j) + " (" + std::string(NomDuChamp(genre, j)) +
                 ") reçoit " + Guillemets(morceaux[0]);
      if (j == 2) message += ", le champ 1 reste vide,";
      if (j > 2) message += ", les champs 1 à " + std::to_string(j - 1) + " restent vides,";
      message += " et " + Guillemets(morceaux[1]) + " devient le champ " + std::to_string(j + 1) +
                 " (" + std::string(NomDuChamp(genre, j + 1)) + ") ; manque-t-il un champ ?";
    }
    Signale(message);
  }

  // Checks a folder or program field: not empty, not relative. True when it is an absolute path,
  // whose place can then be looked at.
  bool Chemin(const std::string& chemin, const Role& role) {
    // An empty field gets its own message, which ends with the role's consequence.
    if (chemin.empty()) {
      Signale(std::string(role.nom) + " est vide : " + std::string(role.siVide) +
              " ; indiquez le chemin complet " + std::string(role.de));
      return false;
    }
    // Only an absolute path passes. Each relative case below returns false after its message.
    if (platform::IsAbsolutePath(chemin)) return true;
    const std::string debut = std::string(role.nom) + " " + Guillemets(chemin);
    const std::string depend = " : il dépend du dossier d'où Quernel est lancé ; ";
    std::size_t blancs = 0;
    while (blancs < chemin.size() && platform::IsBlank(chemin[blancs])) ++blancs;
    const std::string home = platform::HomeDir();
    // Leading blanks before an otherwise absolute path: the suggestion is the path without them.
    if (blancs > 0 && platform::IsAbsolutePath(std::string_view(chemin).substr(blancs))) {
      Signale(debut + " commence par un blanc, ce qui en fait un chemin relatif" + depend +
              "vouliez-vous dire " + Guillemets(chemin.substr(blancs)) + " ?");
    } else if (chemin[0] == '~' && !home.empty() &&
               (chemin.size() == 1 || platform::IsPathDelimiter(chemin[1]))) {
      // The shell's "~" means nothing to the run: it is a folder of that name. The rest is shown
      // with the system's delimiter ("~/bin/outil" written out of habit on Windows).
      std::string reste = chemin.size() > 2 ? chemin.substr(2) : "";
      std::replace(reste.begin(), reste.end(), '/', platform::kPathDelim);
      const std::string voulu = reste.empty() ? home : platform::JoinPath(home, reste);
      Signale(debut + " est un chemin relatif où \"~\" ne désigne pas le dossier personnel" +
              depend + "vouliez-vous dire " + Guillemets(voulu) + " ?");
    } else {
      Signale(debut + " est un chemin relatif" + depend + "indiquez le chemin complet " +
              std::string(role.de));
    }
    return false;
  }

  // True when the folder exists, or an earlier line makes it.
  bool Prevu(const std::string& dossier) const {
    // The disk is asked first. The folders of earlier lines are then compared in tidied form.
    if (platform::DirectoryExistsUTF8(dossier)) return true;
    const std::string propre = platform::TidyPath(dossier);
    return std::any_of(prevus_.begin(), prevus_.end(), [&](const Prevision& p) {
      // Something below a planned folder counts only when that folder's line creates subfolders
      // too, as a copy's destination does.
      return propre == p.dossier || (p.avecSousDossiers && SousLeChemin(propre, p.dossier));
    });
  }

  // A folder the task reads from: it should exist, or be made by an earlier line.
  void Existe(const std::string& dossier, const Role& role) {
    if (Prevu(dossier)) return;
    // Tells a file standing where the folder should be from a missing path.
    const std::string quoi =
        platform::FileExistsUTF8(dossier) ? " est un fichier, pas un dossier" : " n'existe pas";
    Signale(std::string(role.nom) + " " + Guillemets(dossier) + quoi + " : " +
            std::string(role.siAbsent) + " ; vérifiez le chemin");
  }

  // A folder the task creates, one level only: its parent must be there.
  void Parent(const std::string& dossier, std::string_view de, std::string_view consequence) {
    // A root has no parent to check. A folder that already exists, or is planned, needs none.
    if (Prevu(dossier) || platform::IsRootPath(dossier)) return;
    // One level is created, so the direct parent must exist or be planned.
    const std::string parent = platform::ContainingFolder(platform::TidyPath(dossier));
    if (Prevu(parent)) return;
    Signale("le dossier " + Guillemets(parent) + ", parent " + std::string(de) +
            ", n'existe pas : " + std::string(consequence) +
            ", un seul niveau de dossier étant créé ; créez d'abord le dossier parent");
  }

  void SousDossiers(const std::string& option) {
    // Empty means without subfolders. Only the exact option includes them.
    if (option.empty() || option == InclureSousDossiers) return;
    const std::string voulu(InclureSousDossiers);
    if (Proche(option, InclureSousDossiers)) {
      Signale("l'option " + Guillemets(option) +
              " n'est pas reconnue : les sous-dossiers ne seront pas inclus ; vouliez-vous dire " +
              Guillemets(voulu) + " ?");
    } else {
      Signale("le champ 2 " + Guillemets(option) + " n'est pas l'option " + Guillemets(voulu) +
              " : les sous-dossiers ne seront pas inclus ; laissez-le vide, ou écrivez " +
              Guillemets(voulu) + " pour les inclure");
    }
  }

  void Filtre(const std::string& filtre) {
    // The mask list is built only to see whether it throws EMaskError. The list itself is
    // discarded.
    try {
      (void)TMaskList(filtre);
    } catch (const EMaskError& e) {
      Signale("le filtre " + Guillemets(filtre) + " est invalide (" + Visible(e.Message()) +
              ") : l'exécution s'arrêtera à cette ligne, sans exécuter les suivantes ; un "
              "ensemble \"[...]\" doit être fermé par \"]\", non vide et ne pas commencer par "
              "\"-\" (pour un \"[\" ordinaire, écrivez \"[[]\")");
    }
  }

  void Age(const std::string& age, bool copie) {
    // MiseAJour is accepted only for a copy.
    if (age == TousAges || (copie && age == MiseAJour)) return;
    const std::string consequence =
        copie ? "aucun fichier ne sera copié" : "aucun fichier ne sera supprimé";
    std::int32_t n = 0;
    // Any integer other than zero is accepted. Zero parses but selects no file.
    if (LitEntier(age, n)) {
      if (n == 0) {
        Signale("l'âge " + Guillemets(age) + " ne choisit aucun fichier : " + consequence +
                " ; indiquez un nombre de minutes non nul" +
                (copie ? ", \"TousAges\" ou \"MiseAJour\"" : " ou \"TousAges\""));
      }
      return;
    }
    const std::string debut = "l'âge " + Guillemets(age);
    // MiseAJour, exact or nearly so, in a deletion is reported as valid only for a copy.
    if (!copie && (age == MiseAJour || Proche(age, MiseAJour))) {
      Signale(debut + " ne vaut que pour une copie : " + consequence +
              " ; vouliez-vous dire \"TousAges\" ou un nombre de minutes ?");
      return;
    }
    std::string suggestion;
    if (Proche(age, TousAges)) {
      suggestion = TousAges;
    } else if (copie && Proche(age, MiseAJour)) {
      suggestion = MiseAJour;
    } else {
      // A number written with blanks in it or after it.
      std::string chiffres;
      for (const char c : age) {
        if (!platform::IsBlank(c)) chiffres += c;
      }
      std::int32_t valeur = 0;
      if (LitEntier(chiffres, valeur) && valeur != 0) suggestion = chiffres;
    }
    // No close word or number: the message lists what the field accepts.
    if (!suggestion.empty()) {
      Signale(debut + " n'est pas reconnu : " + consequence + " ; vouliez-vous dire " +
              Guillemets(suggestion) + " ?");
    } else {
      Signale(debut + " n'est ni un nombre entier de minutes ni " +
              (copie ? "\"TousAges\" ou \"MiseAJour\"" : "\"TousAges\"") + " : " + consequence +
              " ; écrivez l'un ou l'autre");
    }
  }

  // Returns whether the copy goes into a date-time folder.
  bool DateHeure(const std::string& option) {
    // An empty field means no date-time folder.
    if (option.empty()) return false;
    const std::string voulu(CreerDossierDateHeure);
    // The option may be followed by a delimiter and a subfolder. Anything else after it is glued
    // to the folder's name.
    if (option.starts_with(CreerDossierDateHeure)) {
      const std::string suffixe = option.substr(CreerDossierDateHeure.size());
      if (!suffixe.empty() && !platform::IsPathDelimiter(suffixe[0])) {
        // A backslash written out of habit is a name byte where it is no delimiter.
        std::size_t debut = 0;
        while (debut < suffixe.size() && suffixe[debut] == '\\') ++debut;
        Signale("le sous-dossier " + Guillemets(suffixe) +
                " suit l'option sans délimiteur : il sera collé au nom du dossier date-heure "
                "(AAMMJJhhmmss" +
                Visible(suffixe) + ") ; vouliez-vous dire " +
                Guillemets(voulu + platform::kPathDelim + suffixe.substr(debut)) + " ?");
      }
      // True even with a glued suffix, since the run still creates a date-time folder.
      return true;
    }
    // Only the part before the first "/" or "\" is compared with the option. The rest is kept in
    // the suggestion.
    std::size_t fin = 0;
    while (fin < option.size() && option[fin] != '/' && option[fin] != '\\') ++fin;
    if (Proche(option.substr(0, fin), CreerDossierDateHeure)) {
      Signale("l'option " + Guillemets(option) +
              " n'est pas reconnue : la copie ira directement dans la destination, sans dossier "
              "date-heure ; vouliez-vous dire " +
              Guillemets(voulu + option.substr(fin)) + " ?");
    } else {
      Signale("le champ 6 " + Guillemets(option) + " n'est pas l'option " + Guillemets(voulu) +
              " : la copie ira directement dans la destination, sans dossier date-heure ; "
              "laissez-le vide, ou écrivez " +
              Guillemets(voulu) + " pour en créer un");
    }
    return false;
  }

  // A folder whose files are deleted, or which is deleted itself: never the root, the home folder
  // or a folder that holds it.
  void Destructeur(const std::string& dossier, const Role& role, bool avecSousDossiers,
                   std::string_view siRacine, std::string_view siPersonnel,
                   std::string_view siContientPersonnel) {
    const std::string debut = std::string(role.nom) + " " + Guillemets(dossier);
    // The root is checked first and ends the checks for this folder.
    if (EstRacineDuSysteme(dossier)) {
      Signale(debut + " est la racine du système de fichiers : " + std::string(siRacine) +
              " ; indiquez le dossier voulu");
      return;
    }
    const std::string home = platform::HomeDir();
    // Without a known home folder, the home checks are skipped.
    if (home.empty()) return;
    // A textual match, or MemeDossier for two spellings of one folder.
    if (platform::TidyPath(dossier) == platform::TidyPath(home) || MemeDossier(dossier, home)) {
      Signale(debut + " est votre dossier personnel : " + std::string(siPersonnel) +
              " ; indiquez le sous-dossier voulu");
    } else if (avecSousDossiers && platform::IsAbsolutePath(home) && EstDans(home, dossier)) {
      Signale(debut + " contient votre dossier personnel " + Guillemets(home) + " : " +
              std::string(siContientPersonnel) + " ; indiquez le dossier voulu");
    }
  }

  void DeleteDirectory(const std::string& dossier, const std::string& option) {
    // Only the exact option empties the folder. Any other text deletes it.
    const bool vider = option == ViderSeulement;
    if (Chemin(dossier, kDossierASupprimer)) {
      // Deleting a folder always reaches its subfolders, hence true.
      Destructeur(
          dossier, kDossierASupprimer, true, "sa suppression sera refusée et la tâche échouera",
          vider ? "la tâche le videra entièrement" : "la tâche le supprimera avec tout son contenu",
          vider ? "la tâche le videra, votre dossier personnel compris"
                : "la tâche le supprimera avec tout son contenu, votre dossier personnel "
                  "compris");
    }
    // The option is checked even when the path was rejected.
    if (option.empty() || vider) return;
    const std::string voulu(ViderSeulement);
    if (Proche(option, ViderSeulement)) {
      Signale("l'option " + Guillemets(option) +
              " n'est pas reconnue : le dossier sera supprimé avec son contenu, pas seulement "
              "vidé ; vouliez-vous dire " +
              Guillemets(voulu) + " ?");
    } else {
      Signale("le champ 2 " + Guillemets(option) + " n'est pas l'option " + Guillemets(voulu) +
              " : le dossier sera supprimé avec son contenu ; laissez-le vide, ou écrivez " +
              Guillemets(voulu) + " pour seulement le vider");
    }
  }

  void CopieDossier(const std::vector<std::string>& p) {
    const std::string& source = p[0];
    const std::string& destination = p[4];
    const bool sourceAbsolue = Chemin(source, kSource);
    // Existence is asked only of an absolute source.
    if (sourceAbsolue) Existe(source, kSource);
    SousDossiers(p[1]);
    Filtre(p[2]);
    Age(p[3], true);
    const bool destinationAbsolue = Chemin(destination, kDestination);
    if (destinationAbsolue) {
      Parent(destination, "du dossier de destination",
             "la destination ne sera pas créée et aucun fichier ne sera copié");
    }
    const bool dateHeure = DateHeure(p[5]);
    // Pushed after Parent, for the reason given where CreateDirUTF8 records its folder. It is
    // recorded with subfolders, since the copy may create them.
    if (destinationAbsolue) prevus_.push_back({platform::TidyPath(destination), true});
    // The comparisons below need both paths absolute.
    if (!sourceAbsolue || !destinationAbsolue) return;

    const bool avecSousDossiers = p[1] == InclureSousDossiers;
    const bool meme = platform::TidyPath(source) == platform::TidyPath(destination) ||
                      MemeDossier(source, destination);
    // Inside only when not the same folder.
    const bool dedans = !meme && EstDans(destination, source);
    // With subfolders, a destination inside the source is copied again on each run. So is a
    // date-time folder created in the source itself.
    if (avecSousDossiers && (dedans || (meme && dateHeure))) {
      Signale((meme ? "le dossier date-heure sera créé dans le dossier source " + Guillemets(source)
                    : "la destination " + Guillemets(destination) + " est dans le dossier source " +
                          Guillemets(source)) +
              ", sous-dossiers compris : chaque exécution recopiera les copies précédentes ; "
              "choisissez une destination hors du dossier source");
    } else if (meme && !dateHeure) {
      Signale("la destination est le dossier source " + Guillemets(source) +
              " lui-même : chaque fichier serait sa propre copie et la tâche ne ferait rien "
              "d'utile ; choisissez une autre destination");
    }
  }

  void SupprimeFichiers(const std::vector<std::string>& p) {
    const bool avecSousDossiers = p[1] == InclureSousDossiers;
    if (Chemin(p[0], kDossierSupprime)) {
      Existe(p[0], kDossierSupprime);
      // At the root, subfolders decide between a refused run and files deleted at the root's top
      // level. A folder holding the home folder is reported only with subfolders.
      Destructeur(p[0], kDossierSupprime, avecSousDossiers,
                  avecSousDossiers ? "la suppression avec les sous-dossiers sera refusée et la "
                                     "tâche échouera"
                                   : "la tâche supprimera les fichiers choisis placés directement "
                                     "à la racine",
                  avecSousDossiers ? "la tâche supprimera les fichiers choisis dans tout votre "
                                     "dossier personnel, sous-dossiers compris"
                                   : "la tâche supprimera les fichiers choisis placés directement "
                                     "dans votre dossier personnel",
                  "la tâche supprimera les fichiers choisis jusque dans votre dossier personnel");
    }
    SousDossiers(p[1]);
    Filtre(p[2]);
    Age(p[3], false);
  }

  void OteAttributs(const std::vector<std::string>& p) {
    if (Chemin(p[0], kDossierAttributs)) {
      Existe(p[0], kDossierAttributs);
      // Every file of the machine: the run refuses it.
      if (p[1] == InclureSousDossiers && EstRacineDuSysteme(p[0])) {
        Signale(std::string(kDossierAttributs.nom) + " " + Guillemets(p[0]) +
                " est la racine du système de fichiers : avec les sous-dossiers, la tâche sera "
                "refusée et échouera ; indiquez le dossier voulu");
      }
    }
    SousDossiers(p[1]);
    Filtre(p[2]);
  }

  void Exec(const std::string& programme, const std::string& parametres) {
    if (programme.empty()) {
      // Chemin gives the message for an empty field.
      Chemin(programme, kProgramme);
      return;
    }
    // The program the system will start: the first word of the command line the run composes, a
    // program path that holds a double quote being taken as written.
    const std::string lance =
        platform::SplitCommandLine(platform::ComposeCommandLine(programme, parametres)).front();
    // An empty first word is reported as an empty program.
    if (lance.empty()) {
      Chemin(lance, kProgramme);
      return;
    }
    // A bare name is looked for in the folders of PATH, not in the current folder.
    if (std::none_of(lance.begin(), lance.end(), platform::IsPathDelimiter)) return;
    // A relative path with a delimiter is reported by Chemin and checked no further.
    if (!Chemin(lance, kProgramme)) return;
    if (platform::FileExistsUTF8(lance)) return;
    Signale("le programme " + Guillemets(lance) +
            (platform::DirectoryExistsUTF8(lance) ? " est un dossier" : " n'existe pas") +
            " : la tâche échouera ; vérifiez le chemin");
  }

  // A folder an earlier line makes: a later line may read it.
  struct Prevision {
    std::string dossier;    // tidied
    bool avecSousDossiers;  // a copy's destination gets subfolders too
  };

  // The number of the line being checked, from 1.
  int n_ = 0;
  // Only grows, in line order. Prevu reads it.
  std::vector<Prevision> prevus_;
};

}  // namespace

// Lines are numbered from 1, as an editor shows them.
std::vector<Probleme> VerifieTaches(const std::vector<std::string>& lignes) {
  Verification verification;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    verification.Ligne(static_cast<int>(i + 1), lignes[i]);
  }
  return std::move(verification.problemes);
}

// "file:line: message", with the file name passed through Visible.
std::string LigneProbleme(const std::string& fichier, const Probleme& probleme) {
  return Visible(fichier) + ":" + std::to_string(probleme.ligne) + ": " + probleme.message;
}

}  // namespace quernel
