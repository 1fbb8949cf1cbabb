#include "runner/consigne.h"

#include <exception>
#include <map>
#include <string_view>

#include "platform/paths.h"
#include "runner/annulation.h"
#include "tasks/ligne.h"

namespace quernel {

namespace {

// The report lines that tell of one file. The task's own lines (its call, a folder created) and
// its refusals count as no file.
constexpr std::string_view kCopie = "CopyFile( ";
constexpr std::string_view kSuppression = "DeleteFileUTF8( ";
constexpr std::string_view kErreur = "ERREUR ";
constexpr std::string_view kErreurAttributs = "ERREUR: OteAttributs= ";

// "Tâche N", the line the runner writes before each line of the list.
bool EstDebutDeTache(std::string_view ligne, int numero) {
  return ligne == "Tâche " + std::to_string(numero);
}

// Splits the report text at CR LF, as the channel joined its lines.
std::vector<std::string_view> Lignes(std::string_view texte) {
  std::vector<std::string_view> lignes;
  if (texte.empty()) return lignes;
  for (std::size_t debut = 0;;) {
    const std::size_t fin = texte.find("\r\n", debut);
    lignes.push_back(texte.substr(debut, fin == std::string_view::npos ? fin : fin - debut));
    if (fin == std::string_view::npos) return lignes;
    debut = fin + 2;
  }
}

void CompteLigne(TacheExecutee& t, std::string_view ligne,
                 std::map<std::string_view, int>& copiesDites) {
  if (ligne.starts_with(kCopie)) {
    ++t.copies;
    ++copiesDites[ligne];
    return;
  }
  if (ligne.starts_with(kSuppression)) {
    ++t.supprimes;
    return;
  }
  if (!ligne.starts_with("ERREUR")) return;
  t.erreurs.emplace_back(ligne);
  const std::string_view appel = ligne.substr(kErreur.size());
  if (ligne.starts_with(kErreur) && appel.starts_with(kCopie)) {
    ++t.echecs;
    // The same call said a success first: that copy is taken back.
    const auto dite = copiesDites.find(appel);
    if (dite != copiesDites.end() && dite->second > 0) {
      --dite->second;
      --t.copies;
    }
  } else if ((ligne.starts_with(kErreur) && appel.starts_with(kSuppression)) ||
             ligne.starts_with(kErreurAttributs)) {
    ++t.echecs;
  }
}

}  // namespace

std::string CheminDeListe(const std::string& fichier) {
  if (platform::IsAbsolutePath(fichier)) return fichier;
  const std::string absolu = platform::TidyPath(fichier, platform::Tidy::kFull);
  return absolu.empty() ? fichier : absolu;
}

int CodeSortieExecution(const ResultatExecution& r) {
  if (r.interrompue) return 2;
  if (!r.rapportEcrit) return 3;
  return r.toutesReussies ? 0 : 1;
}

EnregistrementExecution EnregistrementDe(const std::vector<std::string>& taches,
                                         const OrigineExecution& origine, std::int64_t debut,
                                         std::int64_t fin, const ResultatExecution& r) {
  EnregistrementExecution e;
  e.debut = debut;
  e.fin = fin;
  e.fichiers = origine.fichiers;
  e.favorites = origine.favorites;
  e.codeSortie = CodeSortieExecution(r);
  e.arretee = r.arretee;

  // The runner numbers the lines in order, so the next "Tâche N" is the only one looked for: a
  // line of a task never starts with it (every report line starts with its call's name).
  int numero = 0;
  TacheExecutee* courante = nullptr;
  std::map<std::string_view, int> copiesDites;
  for (const std::string_view ligne : Lignes(r.texteRapport)) {
    if (numero < static_cast<int>(taches.size()) && EstDebutDeTache(ligne, numero + 1)) {
      ++numero;
      copiesDites.clear();
      const std::string& texte = taches[static_cast<std::size_t>(numero - 1)];
      const GenreTache genre = GenreDeLigne(texte);
      if (genre == GenreTache::Inactive) {
        courante = nullptr;
        continue;
      }
      TacheExecutee t;
      t.numero = numero;
      t.ligne = texte;
      std::string_view mot = PrefixeDe(genre);
      mot.remove_suffix(1);  // the separator
      t.genre = std::string(mot);
      e.taches.push_back(std::move(t));
      courante = &e.taches.back();
      continue;
    }
    if (courante != nullptr) CompteLigne(*courante, ligne, copiesDites);
  }
  // With the trash on, what went there is what `undo` puts back: kept in this same record.
  AjouteCorbeille(e, taches, r);
  return e;
}

ResultatHistorique ConsigneExecution(const std::string& dossierAppData,
                                     const std::vector<std::string>& taches,
                                     const OrigineExecution& origine, std::int64_t debut,
                                     std::int64_t fin, const ResultatExecution& r) {
  try {
    return EcritHistorique(dossierAppData, r.texteRapport,
                           EnregistrementDe(taches, origine, debut, fin, r));
  } catch (const std::exception&) {
    // Out of memory for a huge report: the run has happened all the same.
    ResultatHistorique h;
    h.message = "L'historique de cette exécution n'a pas été écrit : la mémoire a manqué.";
    return h;
  }
}

}  // namespace quernel
