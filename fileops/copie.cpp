#include "fileops/copie.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "fileops/compte_rendu.h"
#include "fileops/dossier_courant.h"
#include "fileops/en_parallele.h"
#include "fileops/etapes.h"
#include "fileops/noms.h"
#include "fileops/selection.h"
#include "platform/copy.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/tree.h"
#include "tasks/ligne.h"
#include "textio/esd.h"

namespace quernel {

namespace {

using platform::AppendPathDelim;
using platform::kPathDelim;

bool EgauxSansCasse(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Majuscule(static_cast<unsigned char>(x)) ==
                  Majuscule(static_cast<unsigned char>(y));
         });
}

enum class Mode { TousAges, MiseAJour, Recents, Anciens, Aucun };

Mode ChoisisMode(const std::string& depuisMinutes, const CritereAge& critere) {
  if (depuisMinutes == TousAges) return Mode::TousAges;
  if (depuisMinutes == MiseAJour) return Mode::MiseAJour;
  if (critere.nbreMinutes > 0) return Mode::Recents;
  if (critere.nbreMinutes < 0) return Mode::Anciens;
  return Mode::Aucun;
}

// Creates below the destination every missing folder that holds a listed file, parents first,
// in the order in which the folders first appear in the list, all before any file is copied.
// Each folder is reached from the destination without following a link: a link in the way is no
// folder, and its creation is attempted (and fails) like that of any missing one.
void RefaisArborescence(ContexteTache& ctx, const ListeFichiers& lf, const std::string& dDest,
                        platform::FolderCursor& dest) {
  const std::string base = AppendPathDelim(dDest);
  // Folders known to exist, so that the ancestors shared by many folders are looked up once.
  // A folder whose creation failed is not kept: the next folder below it tries again. Compared
  // byte for byte: "A" and "a" are two folders on a case-sensitive file system, and where they
  // are one, the second is simply found to exist already.
  std::unordered_set<std::string> presents;
  std::size_t dernier = SIZE_MAX;
  for (std::size_t i = 0; i < lf.Taille(); ++i) {
    if (lf.NumeroDossier(i) == dernier) continue;
    dernier = lf.NumeroDossier(i);
    const std::string& relatif = lf.DossierRelatif(i);
    // Each ancestor in turn, the topmost first: "a", "a/b", "a/b/c".
    for (std::size_t fin = 0; fin != std::string::npos && !relatif.empty();) {
      fin = relatif.find(kPathDelim, fin == 0 ? 0 : fin + 1);
      const std::string d = relatif.substr(0, fin);
      if (presents.count(d)) continue;
      if (dest.Reach(d) != nullptr) {
        presents.insert(d);
        continue;
      }
      const platform::Folder* parent = dest.Reach(platform::FolderPart(d));
      const bool cree =
          parent != nullptr && parent->CreateChild(std::string(platform::NamePart(d)));
      ctx.rapport.Ecris("CreateDirUTF8( " + Guillemets(base + d) + " )");
      if (cree) presents.insert(d);
    }
  }
}

// Syncs the destination's file system on a thread of its own, every so many copies named with the
// provisional time, while the copy goes on: the sync after the last copy then finds little left
// to write, and the disk writes while the next files are copied. Each such sync is only a head
// start (nothing relies on it), and one at a time: a request made while one runs waits for it.
class SyncsEnAvance {
 public:
  SyncsEnAvance(platform::FileSystem& fs, const platform::Folder& dossier, std::size_t copies,
                std::int64_t octets)
      : fs_(fs), dossier_(dossier), copies_(copies), octets_(octets) {}
  ~SyncsEnAvance() { Termine(); }
  SyncsEnAvance(const SyncsEnAvance&) = delete;
  SyncsEnAvance& operator=(const SyncsEnAvance&) = delete;

  // A copy of `taille` bytes was named, on the thread that made this object.
  void Compte(std::int64_t taille) {
    ++copiesDepuis_;
    octetsDepuis_ += taille;
    if (copiesDepuis_ < copies_ && octetsDepuis_ < octets_) return;
    copiesDepuis_ = 0;
    octetsDepuis_ = 0;
    {
      const std::lock_guard<std::mutex> verrou(m_);
      demande_ = true;
    }
    if (!fil_.joinable() && !sansFil_) {
      try {
        fil_ = std::thread([this] { Boucle(); });
      } catch (const std::system_error&) {
        sansFil_ = true;  // no thread to be had: the sync at the end does it all
      }
    }
    cv_.notify_one();
  }

