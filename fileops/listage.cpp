// The sorted listing that the copy, the deletion and the attribute step select their files from:
// a tree walked folder by folder, each folder's files first and then its subfolders, in a stable
// name order, the subfolders listed on several threads while the list keeps that order; links,
// devices and our own temporary files sorted out as the operations need. It owns ListeFichiers,
// ListeLesFichiers, FindAllFiles and EstRacine; the masks it filters by are masque.cpp's.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "fileops/en_parallele.h"
#include "fileops/noms.h"
#include "fileops/selection.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include "platform/tree.h"

namespace quernel {

namespace {

// Names compare by their ASCII-folded bytes, then by their plain bytes, so that a folder's entries
// come in a stable order that reads naturally.
bool AvantParNom(const platform::DirEntry& a, const platform::DirEntry& b) {
  const std::string& x = a.name;
  const std::string& y = b.name;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = Majuscule(static_cast<unsigned char>(x[i]));
    const unsigned char cy = Majuscule(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

// The first 16 folded bytes of a name as two numbers whose order is that of the bytes (shorter
// names padded with zeros, which sort first as a prefix does): most names of a folder differ
// there, and two numbers compare faster than bytes folded one by one.
struct Cle {
  std::uint64_t haut = 0, bas = 0;
  bool operator==(const Cle&) const = default;
  bool operator<(const Cle& o) const { return haut != o.haut ? haut < o.haut : bas < o.bas; }
};

Cle CleDe(const std::string& nom) {
  Cle c;
  const std::size_t n = std::min<std::size_t>(16, nom.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t octet = Majuscule(static_cast<unsigned char>(nom[i]));
    if (i < 8) {
      c.haut |= octet << (8 * (7 - i));
    } else {
      c.bas |= octet << (8 * (15 - i));
    }
  }
  return c;
}

// Files first, then folders, each in name order (AvantParNom).
void Range(std::vector<platform::DirEntry>& entrees) {
  struct Element {
    Cle cle;
    std::uint32_t index;
    bool dossier;
  };
  std::vector<Element> elements;
  elements.reserve(entrees.size());
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    elements.push_back({CleDe(entrees[i].name), static_cast<std::uint32_t>(i),
                        entrees[i].type == platform::EntryType::Folder});
  }
  std::sort(elements.begin(), elements.end(), [&](const Element& a, const Element& b) {
    if (a.dossier != b.dossier) return b.dossier;
    if (!(a.cle == b.cle)) return a.cle < b.cle;
    return AvantParNom(entrees[a.index], entrees[b.index]);
  });
  std::vector<platform::DirEntry> rangees;
  rangees.reserve(entrees.size());
  for (const Element& e : elements) rangees.push_back(std::move(entrees[e.index]));
  entrees.swap(rangees);
}

}  // namespace

namespace {

// Lists a tree as the operations select their files: in each folder its files first, then its
// subfolders, both in name order; a link counts by what it leads to (a link to a file, or one
// that leads nowhere, is a file; a link to a folder is left out); devices, pipes and sockets are
// left out, and so are our own temporary files, those of writers that are gone being removed.
class Listage : public platform::TreeVisitor {
 public:
  // `prefixe`: the path of the folder walked, below the listed one (empty for the listed one).
  Listage(platform::FileSystem& fs, const TMaskList& masques, bool sousDossiers,
          ListeFichiers& liste, std::string prefixe = {})
      : fs_(fs),
        masques_(masques),
        sousDossiers_(sousDossiers),
        liste_(liste),
        prefixe_(std::move(prefixe)) {}

  void Arrange(std::vector<platform::DirEntry>& entrees) override { Range(entrees); }

  Next Entry(const platform::Folder& dossier, std::string_view relatif,
             const platform::DirEntry& e) override {
    switch (e.type) {
      case platform::EntryType::File:
        if (platform::IsTemporaryName(e.name)) {
          (void)fs_.RemoveStaleTemporary(dossier, e.name);
          return Next::kGoOn;
        }
        if (masques_.Matches(e.name)) Ajoute(relatif, e.name, false, Identite(dossier, e));
        break;
      case platform::EntryType::Link:
        if (masques_.Matches(e.name)) {
          // What the link leads to now is what a copy through it must find.
          const platform::FileStat cible = dossier.Stat(e.name, true);
          if (!cible.exists) {
            Ajoute(relatif, e.name, true, platform::FileIdentity{});
          } else if (cible.isRegular) {
            Ajoute(relatif, e.name, true, cible.Identity());
          }
        }
        break;
      case platform::EntryType::Folder:
      case platform::EntryType::Other:
        break;
    }
    return Next::kGoOn;
  }

