/*
 * Builds each task kind's line by concatenation. It starts with the kind's keyword prefix from the
 * ligne table, then writes its fields in order, separated by SepPrg. Age fields go through
 * ChampAge, which writes a word for TousAges and MiseAJour, or the signed minute count from
 * MinutesDeLAge. A subfolder option is either the option word or an empty field, so each line
 * keeps its fixed field count. No text is checked or escaped.
 */
#include "tasks/constructeurs.h"

#include <algorithm>
#include <limits>

#include "platform/paths.h"
#include "tasks/ligne.h"

namespace quernel {

namespace {

// PrefixeDe gives a view into the kind table; it is copied here so the builders can join it with
// `+`.
std::string Prefixe(GenreTache genre) { return std::string(PrefixeDe(genre)); }

// The subfolder option of field 2: the option word, or an empty field.
std::string_view OptionSousDossiers(bool sousDossiers) {
  // An empty view still leaves its field in place, e.g. "dossier||filtre".
  return sousDossiers ? InclureSousDossiers : std::string_view();
}

}  // namespace

std::int32_t MinutesDeLAge(const Age& age) {
  // In 64 bits, where neither the sum nor its negation can overflow.
  std::int64_t minutes =
      std::int64_t{age.jours} * 1440 + std::int64_t{age.heures} * 60 + std::int64_t{age.minutes};
  if (age.choix == ChoixAge::PlusAnciens) minutes = -minutes;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      minutes, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string ChampAge(const Age& age) {
  // TousAges and MiseAJour write their word and ignore the three numbers.
  switch (age.choix) {
    case ChoixAge::TousAges:
      return std::string(TousAges);
    case ChoixAge::MiseAJour:
      return std::string(MiseAJour);
    case ChoixAge::PlusRecents:
    case ChoixAge::PlusAnciens:
      break;
  }
  // PlusRecents and PlusAnciens leave the switch and land here, as does any value outside the four
  // cases.
  return std::to_string(MinutesDeLAge(age));
}

std::string LigneCreateDir(const std::string& parent, const std::string& nom) {
  // Parent and name form one field, not two: "/a" and "b" give "CreateDirUTF8|/a" plus the
  // delimiter plus "b".
  return Prefixe(GenreTache::CreateDirUTF8) + platform::AppendPathDelim(parent) + nom;
}

std::string LigneDeleteDirectory(const std::string& dossier, bool viderSeulement) {
  // The separator is always written, so without the option the field is present but empty:
  // "DeleteDirectory|/x|".
  std::string ligne = Prefixe(GenreTache::DeleteDirectory) + dossier + SepPrg;
  if (viderSeulement) ligne += ViderSeulement;
  return ligne;
}

std::string LigneCopieDossier(const SaisieCopie& copie) {
  std::string ligne = Prefixe(GenreTache::CopieDossier) + copie.source + SepPrg;
  ligne += OptionSousDossiers(copie.sousDossiers);
  // The fields are source, option, filter, age, destination, then the date-time field. The
  // destination is always followed by '|', so the sixth field exists even when empty.
  ligne +=
      SepPrg + copie.filtre + SepPrg + ChampAge(copie.age) + SepPrg + copie.destination + SepPrg;
  if (copie.dossierDateHeure) {
    // The date-time word and its subfolder share field six, joined by the platform path delimiter,
    // not by '|'.
    ligne += CreerDossierDateHeure;
    // Only an empty name means none: blanks make a name.
    if (!copie.sousDossierDateHeure.empty()) {
      ligne += platform::kPathDelim + copie.sousDossierDateHeure;
    }
  }
  return ligne;
}

std::string LigneSupprimeFichiers(const std::string& dossier, bool sousDossiers,
                                  const std::string& filtre, const Age& age) {
  std::string ligne = Prefixe(GenreTache::SupprimeFichiers) + dossier + SepPrg;
  ligne += OptionSousDossiers(sousDossiers);
  // Four fields: folder, option, filter and age, with no trailing separator.
  ligne += SepPrg + filtre + SepPrg + ChampAge(age);
  return ligne;
}

std::string LigneOteAttributs(const std::string& dossier, bool sousDossiers,
                              const std::string& filtre) {
  std::string ligne = Prefixe(GenreTache::OteAttributs) + dossier + SepPrg;
  ligne += OptionSousDossiers(sousDossiers);
  ligne += SepPrg + filtre;
  return ligne;
}

std::string LigneExec(const std::string& programme, const std::string& parametres) {
  return Prefixe(GenreTache::Exec) + programme + SepPrg + parametres;
}

}  // namespace quernel
