#include "runner/historique.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dirs.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include "platform/text_file.h"
#include "runner/json.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

constexpr std::string_view kExtensionRapport = ".txt";
constexpr std::string_view kExtensionEnregistrement = ".json";
constexpr std::size_t kLongueurHorodatage = 16;  // "20250314T013000Z"
constexpr std::size_t kCeQuiATourneMax = 120;
constexpr int kRangMax = 99;

// The UTC calendar date of a day count from 1970-01-01 (H. Hinnant's civil_from_days).
void DateCivile(std::int64_t jours, std::int64_t& annee, int& mois, int& jour) {
  jours += 719468;
  const std::int64_t ere = (jours >= 0 ? jours : jours - 146096) / 146097;
  const std::int64_t jourEre = jours - ere * 146097;
  const std::int64_t an = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
  const std::int64_t jourAn = jourEre - (365 * an + an / 4 - an / 100);
  const std::int64_t m = (5 * jourAn + 2) / 153;
  jour = static_cast<int>(jourAn - (153 * m + 2) / 5 + 1);
  mois = static_cast<int>(m < 10 ? m + 3 : m - 9);
  annee = an + ere * 400 + (mois <= 2 ? 1 : 0);
}

std::string Horodatage(std::int64_t secondes) {
  std::int64_t jours = secondes / 86400;
  std::int64_t reste = secondes % 86400;
  if (reste < 0) {
    reste += 86400;
    --jours;
  }
  std::int64_t annee = 0;
  int mois = 0;
  int jour = 0;
  DateCivile(jours, annee, mois, jour);
  char texte[48];
  (void)std::snprintf(texte, sizeof texte, "%04lld%02d%02dT%02d%02d%02dZ",
                      static_cast<long long>(annee), mois, jour, static_cast<int>(reste / 3600),
                      static_cast<int>(reste / 60 % 60), static_cast<int>(reste % 60));
  return texte;
}

bool FinitParTxt(std::string_view nom) {
  if (nom.size() <= kExtensionRapport.size()) return false;
  const std::string_view fin = nom.substr(nom.size() - kExtensionRapport.size());
  for (std::size_t i = 0; i < fin.size(); ++i) {
    const char c = fin[i] >= 'A' && fin[i] <= 'Z' ? static_cast<char>(fin[i] - 'A' + 'a') : fin[i];
    if (c != kExtensionRapport[i]) return false;
  }
  return true;
}

std::string_view SansTxt(std::string_view nom) {
  return FinitParTxt(nom) ? nom.substr(0, nom.size() - kExtensionRapport.size()) : nom;
}

// What ran, as a part of a file name that both systems accept.
std::string CeQuiATourne(const EnregistrementExecution& e) {
  std::string brut;
  const auto ajoute = [&](std::string_view nom) {
    if (!brut.empty()) brut += ", ";
    brut += SansTxt(nom);
  };
  for (const std::string& f : e.favorites) ajoute(f);
  for (const std::string& f : e.fichiers) ajoute(platform::NamePart(f));
  if (brut.empty()) brut = "Liste des tâches";

  // Bytes no file name may hold on either system, and bytes that are not UTF-8 (no name on
  // Windows), become '_'.
  std::string propre;
  for (std::size_t i = 0; i < brut.size();) {
    const std::size_t n = LongueurSequenceUtf8(std::string_view(brut).substr(i));
    const char c = brut[i];
    if (n == 0 || (n == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                              std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos))) {
      propre += '_';
    } else {
      propre.append(brut, i, n);
    }
    i += n == 0 ? 1 : n;
  }
  if (propre.size() > kCeQuiATourneMax) {
    std::size_t fin = kCeQuiATourneMax;
    // Cut before a character, never inside one.
    while (fin > 0 && (static_cast<unsigned char>(propre[fin]) & 0xC0) == 0x80) --fin;
    propre.resize(fin);
    propre += "…";
  }
  return propre;
}

