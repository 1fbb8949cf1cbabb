/*
 * Checks, message by message, what VerifieTaches reports about a list of task lines before any of
 * them runs. It covers misspelt keywords and options, wrong field counts, invalid masks,
 * unreadable ages, empty, relative or missing paths, parents not yet made, deletes that reach the
 * root or the home folder, and copies into their own source. A fixture builds a small tree and
 * points the home folder's variable at a folder inside it, so home-folder messages name a path the
 * test knows. Each problem carries the 1-based number of its task line, and messages are compared
 * as exact text. LigneProbleme, which prefixes a problem with its file name and number, is checked
 * at the end.
 */
#include "runner/verification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/selection.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel {
namespace {

using test::ScopedTempDir;
using test::VariableTemporaire;
using test::WithDelims;

using Lignes = std::vector<std::string>;
using Messages = std::vector<std::string>;

// One line to check on its own and the exact messages it must give, in order; an empty list means
// the line is accepted.
struct Cas {
  std::string ligne;
  Messages attendus;
};

#ifdef _WIN32
// Where Windows programs read the home folder from.
constexpr const char* kVariableMaison = "USERPROFILE";
#else
// The variable the fixture overrides, so that "~" suggestions and home-folder checks point inside
// the test tree.
constexpr const char* kVariableMaison = "HOME";
#endif

// A tree with a source folder, a destination and a home folder of its own (the home folder's
// variable points there).
class VerificationTest : public ::testing::Test {
 protected:
  // src/sub gives the source a subfolder, and src/a.txt is the file named where a folder is
  // expected. maison/Documents is an existing folder under the test home.
  VerificationTest() {
    dir.MakeDir("src/sub");
    dir.WriteFile("src/a.txt", "a");
    dir.MakeDir("dest");
    dir.MakeDir("maison/Documents");
  }

  // The messages of the lines `lignes`, each as "{line}: {message}".
  static Messages Verifie(const Lignes& lignes) {
    // Prefixing the number keeps which line gave each message part of the comparison.
    Messages r;
    for (const Probleme& p : VerifieTaches(lignes)) {
      r.push_back(std::to_string(p.ligne) + ": " + p.message);
    }
    return r;
  }
  // The messages of one line alone.
  static Messages Verifie(const std::string& ligne) {
    Messages r;
    for (const Probleme& p : VerifieTaches({ligne})) {
      EXPECT_EQ(p.ligne, 1);
      r.push_back(p.message);
    }
    return r;
  }
  static void VerifieLesCas(const std::vector<Cas>& cas) {
    // On failure, the line at fault is printed along with the difference.
    for (const Cas& c : cas) EXPECT_EQ(Verifie(c.ligne), c.attendus) << "line: " << c.ligne;
  }

  // Messages quote every field text in double quotes.
  static std::string G(const std::string& texte) { return "\"" + texte + "\""; }

  // The messages of a copy into its own source.
  static constexpr const char* kRecopie =
      ", sous-dossiers compris : chaque exécution recopiera les copies précédentes ; choisissez "
      "une destination hors du dossier source";
  // The source is quoted as the line wrote it, so a trailing delimiter stays in the message.
  static Messages Dans(const std::string& destination, const std::string& source) {
    return {"la destination " + G(destination) + " est dans le dossier source " + G(source) +
            kRecopie};
  }
  // The message given when the destination comes down to the source itself.
  static std::string LuiMeme(const std::string& source) {
    return "la destination est le dossier source " + G(source) +
           " lui-même : chaque fichier serait sa propre copie et la tâche ne ferait rien d'utile ; "
           "choisissez une autre destination";
  }

  // A copy line of `source` into `destination` with the other fields as given.
  static std::string Copie(const std::string& source, const std::string& sousDossiers,
                           const std::string& filtre, const std::string& age,
                           const std::string& destination, const std::string& dateHeure = "") {
    // Seven pipe-separated pieces: the keyword and the six copy fields. In order, these are
    // source, subfolders option, filter, age, destination and date-time option, and the last is
    // empty unless given.
    return "CopieDossier|" + source + "|" + sousDossiers + "|" + filtre + "|" + age + "|" +
           destination + "|" + dateHeure;
  }