  Next Enter(const platform::Folder&, std::string_view, const platform::DirEntry&) override {
    return sousDossiers_ ? Next::kGoOn : Next::kSkip;
  }

  // The walk tells the device of each folder before its entries: its files are on it.
  void Opened(const platform::FileStat& self) override { peripherique_ = self.device; }

 private:
  // The identity of a file of `dossier` as the listing saw it. The folder's listing gives each
  // file's number for nothing, but some file systems (FUSE, network ones, older overlays) give
  // numbers there that their look-ups do not: the first file listed on each device is looked up,
  // and where the two disagree every file on that device is. A number the look-up agreed with is
  // kept without its device (0): on some overlays the files of one folder tell different devices.
  platform::FileIdentity Identite(const platform::Folder& dossier, const platform::DirEntry& e) {
    Numeros* numeros = nullptr;
    for (auto& [peripherique, n] : numerosParPeripherique_) {
      if (peripherique == peripherique_) numeros = &n;
    }
    if (numeros != nullptr && *numeros == Numeros::kFiables) return {0, e.inode};
    const platform::FileStat s = dossier.Stat(e.name, false);
    if (!s.exists) return {};  // gone already: no object of the disk is that one
    if (numeros == nullptr) {
      const bool fiables = s.inode == e.inode;
      numerosParPeripherique_.emplace_back(peripherique_,
                                           fiables ? Numeros::kFiables : Numeros::kParFichier);
      if (fiables) return {0, e.inode};
    }
    return s.Identity();
  }

  void Ajoute(std::string_view relatif, const std::string& nom, bool lien,
              const platform::FileIdentity& identite) {
    if (prefixe_.empty()) {
      liste_.Ajoute(relatif, nom, lien, identite);
      return;
    }
    // The folder's path below the listed one, made once for all its files.
    if (!complet_ || relatif != dernier_) {
      dernier_.assign(relatif);
      complet_ = relatif.empty() ? prefixe_ : platform::JoinPath(prefixe_, relatif);
    }
    liste_.Ajoute(*complet_, nom, lien, identite);
  }

  enum class Numeros { kFiables, kParFichier };

