/*
 * Supplies the window's texts as vectors of lines, one entry per pane line, plus the phrases of
 * the status line under the output pane. The help lists are mostly literals, but some entries are
 * built at each call: the favourites folder named through the platform's path delimiter, or the
 * project address. TexteOuSontLesTaches reports the actual task folders and chooses its wording by
 * comparing them with the executable's folder. TexteEtatTache names a task's kind through
 * NomDuGenre, and TexteProgrammeEnCours relies on Duree for the elapsed time.
 */
#include "app/textes.h"

#include <cstdio>

#include "platform/paths.h"
#include "tasks/ligne.h"

namespace quernel {
namespace {

// The favourites folder as the help names it: relative to the folder of the task folders.
std::string Favoris() { return "Tâches" + std::string(1, platform::kPathDelim) + "favorites"; }

// Unlike Favoris, this builds the real path from the task folder actually in use, for the lines
// that show where the favourites are.
std::string DossierFavorisDe(const std::string& dossierTaches) {
  return platform::AppendPathDelim(dossierTaches) + "favorites";
}

// The kind of a task as the status line names it.
const char* NomDuGenre(GenreTache genre) {
  // Each named kind has its own phrase; Inactive breaks out to the fallback below, which also
  // answers for any value not listed.
  switch (genre) {
    case GenreTache::CreateDirUTF8:
      return "création d'un dossier";
    case GenreTache::DeleteDirectory:
      return "suppression d'un dossier";
    case GenreTache::CopieDossier:
      return "copie d'un dossier";
    case GenreTache::SupprimeFichiers:
      return "suppression de fichiers";
    case GenreTache::OteAttributs:
      return "enlèvement de l'attribut \"ReadOnly\"";
    case GenreTache::Exec:
      return "commande externe";
    case GenreTache::Inactive:
      break;
  }
  return "ligne inactive";
}

}  // namespace

// The help texts are lists of lines; a line longer than the source's width is written as adjacent
// literals. bugprone-suspicious-missing-comma takes the first such line of each list for a missing
// comma: it tells a list where wrapping is common by counting literal elements, and a list of
// std::string has none.
std::vector<std::string> TexteMemoMoniteur() {
  // Blank and space-only entries are kept on purpose: each one becomes an empty line in the pane.
  return {
      "TACHES ELEMENTAIRES, TACHES, TACHES FAVORITES",
      "Voir sous l'onglet \"Aide\".",
      "",
      "",
      "   ",
      "",
      "",
      "",
  };
}

// The favourites line is assembled at each call, so the folder shows the current platform's
// delimiter.
std::vector<std::string> TexteMemoAideListeDesTaches() {
  return {
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "Pour ajouter une tâche nouvelle, utiliser les onglets \"Crée/supprime un dossier\", \"Copie "
      "un dossier\", \"Supprime des fichiers\", \"Attributs de fichiers\" ou \"Commande externe\".",
      "Pour ajouter une tâche existante, utiliser sous l'onglet \"Fichiers\" la rubrique "
      "\"Ouvrir\".",
      "",
      "La \"Liste des tâches\" peut être modifiée par les fonctions d'édition. En particulier, on "
      "peut supprimer une tâche (c'est-à-dire une ligne), permuter deux tâches (c'est-à-dire deux "
      "lignes), etc.",
      "Pour inactiver une tâche, insérer le symbole - (c'est-à-dire un \"signe moins\") en début "
      "de ligne.",
      "",
      "Pour enregistrer la \"Liste des tâches\",  utiliser sous l'onglet \"Fichiers\" la rubrique "
      "\"Enregistrer sous\".",
      std::string("Pour définir une tâche favorite, enregistrer la tâche dans le dossier \"") +
          Favoris() + "\".",
      "",
      "Pour exécuter la Liste des tâches, utiliser l'onglet \"Exécute les tâches\".",
      "",
      "",
  };
}

// The backslashes are doubled so the pane shows single ones in the Windows paths; the entry ending
// in a space runs on into "sont créés." on the next line.
std::vector<std::string> TexteMemoAideCopieDossier() {
  return {
      "FILTRE DE FICHIERS",
      "Voir sous l'onglet \"Aide\".",
      "",
      "DOSSIER DE DESTINATION",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "Si la source est \"c:\\da\\db\" et la destination \"c:\\dx\\dy\\dz\", alors le contenu du "
      "dossier db est copié dans le dossier dz.",
      "S'il n'existe pas, le dossier dz est créé.",
      "Si db inclut une arborescence de sous-dossiers, une arborescence de mêmes noms est créée "
      "dans dz; cependant, seuls les sous-dossiers contenant au moins un fichier filtré (sans "
      "tenir compte de son âge) ",
      "sont créés.",
      "",
      "Si l'on veut que le dossier db soit créé dans dz, la destination doit être "
      "\"c:\\dx\\dy\\dz\\db\".",
      "",
      "POUR COPIER UN SEUL FICHIER,",
      "    - ne pas \"Inclure les sous-dossiers\";",
      "    - comme filtre, entrer le nom du fichier;",
      "    - sélectionner les fichiers \"De tous âges\".",
  };
}

std::vector<std::string> TexteMemoSupprimeAide() {
  return {
      "FILTRE DE FICHIERS",
      "Voir sous l'onglet \"Aide\".",
      "",
      "POUR SUPPRIMER UN SEUL FICHIER",
      "    - ne pas \"Inclure les sous-dossiers\";",
      "    - comme filtre, entrer le nom du fichier;",
      "    - sélectionner les fichiers \"De tous âges\".",
      "",
      "",
  };
}

std::vector<std::string> TexteMemoAttributs() {
  return {
      "ATTRIBUTS DE FICHIERS ET SUPPRESSION DE FICHIERS OU SUPPRESSION DE DOSSIERS",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "Si un fichier porte l'attribut \"ReadOnly\" (c'est-à-dire \"Lecture seule\"), sa "
      "suppression ne pourra pas être réalisée.",
      "Pendant la suppression d'un dossier, si un fichier avec l'attribut \"ReadOnly\" est "
      "rencontré, la suppression du dossier est interrompue et un message d'erreur est retourné.",
      "Si on veut éviter cette situation, avant de supprimer un fichier ou un dossier, on peut "
      "enlever l'attribut \"ReadOnly\" aux fichiers qui le possèdent.",
      "",
      "FILTRE DE FICHIERS",
      "Voir sous l'onglet \"Aide\".",
      "",
  };
}

// In the first example, the address line is indented by 12 spaces, the same indent as the path
// line above it.
std::vector<std::string> TexteMemoCommandeExterne() {
  return {
      "Exemple 1:",
      "            C:\\Program Files\\Internet Explorer\\iexplore.exe",
      std::string(12, ' ') + kAdresseProjet,
      "",
      "Exemple 2:",
      "            C:\\Windows\\System32\\CMD.exe",
      "            /C DIR > \"CMD-Rapport.txt\"",
      "",
      "Exemple 3:",
      "           C:\\Windows\\System32\\robocopy.exe",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "           /S \"C:\\Users\\Ulvane\\Temporaires\" \"C:\\Users\\Ulvane\\Work\" "
      "/LOG:\"Robocopy-Journal.txt\"",
  };
}

// Each numbered step is split across several entries, and continuation lines start with six spaces
// to sit under the step's text; the section on favourites takes its folder name from Favoris.
std::vector<std::string> TexteMemoAide() {
  return {
      "FILTRE DE FICHIERS",
      "     *        signifie qu'il faut copier tous les fichiers.",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "   *.*       désigne tous les fichiers qui ont un nom et une extension; les fichiers sans "
      "extension seront ignorés.",
      "   *.txt    désigne tous les fichiers qui portent l'extension \"txt\".",
      "Les règles habituelles pour les symboles * et ? sont valables.",
      "Le filtre n'est appliqué qu'aux fichiers; les dossiers ne sont pas concernés.",
      "Pour entrer une liste de filtres, les séparer par des ; (points-virgules). ",
      "Un fichier est accepté par la liste des filtres si et seulement si le fichier est accepté "
      "par au moins un filtre.",
      "",
      "1. TACHES ELEMENTAIRES",
      "1.1 Pour créer: pour définir une nouvelle tâche, passer par les onglets  \"Crée/supprime un "
      "dossier\", \"Copie un dossier\", \"Supprime des fichiers\", \"Attributs de fichiers\" ou "
      "\"Commande externe\",",
      "      puis cliquer sur le bouton \"Ajoute ...\".",
      "1.2 Pour observer: sous l'onglet \"Liste des tâches\", une ligne (c'est-à-dire une tâche) a "
      "été ajoutée.",
      "1.3 Pour oxécuter: sous l'onglet \"Exécute les tâches\", cliquer sur le bouton \"Exécute la "
      "liste des tâches\".",
      "1.4 Pour enregistrer la liste des tâches: dans le dossier \"Tâches\", créer un sous-dossier "
      "\"élémentaires\" et, en passant par l'onglet \"Fichier\", rubrique \"Enregistrer sous\",  y "
      "enregistrer la tâche.",
      "",
      "2. TACHES",
      "2.1 Pour rajouter une nouvelle tâche à la liste, ",
      "      - charger une tâche existante via l'onglet \"Fichier\", rubrique \"Ouvrir\", puis "
      "cliquer sur le bouton \"Ajoute ...\"; ou",
      "      - passer par les onglets  \"Crée/supprime un dossier\", \"Copie un dossier\", "
      "\"Supprime des fichiers\", \"Attributs de fichiers\" ou \"Commande externe\", puis cliquer "
      "sur le bouton \"Ajoute ...\".",
      "      Répéter jusqu'à ce que la liste de toutes les tâches soit établie.",
      "2.2  Pour observer, ouvrir l'onglet \"Liste des tâches\"; celle-ci peut être modifiée par "
      "les fonctions d'édition.",
      "      En particulier, on peut supprimer une tâche (c'est-à-dire une ligne), permuter deux "
      "tâches (c'est-à-dire deux lignes), etc.",
      "      Pour inactiver une tâche, insérer le symbole - (c'est-à-dire un \"signe moins\") en "
      "début de ligne.",
      "2.3 Pour exécuter: sous l'onglet \"Exécute les tâches\", cliquer sur le bouton \"Exécute la "
      "liste des tâches\".",
      "2.4 Pour enregistrer la liste des tâches: dans le dossier \"Tâches\", ou dans un "
      "sous-dossier à créer, passer par l'onglet \"Fichier\", rubrique \"Enregistrer sous\".",
      "",
      "3. TACHES FAVORITES",
      std::string("Dans le dossier où il se trouve, le programme crée un dossier \"Tâches\" et un "
                  "sous dossier \"") +
          Favoris() + "\".",
      std::string("Les tâches du dossier \"") + Favoris() +
          "\" sont affichées sous l'onglet \"Fichiers\" et sont immédiatement exécutables.",
      "Si plusieurs tâches sont sélectionnées, elles sont exécutées dans l'ordre affiché dans la "
      "fenêtre. Dans ce cas, il faut prêter attention à la manière de nommer les tâches favorites, "
      "par exemple",
      "\"1-début.txt\", \"2-traitement.txt\", \"3-fin.txt\".",
  };
}

// Laid out three entries to a line; the blank entries separate the title, the update line and the
// version line in the pane.
std::vector<std::string> TexteMemoAPropos() {
  return {
      "A propos de l'application \"Quernel (Quernel.exe)\"",       "", "",
      std::string("Mise à jour disponible sur ") + kAdresseProjet, "", "Version 2009-11-12-A",
  };
}

std::vector<std::string> TexteOuSontLesTaches(const std::string& dossierTaches,
                                              const std::string& dossierExe) {
  // The folders are compared as text, not as files, so any other spelling of the same folder gets
  // the wording for an installed program.
  const bool aCote = dossierTaches == platform::AppendPathDelim(dossierExe) + "Tâches";
  // The last entry joins adjacent literals, and the preprocessor picks the one that names this
  // platform's data folder.
  return {
      "",
      "4. DOSSIERS DES TACHES",
      aCote ? "Sur cet ordinateur, le dossier \"Tâches\" est à côté du programme : \"" +
                  dossierTaches + "\"."
            : "Sur cet ordinateur, le dossier du programme ne peut pas recevoir le dossier "
              "\"Tâches\" (programme installé) : il est dans le dossier de données de "
              "l'utilisateur, \"" +
                  dossierTaches + "\".",
      "Les tâches favorites sont dans le dossier \"" + DossierFavorisDe(dossierTaches) + "\".",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one help line, wrapped
      "Une copie du programme placée dans un dossier où l'on peut écrire garde ses dossiers à côté "
      "d'elle; un programme installé les garde dans le dossier de données de l'utilisateur "
#ifdef _WIN32
      "(%LOCALAPPDATA%\\quernel\\Tâches).",
#else
      "($XDG_DATA_HOME/quernel/Tâches, sinon ~/.local/share/quernel/Tâches).",
#endif
  };
}

// For example, (2, 5, SupprimeFichiers, "") gives "Tâche 2 sur 5 : suppression de fichiers", and a
// detail "40 fichiers" would append " — 40 fichiers".
std::string TexteEtatTache(int numero, int nombre, GenreTache genre, const std::string& detail) {
  std::string texte = "Tâche " + std::to_string(numero) + " sur " + std::to_string(nombre) + " : " +
                      NomDuGenre(genre);
  if (!detail.empty()) texte += " — " + detail;
  return texte;
}

// For example, ("CMD.exe", 65) gives "CMD.exe — en cours depuis 1 min 05 s".
std::string TexteProgrammeEnCours(const std::string& ligneDeCommande, std::int64_t secondes) {
  return ligneDeCommande + " — en cours depuis " + Duree(secondes);
}

std::string Duree(std::int64_t secondes) {
  // A negative count is shown as "0 s" rather than as negative parts.
  if (secondes < 0) secondes = 0;
  // For example, 3725 gives h = 1, min = 3725 / 60 % 60 = 2 and s = 5, so "1 h 02 min 05 s".
  const std::int64_t h = secondes / 3600;
  const std::int64_t min = secondes / 60 % 60;
  const std::int64_t s = secondes % 60;
  // Room for the longest text, the hours of any 64-bit count included: nothing is cut off.
  char texte[64];
  // Leading zero units are left out, while lower units are padded to two digits, so 3600 gives "1
  // h 00 min 00 s".
  if (h > 0) {
    (void)std::snprintf(texte, sizeof texte, "%lld h %02lld min %02lld s",
                        static_cast<long long>(h), static_cast<long long>(min),
                        static_cast<long long>(s));
  } else if (min > 0) {
    (void)std::snprintf(texte, sizeof texte, "%lld min %02lld s", static_cast<long long>(min),
                        static_cast<long long>(s));
  } else {
    (void)std::snprintf(texte, sizeof texte, "%lld s", static_cast<long long>(s));
  }
  // The char array is converted to the returned std::string, so the text outlives the local
  // buffer.
  return texte;
}

}  // namespace quernel