  // Members are built in declaration order: dir first, then the paths under it, then home_, which
  // needs maison to be built already.
  ScopedTempDir dir;
  const std::string src = dir.Path("src");
  const std::string dest = dir.Path("dest");
  const std::string maison = dir.Path("maison");
  VariableTemporaire home_{kVariableMaison, maison};
  // The root of the file system the tests' folders are on: "/", or their drive's "C:\".
#ifdef _WIN32
  const std::string racine = dir.path().substr(0, 3);
#else
  // On Windows this is the first three characters of the test folder, its drive's root.
  const std::string racine = "/";
#endif
  // A program that is there, as a task would name it.
  const std::string programme = test::TestProgram();
};

// The option word that includes subfolders, shared by most tests.
constexpr const char* kInclure = "Inclure les sous-dossiers";

// Lines as the builders write them, and the ways of leaving a line inactive on purpose: nothing.
TEST_F(VerificationTest, SoundListGivesNothing) {
  // Covers the accepted forms of each field, including "[[]" for a literal "[" in a mask. It also
  // covers lines that are not tasks at all: empty, blank, begun with '-' or '#', text with no
  // keyword, and a keyword with no '|'.
  const Lignes lignes = {
      "CreateDirUTF8|" + dir.Path("nouveau"),
      "DeleteDirectory|" + dir.Path("vieux") + "|",
      "DeleteDirectory|" + dir.Path("vieux") + "|Vider seulement",
      Copie(src, kInclure, "*.doc;*.txt", "MiseAJour", dest),
      Copie(src, "", "*", "TousAges", dest, "Créer dossier date-heure"),
      Copie(dir.Path("src/"), kInclure, "", "-1440", dir.Path("dest/"),
            "Créer dossier date-heure/Travail"),
      Copie(src, kInclure, "*", "60", dir.Path("dest/nouvelle")),
      // Without subfolders, a destination inside the source takes none of its own copies back.
      Copie(src, "", "*", "TousAges", dir.Path("src/sauvegarde")),
      Copie(src, "", "*", "TousAges", src, "Créer dossier date-heure"),
      // A sibling whose name begins with the source's name is not inside it.
      Copie(src, kInclure, "*", "TousAges", dir.Path("src2")),
      "SupprimeFichiers|" + dest + "|" + kInclure + "|*.tmp [[]x|-10080",
      "SupprimeFichiers|" + dest + "||*| 60",
      "SupprimeFichiers|" + dir.Path("maison/Documents") + "|" + kInclure + "|*|$3C",
      "OteAttributs|" + src + "|" + kInclure + "|*",
      "OteAttributs|" + racine + "||*",
      "Exec|" + programme + "|",
      "Exec|\"" + programme + "\" -x|",
      "",
      "   ",
      "-CopieDossier|" + src + "|||TousAges|" + dest + "|",
      " -Exec|x|",
      "# Exec|/bin/true|",
      "Copier les photos | plus tard",
      "Voir le fichier|notes.txt",
      "CopieDossier sans séparateur",
  };
  // The whole list gives no message at all.
  EXPECT_EQ(Verifie(lignes), Messages{});
}

// A line that looks like a task but whose keyword the run does not recognise stays inactive.
TEST_F(VerificationTest, MisspeltKeywords) {
  // Six fields after the keyword, the right count for a copy, so only the keyword is wrong.
  const std::string reste = "|" + src + "||*|TousAges|" + dest + "|";
  // The message quotes the word as written and names the keyword the test expects to be suggested.
  const auto inconnu = [](const std::string& mot, const std::string& voulu) {
    return Messages{"le mot-clé " + G(mot) +
                    " n'est pas reconnu : la ligne est inactive ; vouliez-vous dire " + G(voulu) +
                    " ?"};
  };
  // A change of case, a plural, a space inside, a transposition, a trailing blank and an accented
  // letter all make a keyword unknown. A blank before a real keyword, and a byte order mark, each
  // get their own message saying how the line must begin.
  VerifieLesCas({
      {"copiedossier" + reste, inconnu("copiedossier", "CopieDossier")},
      {"CopieDossiers" + reste, inconnu("CopieDossiers", "CopieDossier")},
      {"COPIEDOSSIER" + reste, inconnu("COPIEDOSSIER", "CopieDossier")},
      {"Copie Dossier" + reste, inconnu("Copie Dossier", "CopieDossier")},
      {"CopeiDossier" + reste, inconnu("CopeiDossier", "CopieDossier")},
      {"Exec |/bin/true|", inconnu("Exec ", "Exec")},
      {"exec|/bin/true|", inconnu("exec", "Exec")},
      {"Exe|/bin/true|", inconnu("Exe", "Exec")},
      {"Exec/bin/true|-x", inconnu("Exec/bin/true", "Exec")},
      {"CreateDir|" + dir.Path("x"), inconnu("CreateDir", "CreateDirUTF8")},
      {"CreateDirUtf8|" + dir.Path("x"), inconnu("CreateDirUtf8", "CreateDirUTF8")},
      {"DeleteDirectoy|" + dir.Path("x") + "|", inconnu("DeleteDirectoy", "DeleteDirectory")},
      {"SupprimeFichier|" + dest + "||*|TousAges", inconnu("SupprimeFichier", "SupprimeFichiers")},
      {"supprime fichiers|" + dest + "||*|TousAges",
       inconnu("supprime fichiers", "SupprimeFichiers")},
      {"OteAttribut|" + src + "||*", inconnu("OteAttribut", "OteAttributs")},
      {"ÔteAttributs|" + src + "||*", inconnu("ÔteAttributs", "OteAttributs")},
      {" CopieDossier" + reste,
       {"un blanc précède le mot-clé \"CopieDossier\" : la ligne est inactive ; retirez-le pour "
        "qu'elle commence par \"CopieDossier|\""}},
      {"\t Exec|/bin/true|",
       {"un blanc précède le mot-clé \"Exec\" : la ligne est inactive ; retirez-le pour qu'elle "
        "commence par \"Exec|\""}},
      {"\xEF\xBB\xBF"
       "CreateDirUTF8|" +
           dir.Path("x"),
       {"une marque d'ordre des octets (BOM) précède le mot-clé : la ligne est inactive ; "
        "enregistrez le fichier en UTF-8 sans BOM pour qu'elle commence par \"CreateDirUTF8|\""}},
  });
}

// More "|" than fields loses the first fields; fewer shifts them and hands one the keyword.
TEST_F(VerificationTest, WrongNumberOfFields) {
  // When the count is wrong, fields are read from the right. "CreateDirUTF8|/a|/b|/c" has three
  // fields for one, so "/c" becomes the folder and "/a|/b" is lost. With too few, the keyword
  // falls into a field: in "CopieDossier|src|dest", dest becomes field 6, src field 5, the keyword
  // field 4, and fields 1 to 3 stay empty.
  const std::string plus = "\" ; un \"|\" est-il de trop, ou dans un chemin ou des paramètres ?";
  // The ending of every message about too few fields.
  const std::string moins = " ; manque-t-il un champ ?";
  VerifieLesCas({
      {Copie("/x|" + src, kInclure, "*", "TousAges", dest),
       {"la ligne a 7 champs au lieu de 6 : les champs étant pris depuis la droite, \"/x\" est "
        "perdu et le champ 1 (dossier source) reçoit \"" +
        src + plus}},
      {"Exec|/bin/sh|-c ls | wc -l",
       {"la ligne a 3 champs au lieu de 2 : les champs étant pris depuis la droite, \"/bin/sh\" "
        "est perdu et le champ 1 (programme) reçoit \"-c ls " +
        plus}},
      {"CreateDirUTF8|/a|/b|/c",
       {"la ligne a 3 champs au lieu de 1 : les champs étant pris depuis la droite, \"/a|/b\" est "
        "perdu et le champ 1 (dossier à créer) reçoit \"/c" +
        plus}},
      {"Exec|/bin/true",
       {"la ligne a 1 champ au lieu de 2 : les champs étant pris depuis la droite, le champ 1 "
        "(programme) reçoit \"Exec\" et \"/bin/true\" devient le champ 2 (paramètres)" +
        moins}},
      {"DeleteDirectory|" + dir.Path("x"),
       {"la ligne a 1 champ au lieu de 2 : les champs étant pris depuis la droite, le champ 1 "
        "(dossier à supprimer) reçoit \"DeleteDirectory\" et \"" +
        dir.Path("x") + "\" devient le champ 2 (option de vidage)" + moins}},
      {"SupprimeFichiers|" + dest + "|*|TousAges",
       {"la ligne a 3 champs au lieu de 4 : les champs étant pris depuis la droite, le champ 1 "
        "(dossier) reçoit \"SupprimeFichiers\" et \"" +
        dest + "\" devient le champ 2 (sous-dossiers)" + moins}},
      {"CopieDossier|" + src + "|" + kInclure + "|*|TousAges",
       {"la ligne a 4 champs au lieu de 6 : les champs étant pris depuis la droite, le champ 2 "
        "(sous-dossiers) reçoit \"CopieDossier\", le champ 1 reste vide, et \"" +
        src + "\" devient le champ 3 (filtre)" + moins}},
      {"CopieDossier|" + src + "|" + dest,
       {"la ligne a 2 champs au lieu de 6 : les champs étant pris depuis la droite, le champ 4 "
        "(âge) reçoit \"CopieDossier\", les champs 1 à 3 restent vides, et \"" +
        src + "\" devient le champ 5 (dossier de destination)" + moins}},
      {"OteAttributs|" + src + "|*",
       {"la ligne a 2 champs au lieu de 3 : les champs étant pris depuis la droite, le champ 1 "
        "(dossier) reçoit \"OteAttributs\" et \"" +
        src + "\" devient le champ 2 (sous-dossiers)" + moins}},
  });
}

// An option word almost right silently means its opposite: the message says what the line does.
TEST_F(VerificationTest, OptionWordsAlmostRight) {
  // A near miss of an option word is read as the option being absent. The message says what the
  // line will then do and suggests the word.
  const auto sousDossiers = [](const std::string& option) {
    return Messages{"l'option " + G(option) +
                    " n'est pas reconnue : les sous-dossiers ne seront pas inclus ; vouliez-vous "
                    "dire \"Inclure les sous-dossiers\" ?"};
  };
  const auto vider = [](const std::string& option) {
    return Messages{"l'option " + G(option) +
                    " n'est pas reconnue : le dossier sera supprimé avec son contenu, pas "
                    "seulement vidé ; vouliez-vous dire \"Vider seulement\" ?"};
  };
  // The suggestion keeps any sub-folder part as written, as in "Créer dossier date-heure/Travail"
  // for "créer dossier date-heure/Travail".
  const auto dateHeure = [](const std::string& option, const std::string& voulu) {
    return Messages{"l'option " + G(option) +
                    " n'est pas reconnue : la copie ira directement dans la destination, sans "
                    "dossier date-heure ; vouliez-vous dire " +
                    G(voulu) + " ?"};
  };
  // A folder that does not exist; the option cases below draw no message about that.
  const std::string vieux = dir.Path("vieux");
  // A word unlike the option, such as "Oui" or "Vider", gets a message saying to leave the field
  // empty or write the option. A sub-folder name glued to the date-time option without a delimiter
  // is named with the folder name it would make. On Windows a backslash is the delimiter and draws
  // nothing, while elsewhere it becomes part of the glued name.
  VerifieLesCas({
      {Copie(src, "Inclure les sous-dossier", "*", "TousAges", dest),
       sousDossiers("Inclure les sous-dossier")},
      {Copie(src, "inclure les sous-dossiers", "*", "TousAges", dest),
       sousDossiers("inclure les sous-dossiers")},
      {Copie(src, "Inclure les sous-dossiers ", "*", "TousAges", dest),
       sousDossiers("Inclure les sous-dossiers ")},
      {Copie(src, "Inclure sous-dossiers", "*", "TousAges", dest),
       sousDossiers("Inclure sous-dossiers")},
      {"SupprimeFichiers|" + dest + "|Inclure les sous dossiers|*|TousAges",
       sousDossiers("Inclure les sous dossiers")},
      {"OteAttributs|" + src + "|Inclure les sous-dosiers|*",
       sousDossiers("Inclure les sous-dosiers")},
      {"OteAttributs|" + src + "|Oui|*",
       {"le champ 2 \"Oui\" n'est pas l'option \"Inclure les sous-dossiers\" : les sous-dossiers "
        "ne seront pas inclus ; laissez-le vide, ou écrivez \"Inclure les sous-dossiers\" pour les "
        "inclure"}},
      {"DeleteDirectory|" + vieux + "|Vider seulement ", vider("Vider seulement ")},
      {"DeleteDirectory|" + vieux + "|vider seulement", vider("vider seulement")},
      {"DeleteDirectory|" + vieux + "|Vider seulment", vider("Vider seulment")},
      {"DeleteDirectory|" + vieux + "|Vider",
       {"le champ 2 \"Vider\" n'est pas l'option \"Vider seulement\" : le dossier sera supprimé "
        "avec son contenu ; laissez-le vide, ou écrivez \"Vider seulement\" pour seulement le "
        "vider"}},
      {Copie(src, kInclure, "*", "TousAges", dest, "Créer dossier date heure"),
       dateHeure("Créer dossier date heure", "Créer dossier date-heure")},
      {Copie(src, kInclure, "*", "TousAges", dest, "Creer dossier date-heure"),
       dateHeure("Creer dossier date-heure", "Créer dossier date-heure")},
      {Copie(src, kInclure, "*", "TousAges", dest, "créer dossier date-heure/Travail"),
       dateHeure("créer dossier date-heure/Travail", "Créer dossier date-heure/Travail")},
      {Copie(src, kInclure, "*", "TousAges", dest, "Créer dossier date-heureTravail"),
       {"le sous-dossier \"Travail\" suit l'option sans délimiteur : il sera collé au nom du "
        "dossier date-heure (AAMMJJhhmmssTravail) ; vouliez-vous dire \"" +
        WithDelims("Créer dossier date-heure/Travail") + "\" ?"}},
#ifdef _WIN32
      // The backslash is the delimiter here.
      {Copie(src, kInclure, "*", "TousAges", dest, "Créer dossier date-heure\\Travail"), {}},
#else
      {Copie(src, kInclure, "*", "TousAges", dest, "Créer dossier date-heure\\Travail"),
       {"le sous-dossier \"\\Travail\" suit l'option sans délimiteur : il sera collé au nom du "
        "dossier date-heure (AAMMJJhhmmss\\Travail) ; vouliez-vous dire \"Créer dossier "
        "date-heure/Travail\" ?"}},
#endif
      {Copie(src, kInclure, "*", "TousAges", dest, "Oui"),
       {"le champ 6 \"Oui\" n'est pas l'option \"Créer dossier date-heure\" : la copie ira "
        "directement dans la destination, sans dossier date-heure ; laissez-le vide, ou écrivez "
        "\"Créer dossier date-heure\" pour en créer un"}},
  });
}

// The mask error that would break the run off, whichever kind of line holds the filter.
TEST_F(VerificationTest, InvalidMasks) {
  // Each message quotes the whole filter, then an English text quoting just the element at fault.
  // In "*.txt [a" only "[a" is named, and in "*.txt;[-a]" only "[-a]", so elements separated by a
  // blank or ';' are judged one by one.
  const std::string suite =
      ") : l'exécution s'arrêtera à cette ligne, sans exécuter les suivantes ; un ensemble "
      "\"[...]\" doit être fermé par \"]\", non vide et ne pas commencer par \"-\" (pour un \"[\" "
      "ordinaire, écrivez \"[[]\")";
  VerifieLesCas({
      {Copie(src, kInclure, "*.txt [a", "TousAges", dest),
       {"le filtre \"*.txt [a\" est invalide (The char set in mask \"[a\" is not valid!" + suite}},
      {"SupprimeFichiers|" + dest + "||a[]b|TousAges",
       {"le filtre \"a[]b\" est invalide (The char set in mask \"a[]b\" is not valid!" + suite}},
      {"OteAttributs|" + src + "||*.txt;[-a]",
       {"le filtre \"*.txt;[-a]\" est invalide (The char set in mask \"[-a]\" is not valid!" +
        suite}},
      {"OteAttributs|" + src + "||[!]",
       {"le filtre \"[!]\" est invalide (The char set in mask \"[!]\" is not valid!" + suite}},
  });
  // The way out the message gives is a valid mask that takes a "[" as it is.
  TMaskList crochet("[[]");
  // "[[]" is a set holding "[", so it matches that single character and not "a".
  EXPECT_TRUE(crochet.Matches("["));
  EXPECT_FALSE(crochet.Matches("a"));
}

// An age the run cannot read selects no file at all.
TEST_F(VerificationTest, UnreadableAges) {
  // Builders for a copy line and a delete line that differ only in the age field.
  const auto copie = [&](const std::string& age) { return Copie(src, kInclure, "*", age, dest); };
  const auto supprime = [&](const std::string& age) {
    return "SupprimeFichiers|" + dest + "||*|" + age;
  };
  const std::string rienCopie = " : aucun fichier ne sera copié ; ";
  const std::string rienSupprime = " : aucun fichier ne sera supprimé ; ";
  // A near miss gets the word it resembles, and a number with a stray blank or space gets the
  // number without it. Other text gets the general message. Zero of either sign selects nothing.
  // "MiseAJour", whatever its letter case, is only for copies, while "TOUSAGES" on a delete is
  // simply unrecognised.
  VerifieLesCas({
      {copie("tousages"),
       {"l'âge \"tousages\" n'est pas reconnu" + rienCopie + "vouliez-vous dire \"TousAges\" ?"}},
      {copie("Tous ages"),
       {"l'âge \"Tous ages\" n'est pas reconnu" + rienCopie + "vouliez-vous dire \"TousAges\" ?"}},
      {copie("Miseajour"),
       {"l'âge \"Miseajour\" n'est pas reconnu" + rienCopie + "vouliez-vous dire \"MiseAJour\" ?"}},
      {copie("Mise à jour"),
       {"l'âge \"Mise à jour\" n'est pas reconnu" + rienCopie +
        "vouliez-vous dire \"MiseAJour\" ?"}},
      {copie("60 "),
       {"l'âge \"60 \" n'est pas reconnu" + rienCopie + "vouliez-vous dire \"60\" ?"}},
      {copie("-1 440"),
       {"l'âge \"-1 440\" n'est pas reconnu" + rienCopie + "vouliez-vous dire \"-1440\" ?"}},
      {copie("1,5"),
       {"l'âge \"1,5\" n'est ni un nombre entier de minutes ni \"TousAges\" ou "
        "\"MiseAJour\"" +
        rienCopie + "écrivez l'un ou l'autre"}},
      {copie(""),
       {"l'âge \"\" n'est ni un nombre entier de minutes ni \"TousAges\" ou "
        "\"MiseAJour\"" +
        rienCopie + "écrivez l'un ou l'autre"}},
      {copie("0"),
       {"l'âge \"0\" ne choisit aucun fichier" + rienCopie +
        "indiquez un nombre de minutes non nul, \"TousAges\" ou \"MiseAJour\""}},
      {supprime("-0"),
       {"l'âge \"-0\" ne choisit aucun fichier" + rienSupprime +
        "indiquez un nombre de minutes non nul ou \"TousAges\""}},
      {supprime("MiseAJour"),
       {"l'âge \"MiseAJour\" ne vaut que pour une copie" + rienSupprime +
        "vouliez-vous dire \"TousAges\" ou un nombre de minutes ?"}},
      {supprime("miseajour"),
       {"l'âge \"miseajour\" ne vaut que pour une copie" + rienSupprime +
        "vouliez-vous dire \"TousAges\" ou un nombre de minutes ?"}},
      {supprime("TOUSAGES"),
       {"l'âge \"TOUSAGES\" n'est pas reconnu" + rienSupprime +
        "vouliez-vous dire \"TousAges\" ?"}},
      {supprime("deux jours"),
       {"l'âge \"deux jours\" n'est ni un nombre entier de minutes ni "
        "\"TousAges\"" +
        rienSupprime + "écrivez l'un ou l'autre"}},
  });
}

// An empty folder or program: what the run does with it instead.
TEST_F(VerificationTest, EmptyFolderFields) {
  // The consequence named depends on the task: a folder create or delete and an Exec fail, while a
  // copy, a file delete or an attribute task just does nothing.
  const std::string dossier = " ; indiquez le chemin complet du dossier";
  VerifieLesCas({
      {"CreateDirUTF8|", {"le dossier à créer est vide : la tâche échouera" + dossier}},
      {"DeleteDirectory||Vider seulement",
       {"le dossier à supprimer est vide : la tâche échouera" + dossier}},
      {Copie("", kInclure, "*", "TousAges", dest),
       {"le dossier source est vide : aucun fichier ne sera copié" + dossier}},
      {Copie(src, kInclure, "*", "TousAges", ""),
       {"le dossier de destination est vide : aucun fichier ne sera copié" + dossier}},
      {"SupprimeFichiers||" + std::string(kInclure) + "|*|TousAges",
       {"le dossier des fichiers à supprimer est vide : aucun fichier ne sera supprimé" + dossier}},
      {"OteAttributs|||*",
       {"le dossier des fichiers est vide : aucun attribut ne sera changé" + dossier}},
      {"Exec||",
       {"le programme est vide : la tâche échouera ; indiquez le chemin complet du "
        "programme"}},
  });
}

// A relative path depends on the folder the program is started from.
TEST_F(VerificationTest, RelativePaths) {
  // Each relative path draws its own message, in field order, as the copy with two of them shows.
  // On Windows, a path from the drive's root and a drive letter without a delimiter are both
  // relative, and elsewhere "C:\Temp" is. "~" is not expanded, and the message suggests the path
  // under the fixture's home folder. A leading blank also makes a path relative, and the
  // suggestion drops it.
  const std::string depend = " : il dépend du dossier d'où Quernel est lancé ; ";
  const std::string relatif = " est un chemin relatif" + depend;
  VerifieLesCas({
      {"CreateDirUTF8|nouveau",
       {"le dossier à créer \"nouveau\"" + relatif + "indiquez le chemin complet du dossier"}},
      {"DeleteDirectory|../vieux|",
       {"le dossier à supprimer \"../vieux\"" + relatif + "indiquez le chemin complet du dossier"}},
      {Copie("./src", kInclure, "*", "TousAges", "sauvegarde"),
       {"le dossier source \"./src\"" + relatif + "indiquez le chemin complet du dossier",
        "le dossier de destination \"sauvegarde\"" + relatif +
            "indiquez le chemin complet du dossier"}},
#ifdef _WIN32
      // The current drive's root, and drive C's current folder: both depend on the run.
      {"SupprimeFichiers|\\Temp||*|TousAges",
       {"le dossier des fichiers à supprimer \"\\Temp\"" + relatif +
        "indiquez le chemin complet du dossier"}},
      {"SupprimeFichiers|C:Temp||*|TousAges",
       {"le dossier des fichiers à supprimer \"C:Temp\"" + relatif +
        "indiquez le chemin complet du dossier"}},
#else
      {"SupprimeFichiers|C:\\Temp||*|TousAges",
       {"le dossier des fichiers à supprimer \"C:\\Temp\"" + relatif +
        "indiquez le chemin complet du dossier"}},
#endif
      {"OteAttributs|~/Documents||*",
       {"le dossier des fichiers \"~/Documents\" est un chemin relatif où \"~\" ne désigne pas le "
        "dossier personnel" +
        depend + "vouliez-vous dire \"" + dir.Path("maison/Documents") + "\" ?"}},
      {"SupprimeFichiers|~||*|TousAges",
       {"le dossier des fichiers à supprimer \"~\" est un chemin relatif où \"~\" ne désigne pas "
        "le dossier personnel" +
        depend + "vouliez-vous dire \"" + maison + "\" ?"}},
      {Copie(" " + src, kInclure, "*", "TousAges", dest),
       {"le dossier source \" " + src +
        "\" commence par un blanc, ce qui en fait un chemin relatif" + depend +
        "vouliez-vous dire \"" + src + "\" ?"}},
      {"Exec|bin/outil|-x",
       {"le programme \"bin/outil\"" + relatif + "indiquez le chemin complet du programme"}},
      {"Exec|~/bin/outil|",
       {"le programme \"~/bin/outil\" est un chemin relatif où \"~\" ne désigne pas le dossier "
        "personnel" +
        depend + "vouliez-vous dire \"" + dir.Path("maison/bin/outil") + "\" ?"}},
  });
}

// A folder read from that does not exist makes the task do nothing; a program that does not exist
// makes it fail.
TEST_F(VerificationTest, MissingFoldersAndPrograms) {
  // A copy source that is a file counts like a missing folder. For Exec, a folder in place of the
  // program fails too, and the program is also checked when it stands quoted at the start of a
  // command line.
  const std::string absent = dir.Path("absent");
  const std::string outil = dir.Path("absent/outil");
  const std::string fichier = dir.Path("src/a.txt");
  VerifieLesCas({
      {Copie(absent, kInclure, "*", "TousAges", dest),
       {"le dossier source \"" + absent +
        "\" n'existe pas : aucun fichier ne sera copié ; vérifiez le chemin"}},
      {Copie(fichier, kInclure, "*", "TousAges", dest),
       {"le dossier source \"" + fichier +
        "\" est un fichier, pas un dossier : aucun fichier ne sera copié ; vérifiez le chemin"}},
      {"SupprimeFichiers|" + absent + "||*|TousAges",
       {"le dossier des fichiers à supprimer \"" + absent +
        "\" n'existe pas : aucun fichier ne sera supprimé ; vérifiez le chemin"}},
      {"OteAttributs|" + absent + "||*",
       {"le dossier des fichiers \"" + absent +
        "\" n'existe pas : aucun attribut ne sera changé ; vérifiez le chemin"}},
      {"Exec|" + outil + "|",
       {"le programme \"" + outil + "\" n'existe pas : la tâche échouera ; vérifiez le chemin"}},
      {"Exec|" + src + "|",
       {"le programme \"" + src + "\" est un dossier : la tâche échouera ; vérifiez le chemin"}},
      // The program the command line starts, when the path holds a double quote.
      {"Exec|\"" + outil + "\" -x|",
       {"le programme \"" + outil + "\" n'existe pas : la tâche échouera ; vérifiez le chemin"}},
  });
}

// A folder made one level only, whose parent is missing, is never made.
TEST_F(VerificationTest, FoldersWhoseParentIsMissing) {
  // Only one level is made, so the missing parent is named, with "." and the trailing delimiter of
  // "absent/./loin/" left out of the path. A folder one level below an existing one draws nothing,
  // and so does a chain in which each earlier line makes the next one's parent.
  const std::string absent = dir.Path("absent");
  VerifieLesCas({
      {"CreateDirUTF8|" + dir.Path("absent/x"),
       {"le dossier \"" + absent +
        "\", parent du dossier à créer, n'existe pas : la tâche échouera, un seul niveau de "
        "dossier étant créé ; créez d'abord le dossier parent"}},
      {Copie(src, kInclure, "*", "TousAges", dir.Path("absent/./loin/")),
       {"le dossier \"" + absent +
        "\", parent du dossier de destination, n'existe pas : la destination ne sera pas créée "
        "et aucun fichier ne sera copié, un seul niveau de dossier étant créé ; créez d'abord le "
        "dossier parent"}},
      // One level below a folder that is there: made by the task.
      {"CreateDirUTF8|" + absent, {}},
      {Copie(src, kInclure, "*", "TousAges", absent, "Créer dossier date-heure/Travail"), {}},
  });
  // Made by an earlier line.
  EXPECT_EQ(Verifie(Lignes{"CreateDirUTF8|" + absent, "CreateDirUTF8|" + dir.Path("absent/x"),
                           Copie(src, kInclure, "*", "TousAges", dir.Path("absent/x/y"))}),
            Messages{});
}

// A folder that an earlier line creates or copies into exists by the time a later line reads it;
// one made only by a later line does not.
TEST_F(VerificationTest, FoldersMadeByEarlierLines) {
  // A folder under the destination of an earlier copy with subfolders, here copie/sub, draws no
  // message either.
  const std::string nouveau = dir.Path("nouveau");
  const std::string copie = dir.Path("copie");
  EXPECT_EQ(Verifie(Lignes{
                "CreateDirUTF8|" + nouveau,
                Copie(dir.Path("nouveau/"), kInclure, "*", "TousAges", copie),
                "SupprimeFichiers|" + dir.Path("copie/sub") + "|" + kInclure + "|*|-1440",
                "OteAttributs|" + copie + "||*",
            }),
            Messages{});
  // Order matters: the folder is made only by the second line, so the first still reads a missing
  // folder.
  EXPECT_EQ(Verifie(Lignes{
                "SupprimeFichiers|" + nouveau + "||*|TousAges",
                "CreateDirUTF8|" + nouveau,
            }),
            Messages{"1: le dossier des fichiers à supprimer \"" + nouveau +
                     "\" n'existe pas : aucun fichier ne sera supprimé ; vérifiez le chemin"});
}

// Deleting from the root, or the home folder, or a folder that holds it.
TEST_F(VerificationTest, RootAndHomeFolder) {
  // The shared ending of every message that refuses the root.
  const std::string racineSupprimee =
      " est la racine du système de fichiers : sa suppression sera refusée et la tâche échouera ; "
      "indiquez le dossier voulu";
  const auto supprime = [](const std::string& dossier) {
    return "le dossier à supprimer \"" + dossier + "\"";
  };
  const auto fichiers = [](const std::string& dossier) {
    return "le dossier des fichiers à supprimer \"" + dossier + "\"";
  };
  // The root written in other ways.
#ifdef _WIN32
  const std::string lettre = racine.substr(0, 2);
  const std::vector<std::string> racines = {lettre + "/", racine + "Windows\\..",
                                            racine + "absent\\..\\.", "\\\\serveur\\partage",
                                            "\\\\serveur\\partage\\"};
#else
  // The root reached through "//", through "..", or through a missing folder followed by ".." and
  // "." still counts as the root.
  const std::vector<std::string> racines = {"//", "/tmp/..", "/absent/../."};
#endif
  // The root, the home folder and a folder holding it each get their own message, and the wording
  // changes with the option: deleted or emptied, with or without subfolders. Deleting only the
  // direct files of the home folder's parent draws nothing, since the home folder's own files are
  // not among them.
  std::vector<Cas> cas = {
      {"DeleteDirectory|" + racine + "|", {supprime(racine) + racineSupprimee}},
      {"DeleteDirectory|" + maison + "|",
       {supprime(maison) + " est votre dossier personnel : la tâche le supprimera avec tout son "
                           "contenu ; indiquez le sous-dossier voulu"}},
      {"DeleteDirectory|" + dir.Path("maison/") + "|Vider seulement",
       {supprime(dir.Path("maison/")) + " est votre dossier personnel : la tâche le videra "
                                        "entièrement ; indiquez le sous-dossier voulu"}},
      {"DeleteDirectory|" + dir.path() + "|",
       {supprime(dir.path()) + " contient votre dossier personnel \"" + maison +
        "\" : la tâche le supprimera avec tout son contenu, votre dossier personnel compris ; "
        "indiquez le dossier voulu"}},
      {"DeleteDirectory|" + dir.path() + "|Vider seulement",
       {supprime(dir.path()) + " contient votre dossier personnel \"" + maison +
        "\" : la tâche le videra, votre dossier personnel compris ; indiquez le dossier voulu"}},
      {"SupprimeFichiers|" + racine + "|" + std::string(kInclure) + "|*|TousAges",
       {fichiers(racine) + " est la racine du système de fichiers : la suppression avec les "
                           "sous-dossiers sera refusée et la tâche échouera ; indiquez le "
                           "dossier voulu"}},
      {"SupprimeFichiers|" + maison + "|" + std::string(kInclure) + "|*|TousAges",
       {fichiers(maison) + " est votre dossier personnel : la tâche supprimera les fichiers "
                           "choisis dans tout votre dossier personnel, sous-dossiers compris ; "
                           "indiquez le sous-dossier voulu"}},
      {"SupprimeFichiers|" + maison + "||*|-60",
       {fichiers(maison) + " est votre dossier personnel : la tâche supprimera les fichiers "
                           "choisis placés directement dans votre dossier personnel ; indiquez le "
                           "sous-dossier voulu"}},
      {"SupprimeFichiers|" + dir.path() + "|" + std::string(kInclure) + "|*|TousAges",
       {fichiers(dir.path()) + " contient votre dossier personnel \"" + maison +
        "\" : la tâche supprimera les fichiers choisis jusque dans votre dossier personnel ; "
        "indiquez le dossier voulu"}},
      // Without its subfolders, the folder above the home folder loses only its own files.
      {"SupprimeFichiers|" + dir.path() + "||*|TousAges", {}},
      {"OteAttributs|" + racine + "|" + std::string(kInclure) + "|*",
       {"le dossier des fichiers \"" + racine +
        "\" est la racine du système de fichiers : avec les sous-dossiers, la tâche sera refusée "
        "et échouera ; indiquez le dossier voulu"}},
  };
  // Each other spelling of the root is still refused when it is only to be emptied.
  for (const std::string& r : racines) {
    cas.push_back({"DeleteDirectory|" + r + "|Vider seulement", {supprime(r) + racineSupprimee}});
  }
  VerifieLesCas(cas);
}

// The root and the home folder reached through links.
TEST_F(VerificationTest, RootAndHomeFolderThroughLinks) {
  // A link to the root or the home folder is reported as the root or the home folder, quoted under
  // the link's own name.
  QUERNEL_MAKE_LINK(racine, dir.Path("racine"));
  QUERNEL_MAKE_LINK(maison, dir.Path("chez-moi"));
  const std::string racineLien = dir.Path("racine");
  const std::string chezMoi = dir.Path("chez-moi");
  VerifieLesCas({
      {"DeleteDirectory|" + racineLien + "|",
       {"le dossier à supprimer \"" + racineLien +
        "\" est la racine du système de fichiers : sa suppression sera refusée et la tâche "
        "échouera ; indiquez le dossier voulu"}},
      {"DeleteDirectory|" + chezMoi + "|",
       {"le dossier à supprimer \"" + chezMoi +
        "\" est votre dossier personnel : la tâche le supprimera avec tout son contenu ; "
        "indiquez le sous-dossier voulu"}},
      {"SupprimeFichiers|" + racineLien + "||*.log|TousAges",
       {"le dossier des fichiers à supprimer \"" + racineLien +
        "\" est la racine du système de fichiers : la tâche supprimera les fichiers choisis "
        "placés directement à la racine ; indiquez le dossier voulu"}},
  });
}

// A copy into its own source with its subfolders takes its earlier copies again at every run.
TEST_F(VerificationTest, CopyIntoItsOwnSource) {
  // "src/./sub/../sauvegarde" is found to be inside src, though the messages still quote the paths
  // as written. "src/." is the source itself and gets the other message.
  const std::string sauvegarde = dir.Path("src/sauvegarde");
  const std::string detour = dir.Path("src/./sub/../sauvegarde");
  VerifieLesCas({
      {Copie(src, kInclure, "*", "TousAges", sauvegarde), Dans(sauvegarde, src)},
      {Copie(dir.Path("src/"), kInclure, "*", "MiseAJour", detour), Dans(detour, dir.Path("src/"))},
      {Copie(src, kInclure, "*", "TousAges", src, "Créer dossier date-heure"),
       {"le dossier date-heure sera créé dans le dossier source " + G(src) + kRecopie}},
      {Copie(src, kInclure, "*", "TousAges", dir.Path("src/.")), {LuiMeme(src)}},
  });
}

// The same, the source reached through a link.
TEST_F(VerificationTest, CopyIntoItsOwnSourceThroughALink) {
  // Through a link named lien, "lien/sauvegarde" is inside the source and "lien" is the source
  // itself. The second draws its message even without subfolders.
  QUERNEL_MAKE_LINK(src, dir.Path("lien"));
  VerifieLesCas({
      {Copie(src, kInclure, "*", "TousAges", dir.Path("lien/sauvegarde")),
       Dans(dir.Path("lien/sauvegarde"), src)},
      {Copie(src, "", "*", "MiseAJour", dir.Path("lien")), {LuiMeme(src)}},
  });
}

// Every problem of a line, in the order of its fields, and the line numbers of the list.
TEST_F(VerificationTest, EveryProblemInLineOrder) {
  EXPECT_EQ(
      Verifie(Lignes{
          "-désactivée",
          "",
          Copie("src", "inclure les sous-dossiers", "[a", "tousages", "", "Oui"),
          "Exec|" + programme + "|",
          "exec|/bin/true|",
      }),
      (Messages{
          "3: le dossier source \"src\" est un chemin relatif : il dépend du dossier d'où Quernel "
          "est lancé ; indiquez le chemin complet du dossier",
          "3: l'option \"inclure les sous-dossiers\" n'est pas reconnue : les sous-dossiers ne "
          "seront pas inclus ; vouliez-vous dire \"Inclure les sous-dossiers\" ?",
          "3: le filtre \"[a\" est invalide (The char set in mask \"[a\" is not valid!) : "
          "l'exécution s'arrêtera à cette ligne, sans exécuter les suivantes ; un ensemble "
          "\"[...]\" doit être fermé par \"]\", non vide et ne pas commencer par \"-\" (pour un "
          "\"[\" ordinaire, écrivez \"[[]\")",
          "3: l'âge \"tousages\" n'est pas reconnu : aucun fichier ne sera copié ; vouliez-vous "
          "dire \"TousAges\" ?",
          "3: le dossier de destination est vide : aucun fichier ne sera copié ; indiquez le "
          "chemin complet du dossier",
          "3: le champ 6 \"Oui\" n'est pas l'option \"Créer dossier date-heure\" : la copie ira "
          "directement dans la destination, sans dossier date-heure ; laissez-le vide, ou écrivez "
          "\"Créer dossier date-heure\" pour en créer un",
          "5: le mot-clé \"exec\" n'est pas reconnu : la ligne est inactive ; vouliez-vous dire "
          "\"Exec\" ?",
      }));
  // An empty list gives no problem.
  EXPECT_EQ(Verifie(Lignes{}), Messages{});
}

// Field texts and file names are shown visibly: every message stays one line.
TEST_F(VerificationTest, MessagesStayOneLine) {
  // Control characters in a field are shown escaped, so a newline and a carriage return appear as
  // "\n" and "\r" and the message stays on one line.
  const std::vector<Probleme> p = VerifieTaches({"CreateDirUTF8|nou\nveau\r"});
  // ASSERT, so p[0] below is never read from an empty vector.
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].message,
            "le dossier à créer \"nou\\nveau\\r\" est un chemin relatif : il dépend du dossier "
            "d'où Quernel est lancé ; indiquez le chemin complet du dossier");
  // LigneProbleme writes "file:number: message" and escapes control characters in the file name
  // the same way.
  EXPECT_EQ(LigneProbleme("t.txt", {3, "m"}), "t.txt:3: m");
  EXPECT_EQ(LigneProbleme("a\nb.txt", {12, "m"}), "a\\nb.txt:12: m");
}

}  // namespace
}  // namespace quernel
