#include "fileops/copie.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/etapes.h"
#include "fileops/noms.h"
#include "fileops/selection.h"
#include "platform/copy.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

namespace {

using platform::AppendPathDelim;
using platform::kPathDelim;

bool EstDelimiteur(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  // '\\' and ':' may stand inside a file name here: cutting there would invent folders.
  return c == '/';
#endif
}

bool EgauxSansCasse(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Majuscule(static_cast<unsigned char>(x)) ==
                  Majuscule(static_cast<unsigned char>(y));
         });
}

// The folder part of a full name, delimiter included, and the name alone.
void Coupe(const std::string& complet, std::string& dossier, std::string& nom) {
  const std::string_view d = DossierDe(complet);
  dossier.assign(d);
  nom.assign(complet, d.size(), std::string::npos);
}

enum class Mode { TousAges, MiseAJour, Recents, Anciens, Aucun };

Mode ChoisisMode(const std::string& depuisMinutes, const CritereAge& critere) {
  if (depuisMinutes == TousAges) return Mode::TousAges;
  if (depuisMinutes == MiseAJour) return Mode::MiseAJour;
  if (critere.nbreMinutes > 0) return Mode::Recents;
  if (critere.nbreMinutes < 0) return Mode::Anciens;
  return Mode::Aucun;
}

// Creates below `dDest` every missing folder that holds a listed file, parents first, in the
// order in which the folders first appear in the list, all before any file is copied.
void RefaisArborescence(const std::vector<std::string>& lf, const std::string& dSource,
                        const std::string& dDest) {
  std::vector<std::string> ld1;
  std::unordered_set<std::string> vus;
  // Compared byte for byte: "A" and "a" are two folders on a case-sensitive file system, and
  // where they are one, the second is simply found to exist already.
  for (const std::string& nom : lf) {
    std::string d = ExtraisDossier(CreateRelativePath(nom, dSource));
    if (vus.insert(d).second) ld1.push_back(std::move(d));
  }
  const std::string base = AppendPathDelim(dDest);
  // Folders known to exist, so that the ancestors shared by many folders are looked up once.
  // A folder whose creation failed is not kept: the next folder below it tries again.
  std::unordered_set<std::string> presents;
  std::vector<std::string> ld2;
  for (const std::string& entree : ld1) {
    ld2.clear();
    for (std::string d = entree; !d.empty() && std::find(ld2.begin(), ld2.end(), d) == ld2.end();
         d = ExtraisDossier(d)) {
      ld2.push_back(d);
    }
    for (auto it = ld2.rbegin(); it != ld2.rend(); ++it) {
      if (presents.count(*it)) continue;
      const std::string dossier = base + *it;
      if (platform::DirectoryExistsUTF8(dossier)) {
        presents.insert(*it);
        continue;
      }
      const bool cree = platform::CreateDirUTF8(dossier);
      Ecris2("CreateDirUTF8( " + Guillemets(dossier) + " )");
      if (cree) presents.insert(*it);
    }
  }
}

// Makes sure the folder `d` exists, as the task step does for its destination folders.
void AssureDossier(const std::string& d) {
  if (!platform::DirectoryExistsUTF8(d)) {
    platform::CreateDirUTF8(d);
    Ecris2("CreateDirUTF8( " + Guillemets(d) + " ).");
  }
}

}  // namespace

std::string ExtraisDossier(const std::string& n) {
  for (std::string::size_type i = n.size(); i > 0; --i) {
    if (EstDelimiteur(n[i - 1])) return n.substr(0, i - 1);
  }
  return "";
}

std::string CreateRelativePath(const std::string& filename, const std::string& baseDirectory) {
  std::string_view base = baseDirectory;
  if (!base.empty() && base.back() == kPathDelim) base.remove_suffix(1);
  const std::string_view nom = filename;
  if (EgauxSansCasse(nom, base)) return "";
  if (nom.size() > base.size() && nom[base.size()] == kPathDelim &&
      EgauxSansCasse(nom.substr(0, base.size()), base)) {
    return std::string(nom.substr(base.size() + 1));
  }
  return filename;
}

