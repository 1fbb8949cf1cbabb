// The task builders: the one line each kind of task is written as, from what the user chose.
// Every text is written as given: no trimming, no check; a '|' in a text becomes a separator.
#ifndef QUERNEL_TASKS_CONSTRUCTEURS_H_
#define QUERNEL_TASKS_CONSTRUCTEURS_H_

#include <cstdint>
#include <string>

namespace quernel {

// Which files an age field selects.
enum class ChoixAge {
  TousAges,     // "De tous âges"
  PlusRecents,  // "Plus récents que"
  PlusAnciens,  // "Plus anciens que"
  MiseAJour,    // "Mise à jour" (copies only)
};

// An age choice with its three values, as the age fields hold them.
struct Age {
  ChoixAge choix = ChoixAge::TousAges;
  std::int32_t jours = 0;
  std::int32_t heures = 0;
  std::int32_t minutes = 0;
};

// days × 1440 + hours × 60 + minutes, negated for PlusAnciens (not for the other choices). A
// result past the signed 32-bit range is held at its nearest end: wrapped round, it would take the
// opposite sign and select the opposite files.
std::int32_t MinutesDeLAge(const Age& age);

// The age field of a line: "TousAges", "MiseAJour", or MinutesDeLAge in decimal.
std::string ChampAge(const Age& age);

// "CreateDirUTF8|" and the folder to create: `parent`, a path delimiter unless it is empty or
// already ends with one, and `nom`.
std::string LigneCreateDir(const std::string& parent, const std::string& nom);

// "DeleteDirectory|", the folder, and the emptying option when only its content goes.
std::string LigneDeleteDirectory(const std::string& dossier, bool viderSeulement);

// What the copy page holds. Every member has its default, so that a caller names only those it
// sets.
struct SaisieCopie {
  std::string source = {};
  bool sousDossiers = false;
  std::string filtre = {};
  Age age = {};
  std::string destination = {};
  // Into a date-time folder, and in it into `sousDossierDateHeure` unless that is empty.
  bool dossierDateHeure = false;
  std::string sousDossierDateHeure = {};
};

// "CopieDossier|" and its six fields.
std::string LigneCopieDossier(const SaisieCopie& copie);

// "SupprimeFichiers|" and its four fields. The delete page offers no update mode; given one, the
// age field holds its word as it would any other text.
std::string LigneSupprimeFichiers(const std::string& dossier, bool sousDossiers,
                                  const std::string& filtre, const Age& age);

// "OteAttributs|" and its three fields.
std::string LigneOteAttributs(const std::string& dossier, bool sousDossiers,
                              const std::string& filtre);

// "Exec|", the program and its parameters (one text).
std::string LigneExec(const std::string& programme, const std::string& parametres);

}  // namespace quernel

#endif  // QUERNEL_TASKS_CONSTRUCTEURS_H_