// The name without extension when `nom` is one of the history's names, of either extension;
// `enregistrement` tells which.
std::optional<std::string> BaseDuNom(const std::string& nom, bool& enregistrement) {
  std::string_view base;
  if (nom.ends_with(kExtensionEnregistrement)) {
    enregistrement = true;
    base = std::string_view(nom).substr(0, nom.size() - kExtensionEnregistrement.size());
  } else if (nom.ends_with(kExtensionRapport)) {
    enregistrement = false;
    base = std::string_view(nom).substr(0, nom.size() - kExtensionRapport.size());
  } else {
    return std::nullopt;
  }
  if (base.size() < kLongueurHorodatage + 2) return std::nullopt;
  for (std::size_t i = 0; i < kLongueurHorodatage; ++i) {
    const char c = base[i];
    const bool attendu = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : c >= '0' && c <= '9';
    if (!attendu) return std::nullopt;
  }
  std::size_t i = kLongueurHorodatage;
  if (base[i] == '-') {
    if (base.size() < i + 4 || base[i + 1] < '0' || base[i + 1] > '9' || base[i + 2] < '0' ||
        base[i + 2] > '9') {
      return std::nullopt;
    }
    i += 3;
  }
  if (base[i] != ' ') return std::nullopt;
  return std::string(base);
}

struct Paire {
  bool rapport = false;
  bool enregistrement = false;
};

// The history's pairs and halves by name, sorted by name (by start time).
bool ListePaires(const platform::Folder& dossier, std::map<std::string, Paire>& paires) {
  std::vector<platform::DirEntry> entrees;
  if (!dossier.Read(entrees)) return false;
  for (const platform::DirEntry& e : entrees) {
    if (e.type != platform::EntryType::File) continue;
    bool enregistrement = false;
    const std::optional<std::string> base = BaseDuNom(e.name, enregistrement);
    if (!base) continue;
    Paire& p = paires[*base];
    (enregistrement ? p.enregistrement : p.rapport) = true;
  }
  return true;
}

std::optional<std::string> LisFichier(const std::string& chemin) {
  platform::ReadFile f;
  if (f.Open(chemin) != platform::OpenStatus::kOk) return std::nullopt;
  std::string contenu;
  char tampon[65536];
  for (;;) {
    const long n = f.Read(tampon, sizeof tampon);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    contenu.append(tampon, static_cast<std::size_t>(n));
  }
  return contenu;
}

std::string Echec(const std::string& raison) {
  return "L'historique de cette exécution n'a pas été écrit : " + raison;
}

}  // namespace

std::string DossierHistorique(const std::string& dossierAppData) {
  return platform::AppendPathDelim(dossierAppData) + kDossierHistorique;
}

std::string NomHistorique(const EnregistrementExecution& e, int rang) {
  std::string nom = Horodatage(e.debut);
  if (rang > 1) {
    char suffixe[16];
    (void)std::snprintf(suffixe, sizeof suffixe, "-%02d", rang);
    nom += suffixe;
  }
  return nom + " " + CeQuiATourne(e);
}

ResultatHistorique EcritHistorique(const std::string& dossierAppData, std::string_view rapport,
                                   const EnregistrementExecution& e) {
  ResultatHistorique r;
  const std::string dossier = DossierHistorique(dossierAppData);
  if (!platform::ForceDirectories(dossier)) {
    r.message = Echec("le dossier " + Guillemets(dossier) + " n'a pas pu être créé.");
    return r;
  }
  const platform::Folder f = platform::Folder::Open(dossier);
  if (!f.ok()) {
    r.message = Echec("le dossier " + Guillemets(dossier) + " n'a pas pu être ouvert.");
    return r;
  }
  const std::string json = EnregistrementEnJson(e);
  for (int rang = 1; rang <= kRangMax; ++rang) {
    const std::string base = NomHistorique(e, rang);
    const std::string nomRapport = base + std::string(kExtensionRapport);
    const std::string nomEnregistrement = base + std::string(kExtensionEnregistrement);
    // A lone record of that name would make a whole pair with the new copy.
    if (f.Stat(nomEnregistrement, false).exists || f.Stat(nomRapport, false).exists) continue;

    // The copy takes its name only once whole and on the disk, and never replaces a file: of two
    // runs that chose the same name, the second takes the next.
    platform::TemporaryFile copie = platform::TemporaryFile::Create(f);
    if (!copie.ok() || !copie.Write(rapport) || !copie.Sync()) {
      r.message =
          Echec("la copie du rapport n'a pas pu être écrite dans " + Guillemets(dossier) + ".");
      return r;
    }
    const platform::CommitStatus nomme = copie.Commit(nomRapport, false);
    if (nomme == platform::CommitStatus::kTargetExists) continue;
    if (nomme != platform::CommitStatus::kOk) {
      r.message =
          Echec("la copie du rapport " + Guillemets(platform::JoinPath(dossier, nomRapport)) +
                " n'a pas pu être nommée.");
      return r;
    }

    const std::string chemin = platform::JoinPath(dossier, nomEnregistrement);
    const platform::WriteResult ecrit = platform::WriteFileAtomically(chemin, json);
    if (ecrit.status != platform::WriteStatus::kOk &&
        ecrit.status != platform::WriteStatus::kNotSynced) {
      // A lone copy is no run for the readers; removed now rather than at a later sweep.
      (void)f.DeleteFile(nomRapport);
      r.message = Echec("l'enregistrement " + Guillemets(chemin) + " n'a pas pu être écrit.");
      return r;
    }
    r.ecrit = true;
    r.nom = base;
    if (ecrit.status == platform::WriteStatus::kNotSynced) {
      r.message = "L'historique de cette exécution a été écrit dans " + Guillemets(dossier) +
                  ", mais le système n'a pas confirmé qu'il est enregistré sur le disque.";
    }
    if (!EpureHistorique(dossier)) {
      if (!r.message.empty()) r.message += ' ';
      r.message += "Les exécutions les plus anciennes de l'historique " + Guillemets(dossier) +
                   " n'ont pas toutes pu être supprimées.";
    }
    return r;
  }
  r.message = Echec("plus de " + std::to_string(kRangMax) +
                    " exécutions du même nom ont commencé dans la même seconde.");
  return r;
}