  // Waits for the sync under way and the one asked for, if any; no other starts.
  void Termine() {
    {
      const std::lock_guard<std::mutex> verrou(m_);
      fin_ = true;
    }
    cv_.notify_one();
    if (fil_.joinable()) fil_.join();
  }

 private:
  void Boucle() {
    std::unique_lock<std::mutex> verrou(m_);
    for (;;) {
      cv_.wait(verrou, [this] { return demande_ || fin_; });
      // A request is served even when the end came meanwhile: its sync leaves the last one less
      // to write, and every request made is then a sync done, whatever the threads' timing.
      if (!demande_) return;
      demande_ = false;
      verrou.unlock();
      fs_.SyncAhead(dossier_);
      verrou.lock();
    }
  }

  platform::FileSystem& fs_;
  const platform::Folder& dossier_;
  const std::size_t copies_;
  const std::int64_t octets_;
  std::size_t copiesDepuis_ = 0;
  std::int64_t octetsDepuis_ = 0;
  bool sansFil_ = false;
  std::mutex m_;
  std::condition_variable cv_;
  bool demande_ = false;  // guarded by m_
  bool fin_ = false;      // guarded by m_
  std::thread fil_;
};

// A file of the list that a durable copy named with the provisional time.
struct Attente {
  std::size_t i;
  platform::PendingTime temps;
};

// Gives the copies of one task their true times once their content is on the disk: one sync for
// each file system they lie on, then each file its source's time, from the destination folders
// reached again without following a link, on the same few threads as the copy. The list indexes
// of the files that keep the provisional time, in the list's order: their content is not known to
// be on the disk, or the name no longer holds the file that was copied.
std::vector<std::size_t> TermineLesCopies(ContexteTache& ctx, const ListeFichiers& lf,
                                          const platform::Folder& racineDest,
                                          const std::vector<Attente>& attentes, unsigned fils,
                                          std::size_t lot) {
  std::vector<std::size_t> rates;
  if (attentes.empty()) return rates;
  // Every copy is whole before the first sync starts: the threads of the copy are joined.
  std::map<std::uint64_t, bool> synchronise;
  {
    platform::FolderCursor dest(racineDest);
    for (const Attente& a : attentes) {
      if (synchronise.contains(a.temps.named.device)) continue;
      // Through the folder of one of its files: a subfolder may lie on another file system.
      const platform::Folder* dossier = dest.Reach(lf.DossierRelatif(a.i));
      if (dossier != nullptr) synchronise[a.temps.named.device] = ctx.fs.Sync(*dossier);
    }
  }
  // Not stopped by a stop of the run: a file left with the provisional time is copied again by
  // the next update, but the run has said that it copied it.
  TraiteEnParallele<DossierCourant>(
      attentes.size(), fils, 256,
      [&](std::size_t k) {
        std::size_t fin = k + 1;
        while (fin < attentes.size() && fin - k < lot &&
               lf.NumeroDossier(attentes[fin].i) == lf.NumeroDossier(attentes[k].i)) {
          ++fin;
        }
        return fin;
      },
      [&](DossierCourant& dest, std::size_t k) {
        const Attente& a = attentes[k];
        const auto s = synchronise.find(a.temps.named.device);
        if (s == synchronise.end() || !s->second) return false;
        const platform::Folder* dirDest = dest.De(lf, a.i, racineDest);
        return dirDest != nullptr && ctx.fs.FinishCopy(*dirDest, std::string(lf.Nom(a.i)), a.temps);
      },
      [&](std::size_t k, bool fait) {
        if (!fait) rates.push_back(attentes[k].i);
      });
  return rates;
}

// Makes sure the folder `d` exists, as the task step does for its destination folders.
void AssureDossier(ContexteTache& ctx, const std::string& d) {
  if (!ctx.fs.DirectoryExists(d)) {
    // The line records the attempt, whatever came of it.
    (void)ctx.fs.CreateDir(d);
    ctx.rapport.Ecris("CreateDirUTF8( " + Guillemets(d) + " ).");
  }
}

}  // namespace

std::string ExtraisDossier(const std::string& n) { return std::string(platform::FolderPart(n)); }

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

