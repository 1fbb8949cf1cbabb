// File selection: filters of name masks (masque.cpp), the sorted listing with its parallel walk
// (listage.cpp), and the age criterion (critere_age.cpp).
#ifndef QUERNEL_FILEOPS_SELECTION_H_
#define QUERNEL_FILEOPS_SELECTION_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/folder.h"

namespace quernel {

// The one error of the core that leaves a task step: an invalid character set in a filter.
// Its message is "The char set in mask \"%s\" is not valid!" with the mask's text.
class EMaskError : public std::runtime_error {
 public:
  explicit EMaskError(const std::string& message)
      : std::runtime_error(message), message_(message) {}
  // The whole message: what() ends at a NUL byte that a mask may hold.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// The masks of a filter: ';' and blanks separate them; no mask at all accepts every name.
class TMaskList {
 public:
  // Throws EMaskError for an unclosed, empty or '-'-first character set.
  explicit TMaskList(const std::string& filtre);
  ~TMaskList();
  TMaskList(TMaskList&&) noexcept;
  TMaskList& operator=(TMaskList&&) noexcept;

  // True when `nom` (a name alone, no folder) matches at least one mask, or there is no mask.
  bool Matches(std::string_view nom) const;
  int Count() const;

 private:
  struct Masque;
  std::vector<std::unique_ptr<Masque>> masques_;
};

// The files of one listing, in its order, and the folder they were listed from, held open: an
// operation reaches each listed file from there (platform::FolderCursor), so that no folder
// swapped for a link after the listing leads it out of the tree. Each file keeps the identity of
// what the listing saw under its name (through a link, what the link led to), so that a copy can
// refuse another object found there later. Compact: 16 bytes per file beside its name.
class ListeFichiers {
 public:
  std::size_t Taille() const { return fichiers_.size(); }
  // The folder listed, as Open gave it; not ok() when it could not be opened.
  const platform::Folder& Racine() const { return racine_; }
  // AppendPathDelim of the folder asked for, as the full names begin.
  const std::string& Prefixe() const { return prefixe_; }

  // The name of file `i` alone.
  std::string_view Nom(std::size_t i) const {
    return std::string_view(noms_).substr(fichiers_[i].debut, fichiers_[i].longueur);
  }
  // Its folder below the listed one: names joined by the delimiter, empty for the folder itself.
  const std::string& DossierRelatif(std::size_t i) const { return dossiers_[NumeroDossier(i)]; }
  // A number that changes exactly when the folder of the files changes along the list.
  std::size_t NumeroDossier(std::size_t i) const { return groupes_[fichiers_[i].groupe].dossier; }
  // The end of a lot that starts at `i`: at most `taille` files, all of one folder, so that
  // threads working in different folders do not wait for each other's folder lock.
  std::size_t FinDuLot(std::size_t i, std::size_t taille) const {
    std::size_t fin = i + 1;
    while (fin < fichiers_.size() && fin - i < taille && NumeroDossier(fin) == NumeroDossier(i)) {
      ++fin;
    }
    return fin;
  }
  // True when the listing met a link there (to a file, or leading nowhere).
  bool EstLien(std::size_t i) const { return fichiers_[i].lien; }
  // What the listing saw under its name (platform::FileIdentity::Admits): device and number, the
  // device 0 where the number alone was kept; both 0 for a link that led nowhere.
  platform::FileIdentity Identite(std::size_t i) const {
    const Groupe& g = groupes_[fichiers_[i].groupe];
    return {g.peripherique,
            (static_cast<std::uint64_t>(g.numeroHaut) << 32) | fichiers_[i].numeroBas};
  }
  // Prefixe() + its relative folder + its name: the name the lines show.
  std::string NomComplet(std::size_t i) const;
  // Its relative folder + its name.
  std::string NomRelatif(std::size_t i) const;

  // Adds a file of the folder `relatif`, listed after every file added so far.
  void Ajoute(std::string_view relatif, const std::string& nom, bool lien,
              const platform::FileIdentity& identite);
  // Adds every file of `autre` after those listed so far.
  void Absorbe(ListeFichiers&& autre);

 private:
  friend ListeFichiers ListeLesFichiers(platform::FileSystem&, const std::string&,
                                        const std::string&, bool, const std::atomic<bool>*);
  // 16 bytes a file beside its name: a listing of millions of files stays small. The files of one
  // folder share their device and, nearly always, the high half of their numbers: those are kept
  // once for each run of files that shares them.
  struct Fichier {
    std::uint64_t debut : 40;  // of its name in noms_
    std::uint64_t longueur : 23;
    std::uint64_t lien : 1;
    std::uint32_t numeroBas;  // the low half of its number
    std::uint32_t groupe;     // in groupes_
  };
  static_assert(sizeof(Fichier) == 16);
  struct Groupe {
    std::uint32_t dossier;  // in dossiers_
    std::uint32_t numeroHaut;
    std::uint64_t peripherique;
  };
  platform::Folder racine_;
  std::string prefixe_;
  std::vector<std::string> dossiers_;
  std::vector<Groupe> groupes_;
  std::vector<Fichier> fichiers_;
  std::string noms_;
};

// Lists the files of `searchPath` (and of all its subfolders when asked) whose names pass the
// filter, depth-first: the files of a folder, then each subfolder in turn, through the file system
// `fs`. Throws EMaskError before listing anything. A missing, unreadable or empty folder path gives
// an empty list. `arret`, when set, cuts the listing short. Our temporary files met on the way are
// never listed; those of writers that are gone are removed.
ListeFichiers ListeLesFichiers(platform::FileSystem& fs, const std::string& searchPath,
                               const std::string& searchMask, bool searchSubDirs,
                               const std::atomic<bool>* arret = nullptr);

// The files of `searchPath` (and of all its subfolders when asked) whose names pass the filter,
// depth-first: the files of a folder, then each subfolder in turn. Each name is
// AppendPathDelim(searchPath) + relative path. Throws EMaskError before listing anything.
// A missing, unreadable or empty folder path gives an empty list.
std::vector<std::string> FindAllFiles(const std::string& searchPath, const std::string& searchMask,
                                      bool searchSubDirs);

// True when `dossier` opens the root of the whole file system (on Windows, a drive root).
bool EstRacine(platform::FileSystem& fs, const std::string& dossier);

// The age criterion of a task, read once when the operation starts.
struct CritereAge {
  std::int32_t nbreMinutes = 0;  // 0 when the text is not a whole number
  bool nombre = false;           // the text was read as a whole number
  platform::FileTime seuil = 0;  // now less |nbreMinutes| minutes; meaningful when nbreMinutes != 0

  // Selected as "more recent than" (nbreMinutes > 0) or "older than" (nbreMinutes < 0).
  bool PlusRecent(platform::FileTime t) const { return t > seuil; }
  bool PlusAncien(platform::FileTime t) const { return t < seuil; }
};

// Reads `texte` and computes the threshold from `maintenant` (seconds since the epoch).
CritereAge LitCritereAge(const std::string& texte, std::int64_t maintenant);

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_SELECTION_H_