bool EpureHistorique(const std::string& dossier, int garder) {
  const platform::Folder f = platform::Folder::Open(dossier);
  if (!f.ok()) return false;
  bool toutSupprime = true;
  // Temporary files of a writer that died: those of a living writer are held, and stay.
  platform::RemoveStaleTemporaries(f);
  std::map<std::string, Paire> paires;
  if (!ListePaires(f, paires)) return false;

  int entieres = 0;
  const std::string* plusAncienneGardee = nullptr;
  for (auto it = paires.rbegin(); it != paires.rend(); ++it) {
    const Paire& p = it->second;
    if (!p.rapport || !p.enregistrement) continue;
    if (entieres < garder) {
      ++entieres;
      plusAncienneGardee = &it->first;
      continue;
    }
    // The record first: a deletion cut short leaves a lone copy, which no reader takes for a run.
    toutSupprime &= f.DeleteFile(it->first + std::string(kExtensionEnregistrement)).ok();
    toutSupprime &= f.DeleteFile(it->first + std::string(kExtensionRapport)).ok();
  }
  // A lone half newer than the runs kept may be a pair being written by another run: left for a
  // later sweep, which removes it once it would fall out of the runs kept anyway.
  if (entieres == garder && plusAncienneGardee != nullptr) {
    for (const auto& [base, p] : paires) {
      if (base >= *plusAncienneGardee) break;
      if (p.rapport == p.enregistrement) continue;
      const std::string_view extension = p.rapport ? kExtensionRapport : kExtensionEnregistrement;
      toutSupprime &= f.DeleteFile(base + std::string(extension)).ok();
    }
  }
  return toutSupprime;
}

std::vector<EntreeHistorique> LisHistorique(const std::string& dossierAppData) {
  std::vector<EntreeHistorique> entrees;
  const std::string dossier = DossierHistorique(dossierAppData);
  const platform::Folder f = platform::Folder::Open(dossier);
  std::map<std::string, Paire> paires;
  if (!f.ok() || !ListePaires(f, paires)) return entrees;
  for (auto it = paires.rbegin(); it != paires.rend(); ++it) {
    if (!it->second.rapport || !it->second.enregistrement) continue;
    const std::optional<std::string> texte =
        LisFichier(platform::JoinPath(dossier, it->first + std::string(kExtensionEnregistrement)));
    if (!texte) continue;
    std::optional<EnregistrementExecution> e = EnregistrementDepuisJson(*texte);
    if (!e) continue;
    entrees.push_back({it->first, std::move(*e)});
  }
  return entrees;
}

std::optional<std::string> LisRapportHistorique(const std::string& dossierAppData,
                                                const std::string& nom) {
  bool enregistrement = false;
  // One of the history's names, never a path that would lead elsewhere.
  if (platform::NamePart(nom) != nom ||
      !BaseDuNom(nom + std::string(kExtensionRapport), enregistrement)) {
    return std::nullopt;
  }
  return LisFichier(
      platform::JoinPath(DossierHistorique(dossierAppData), nom + std::string(kExtensionRapport)));
}

}  // namespace quernel