bool CopieDossier(ContexteTache& ctx, const std::string& dSource, bool avecSousDossiers,
                  const std::string& filtre, const std::string& depuisMinutes,
                  const std::string& dDest) {
  ListeSortie& sortie = ctx.sortie;
  int nbreCopies = 0;
  sortie.Ajoute("0 fichier copié");
  const int ligneCompteur = sortie.Nombre() - 1;

  const CritereAge critere = LitCritereAge(depuisMinutes, ctx.horloge.Maintenant());
  (void)TMaskList(filtre);  // an invalid filter stays the error it is, before any refusal
  if (CheminInvalide(dSource)) {
    Refus(ctx, MessageCheminInvalide(dSource),
          "CopieDossier( " + Guillemets(dSource) + ", " +
              Guillemets(std::string(avecSousDossiers ? InclureSousDossiers : "")) + ", " +
              Guillemets(filtre) + ", " + Guillemets(depuisMinutes) + ", " + Guillemets(dDest) +
              " ).");
    return false;
  }
  const ListeFichiers lf = ListeLesFichiers(ctx.fs, dSource, filtre, avecSousDossiers, ctx.arret);
  if (ctx.apresListage) ctx.apresListage();

  // An empty destination would put every copy in whatever folder the program runs in: nothing is
  // created or written there, and each file is reported as not copied.
  const bool destinationVide = dDest.empty();
  // Opened once: every folder below it is reached from this one, whatever is renamed meanwhile.
  const platform::Folder racineDest =
      destinationVide ? platform::Folder() : ctx.fs.OpenFolder(dDest);
  if (!destinationVide) {
    platform::FolderCursor dest(racineDest);
    RefaisArborescence(ctx, lf, dDest, dest);
  }

  const Mode mode = ChoisisMode(depuisMinutes, critere);
  if (mode == Mode::Aucun) return true;

  // Copies wait on the disk far more than on the processor: a few threads copy ahead, in lots of
  // one folder each, while the counter, the lines and the report follow the list's order.
  enum class Issue : unsigned char { NonChoisi, Copie, Echec };
  struct Resultat {
    Issue issue = Issue::NonChoisi;
    platform::PendingTime temps;  // of a copy named with the provisional time
    platform::Status statut;      // why a file was not copied
  };
  constexpr unsigned kFils = 3;  // besides the calling thread
  constexpr std::size_t kAvance = 256;
  constexpr std::size_t kLot = 32;
  const unsigned fils = ctx.fils < 0 ? kFils : static_cast<unsigned>(ctx.fils);
  // Each thread reaches the folders from the listed ones, never through a link.
  struct Etat {
    DossierCourant source, dest;
  };
  const std::string prefixeDest = AppendPathDelim(dDest);
  const auto ligneEchec = [&](std::size_t i, const platform::Status& statut) {
    const std::string f = lf.NomComplet(i);
    sortie.Ajoute("Erreur; le fichier " + Guillemets(f) + " n'a pas été copié.");
    ctx.rapport.Ecris("ERREUR CopyFile( " + Guillemets(f) + ", " +
                      Guillemets(prefixeDest + lf.NomRelatif(i)) + ", \"True\" )");
    DisRaison(ctx, f, statut);
  };
  bool toutCopie = true;
  std::vector<Attente> attentes;
  // Many small files are the costly case: without syncs ahead, all of them wait for the one sync
  // at the end. On 50,000 files of a few KiB, a sync every 1,000 to 2,000 copies did best (some
  // 10 to 25% off the whole copy); every 8,192 gained less.
  constexpr std::size_t kCopiesEntreSyncs = 2048;
  constexpr std::int64_t kOctetsEntreSyncs = std::int64_t{64} << 20;
  SyncsEnAvance enAvance(ctx.fs, racineDest,
                         ctx.copiesEntreSyncs > 0 ? ctx.copiesEntreSyncs : kCopiesEntreSyncs,
                         kOctetsEntreSyncs);
  TraiteEnParallele<Etat>(
      lf.Taille(), fils, kAvance, [&](std::size_t i) { return lf.FinDuLot(i, kLot); },
      [&](Etat& etat, std::size_t i) {
        Resultat r;
        if (ctx.ArretDemande()) return r;  // stopped: left as it is, unsaid
        const platform::Folder* dirSource = etat.source.De(lf, i, lf.Racine());
        const platform::Folder* dirDest =
            destinationVide ? nullptr : etat.dest.De(lf, i, racineDest);
        // A folder that cannot be reached as it was listed (gone, or swapped for a link) is left
        // alone: its files are reported as not copied.
        r.issue = Issue::Echec;
        if (dirSource == nullptr) {
          r.statut = platform::Status::CopyRefused("", platform::CopyStatus::kSourceMissing);
          return r;
        }
        if (dirDest == nullptr) {
          r.statut = platform::Status::CopyRefused("", platform::CopyStatus::kNoDestFolder);
          return r;
        }

        const std::string nom(lf.Nom(i));
        const bool lien = lf.EstLien(i);
        platform::FileStat statSource;
        platform::FileStat statDest;
        const platform::FileStat* connuSource = nullptr;
        const platform::FileStat* connuDest = nullptr;
        r.issue = Issue::NonChoisi;
        switch (mode) {
          case Mode::TousAges:
            break;
          case Mode::Recents:
          case Mode::Anciens:
            statSource = dirSource->Stat(nom, lien);
            connuSource = &statSource;
            if (mode == Mode::Recents ? !critere.PlusRecent(statSource.Time())
                                      : !critere.PlusAncien(statSource.Time())) {
              return r;
            }
            break;
          case Mode::MiseAJour:
            statDest = dirDest->Stat(nom, true);
            connuDest = &statDest;
            if (statDest.IsFile()) {
              statSource = dirSource->Stat(nom, lien);
              connuSource = &statSource;
              if (!(statDest.Time() < statSource.Time())) return r;
            }
            break;
          case Mode::Aucun:
            return r;
        }
        const platform::FileIdentity listee = lf.Identite(i);
        platform::CopyOptions options;
        options.followSourceLink = lien;
        options.listed = &listee;
        options.stop = ctx.arret;
        options.durable = &r.temps;
        r.statut = ctx.fs.CopyFile(*dirSource, nom, connuSource, *dirDest, nom, connuDest, options);
        if (r.statut.ok()) {
          r.issue = Issue::Copie;
        } else if (r.statut.refusal() != platform::CopyStatus::kInterrupted) {
          // Stopped midway, nothing changed and the run says it stopped; otherwise a failure.
          r.issue = Issue::Echec;
        }
        return r;
      },
      [&](std::size_t i, const Resultat& r) {
        sortie.Avancement(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(lf.Taille()));
        if (r.issue == Issue::NonChoisi) return;
        if (r.issue == Issue::Copie) {
          ++nbreCopies;
          sortie.Remplace(ligneCompteur, std::to_string(nbreCopies) + " fichiers copiés");
          ctx.rapport.Ecris("CopyFile( " + Guillemets(lf.NomComplet(i)) + ", " +
                            Guillemets(prefixeDest + lf.NomRelatif(i)) + ", \"True\" )");
          if (r.temps.pending) {
            attentes.push_back({i, r.temps});
            enAvance.Compte(r.temps.size);
          }
        } else {
          toutCopie = false;
          ligneEchec(i, r.statut);
        }
      },
      ctx.arret);

  enAvance.Termine();
  // Also after a stop: every file named gets its time, or is reported as not copied.
  const std::vector<std::size_t> rates =
      TermineLesCopies(ctx, lf, racineDest, attentes, fils, kLot);
  if (!rates.empty()) {
    // A copy whose content is not known to be on the disk is no copy: the counter takes it back,
    // and its failure lines follow its earlier success line.
    toutCopie = false;
    nbreCopies -= static_cast<int>(rates.size());
    sortie.Remplace(ligneCompteur, nbreCopies == 0
                                       ? std::string("0 fichier copié")
                                       : std::to_string(nbreCopies) + " fichiers copiés");
    const platform::Status nonConfirmee =
        platform::Status::Refused(platform::Operation::kCopy, "", platform::ErrorKind::kNotOnDisk);
    for (const std::size_t i : rates) ligneEchec(i, nonConfirmee);
  }
  return toutCopie;
}

bool EtapeCopieDossier(ContexteTache& ctx, int n, const std::string& ligne,
                       const std::string& dossierDateHeure) {
  ctx.sortie.Ajoute("Tâche " + std::to_string(n));
  std::vector<std::string> p = ExtraisChamps(ligne, 6);
  std::string& p5 = p[4];
  std::string& p6 = p[5];

  AssureDossier(ctx, p5);
  if (std::string_view(p6).substr(0, CreerDossierDateHeure.size()) == CreerDossierDateHeure) {
    p5 = AppendPathDelim(p5) + dossierDateHeure;
    AssureDossier(ctx, p5);
    p6.erase(0, CreerDossierDateHeure.size());
    if (!p6.empty()) {
      p5 += p6;
      AssureDossier(ctx, p5);
    }
  }
  ctx.rapport.Ecris("CopieDossier( " + Guillemets(p[0]) + ", " + Guillemets(p[1]) + ", " +
                    Guillemets(p[2]) + ", " + Guillemets(p[3]) + ", " + Guillemets(p5) + " ).");
  return CopieDossier(ctx, p[0], p[1] == InclureSousDossiers, p[2], p[3], p5);
}

}  // namespace quernel
