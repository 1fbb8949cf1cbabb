// The one-line text form of a task: keywords, option words and field splitting.
#ifndef QUERNEL_TASKS_LIGNE_H_
#define QUERNEL_TASKS_LIGNE_H_

#include <string>
#include <string_view>
#include <vector>

namespace quernel {

inline constexpr char SepPrg = '|';

inline constexpr std::string_view InclureSousDossiers = "Inclure les sous-dossiers";
inline constexpr std::string_view ViderSeulement = "Vider seulement";
inline constexpr std::string_view CreerDossierDateHeure = "Créer dossier date-heure";  // 25 bytes
inline constexpr std::string_view TousAges = "TousAges";
inline constexpr std::string_view MiseAJour = "MiseAJour";

enum class GenreTache {
  Inactive,
  CreateDirUTF8,
  DeleteDirectory,
  CopieDossier,
  SupprimeFichiers,
  OteAttributs,
  Exec,
};

// The kind of a line: the first of the six keyword prefixes, in their fixed order, that stands at
// its very start; Inactive when none does.
GenreTache GenreDeLigne(std::string_view ligne);

// The keyword prefix of a kind ("CopieDossier|"...); empty for Inactive.
std::string_view PrefixeDe(GenreTache genre);

// Number of fields after the prefix for a kind (0 for Inactive).
int NombreDeChamps(GenreTache genre);

// The part of `n` after its last '|'; `debut` receives the part before it. Without '|': `n` whole
// and an empty `debut`.
std::string ExtraisDernierParam(const std::string& n, std::string& debut);

// Takes `k` fields off `ligne` from the right, as the task steps do: result[0] is P1 ...
// result[k-1] is Pk. What is left (P0) goes to `reste` when given.
std::vector<std::string> ExtraisChamps(const std::string& ligne, int k,
                                       std::string* reste = nullptr);

}  // namespace quernel

#endif  // QUERNEL_TASKS_LIGNE_H_