bool CopieDossier(ListeSortie& sortie, Horloge& horloge, const std::string& dSource,
                  bool avecSousDossiers, const std::string& filtre,
                  const std::string& depuisMinutes, const std::string& dDest) {
  int nbreCopies = 0;
  sortie.Ajoute("0 fichier copié");
  const int ligneCompteur = sortie.Nombre() - 1;

  const CritereAge critere = LitCritereAge(depuisMinutes, horloge.Maintenant());
  const std::vector<std::string> lf = FindAllFiles(dSource, filtre, avecSousDossiers);

  // An empty destination would put every copy in whatever folder the program runs in: nothing is
  // created or written there, and each file is reported as not copied.
  const bool destinationVide = dDest.empty();
  if (!destinationVide) RefaisArborescence(lf, dSource, dDest);

  const Mode mode = ChoisisMode(depuisMinutes, critere);
  if (mode == Mode::Aucun) return true;

  const std::string prefixeDest = AppendPathDelim(dDest);
  bool toutCopie = true;
  auto echec = [&](const std::string& source, const std::string& destination) {
    sortie.Ajoute("Erreur; le fichier " + Guillemets(source) + " n'a pas été copié.");
    Ecris2("ERREUR CopyFile( " + Guillemets(source) + ", " + Guillemets(destination) +
           ", \"True\" )");
    toutCopie = false;
  };

  // The listing is depth-first, so the files of one folder follow each other: each folder is
  // opened once for all of them.
  platform::DirHandle dirSource;
  platform::DirHandle dirDest;
  std::string dossierSource, nomSource, dossierDest, nomDest;
  for (const std::string& f : lf) {
    const std::string r = CreateRelativePath(f, dSource);
    if (r.empty()) {
      echec(f, prefixeDest);
      continue;
    }
    const std::string t = prefixeDest + r;
    Coupe(f, dossierSource, nomSource);
    Coupe(t, dossierDest, nomDest);
    if (dossierSource.empty()) dossierSource.push_back('.');
    if (!dirSource.valid() || dirSource.path() != dossierSource) {
      dirSource = platform::DirHandle::Open(dossierSource);
    }
    if (!destinationVide && (!dirDest.valid() || dirDest.path() != dossierDest)) {
      dirDest = platform::DirHandle::Open(dossierDest);
    }

    platform::FileStat statSource;
    platform::FileStat statDest;
    const platform::FileStat* connuSource = nullptr;
    const platform::FileStat* connuDest = nullptr;
    bool copier = false;
    switch (mode) {
      case Mode::TousAges:
        copier = true;
        break;
      case Mode::Recents:
      case Mode::Anciens:
        statSource = dirSource.Stat(nomSource);
        connuSource = &statSource;
        copier = mode == Mode::Recents ? critere.PlusRecent(statSource.Time())
                                       : critere.PlusAncien(statSource.Time());
        break;
      case Mode::MiseAJour:
        statDest = dirDest.Stat(nomDest);
        connuDest = &statDest;
        if (!statDest.IsFile()) {
          copier = true;
        } else {
          statSource = dirSource.Stat(nomSource);
          connuSource = &statSource;
          copier = statDest.Time() < statSource.Time();
        }
        break;
      case Mode::Aucun:
        break;
    }
    if (!copier) continue;

    if (platform::CopyFileAt(dirSource, nomSource, connuSource, dirDest, nomDest, connuDest) ==
        platform::CopyStatus::kOk) {
      ++nbreCopies;
      sortie.Remplace(ligneCompteur, std::to_string(nbreCopies) + " fichiers copiés");
      Ecris2("CopyFile( " + Guillemets(f) + ", " + Guillemets(t) + ", \"True\" )");
    } else {
      echec(f, t);
    }
  }
  return toutCopie;
}

bool EtapeCopieDossier(ContexteTache& ctx, int n, const std::string& ligne,
                       const std::string& dossierDateHeure) {
  ctx.sortie.Ajoute("Tâche " + std::to_string(n));
  std::vector<std::string> p = ExtraisChamps(ligne, 6);
  std::string& p5 = p[4];
  std::string& p6 = p[5];

  AssureDossier(p5);
  if (std::string_view(p6).substr(0, CreerDossierDateHeure.size()) == CreerDossierDateHeure) {
    p5 = AppendPathDelim(p5) + dossierDateHeure;
    AssureDossier(p5);
    p6.erase(0, CreerDossierDateHeure.size());
    if (!p6.empty()) {
      p5 += p6;
      AssureDossier(p5);
    }
  }
  Ecris2("CopieDossier( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) + ", " + Guillemets(p[2]) +
         ", " + Guillemets(p[3]) + ", " + Guillemets(p5) + " ).");
  return CopieDossier(ctx.sortie, ctx.horloge, p[0], p[1] == InclureSousDossiers, p[2], p[3], p5);
}

}  // namespace quernel