  platform::FileSystem& fs_;
  const TMaskList& masques_;
  const bool sousDossiers_;
  ListeFichiers& liste_;
  const std::string prefixe_;
  std::string dernier_;
  std::optional<std::string> complet_;
  std::uint64_t peripherique_ = 0;  // of the folder whose files come now
  std::vector<std::pair<std::uint64_t, Numeros>> numerosParPeripherique_;
};

}  // namespace

void ListeFichiers::Absorbe(ListeFichiers&& autre) {
  const std::size_t decalageNoms = noms_.size();
  const auto decalageDossiers = static_cast<std::uint32_t>(dossiers_.size());
  const auto decalageGroupes = static_cast<std::uint32_t>(groupes_.size());
  for (Fichier f : autre.fichiers_) {
    f.debut += decalageNoms;
    f.groupe += decalageGroupes;
    fichiers_.push_back(f);
  }
  for (Groupe g : autre.groupes_) {
    g.dossier += decalageDossiers;
    groupes_.push_back(g);
  }
  for (std::string& d : autre.dossiers_) dossiers_.push_back(std::move(d));
  noms_ += autre.noms_;
}

void ListeFichiers::Ajoute(std::string_view relatif, const std::string& nom, bool lien,
                           const platform::FileIdentity& identite) {
  bool nouveauGroupe = groupes_.empty();
  if (dossiers_.empty() || dossiers_.back() != relatif) {
    dossiers_.emplace_back(relatif);
    nouveauGroupe = true;
  }
  const auto haut = static_cast<std::uint32_t>(identite.inode >> 32);
  if (nouveauGroupe || groupes_.back().peripherique != identite.device ||
      groupes_.back().numeroHaut != haut) {
    groupes_.push_back(
        Groupe{static_cast<std::uint32_t>(dossiers_.size() - 1), haut, identite.device});
  }
  fichiers_.push_back(Fichier{noms_.size(), nom.size(), lien,
                              static_cast<std::uint32_t>(identite.inode & 0xFFFFFFFFu),
                              static_cast<std::uint32_t>(groupes_.size() - 1)});
  noms_ += nom;
}

std::string ListeFichiers::NomComplet(std::size_t i) const {
  const std::string& dossier = DossierRelatif(i);
  const std::string_view nom = Nom(i);
  std::string complet;
  complet.reserve(prefixe_.size() + dossier.size() + 1 + nom.size());
  complet += prefixe_;
  if (!dossier.empty()) {
    complet += dossier;
    complet += platform::kPathDelim;
  }
  complet += nom;
  return complet;
}

std::string ListeFichiers::NomRelatif(std::size_t i) const {
  const std::string& dossier = DossierRelatif(i);
  std::string relatif = dossier;
  if (!relatif.empty()) relatif += platform::kPathDelim;
  relatif += Nom(i);
  return relatif;
}

ListeFichiers ListeLesFichiers(platform::FileSystem& fs, const std::string& searchPath,
                               const std::string& searchMask, bool searchSubDirs,
                               const std::atomic<bool>* arret) {
  const TMaskList masques(searchMask);
  ListeFichiers liste;
  // An empty folder field lists nothing: resolving it in the current folder would let a task act
  // where nobody asked.
  if (searchPath.empty()) return liste;
  liste.prefixe_ = platform::AppendPathDelim(searchPath);
  liste.racine_ = fs.OpenFolder(searchPath);  // the folder asked for may be a link
  if (!liste.racine_.ok()) return liste;
  Listage listage(fs, masques, searchSubDirs, liste);
  if (!searchSubDirs) {
    // A folder that cannot be read contributes nothing, whatever the walk answers.
    (void)platform::WalkTree(liste.racine_, listage, arret);
    return liste;
  }
  // The listed folder's own files here; then each of its subfolders is walked whole on one of a
  // few threads, and the lists are joined in order: the same list as one walk, in less time,
  // since a listing waits mostly on the system.
  const platform::FileStat racine = liste.racine_.StatSelf();
  std::vector<platform::DirEntry> entrees;
  if (!liste.racine_.Read(entrees)) return liste;
  listage.Opened(racine);
  Range(entrees);
  std::vector<std::string> sousDossiers;
  for (const platform::DirEntry& e : entrees) {
    if (e.type == platform::EntryType::Folder) {
      sousDossiers.push_back(e.name);
    } else {
      (void)listage.Entry(liste.racine_, "", e);
    }
  }
  const unsigned processeurs = std::thread::hardware_concurrency();
  const unsigned fils = std::min(3u, processeurs > 1 ? processeurs - 1 : 0u);
  TraiteEnParallele<char>(
      sousDossiers.size(), fils, 8, [](std::size_t i) { return i + 1; },
      [&](char&, std::size_t i) {
        ListeFichiers partielle;
        if (arret != nullptr && arret->load(std::memory_order_relaxed)) return partielle;
        const platform::Folder dossier = liste.racine_.OpenChild(sousDossiers[i]);
        // A folder that is the listed one again (a mount) is not walked twice.
        if (!dossier.ok() || dossier.StatSelf().SameObject(racine)) return partielle;
        Listage sous(fs, masques, true, partielle, sousDossiers[i]);
        (void)platform::WalkTree(dossier, sous, arret);
        return partielle;
      },
      [&](std::size_t, ListeFichiers& partielle) { liste.Absorbe(std::move(partielle)); });
  return liste;
}

std::vector<std::string> FindAllFiles(const std::string& searchPath, const std::string& searchMask,
                                      bool searchSubDirs) {
  const ListeFichiers liste =
      ListeLesFichiers(platform::RealFileSystem(), searchPath, searchMask, searchSubDirs);
  std::vector<std::string> noms;
  noms.reserve(liste.Taille());
  for (std::size_t i = 0; i < liste.Taille(); ++i) noms.push_back(liste.NomComplet(i));
  return noms;
}

bool EstRacine(platform::FileSystem& fs, const std::string& dossier) {
  return !dossier.empty() && fs.OpenFolder(dossier).IsFileSystemRoot();
}

}  // namespace quernel
