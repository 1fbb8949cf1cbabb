// File selection: filters of name masks, the depth-first listing, and the age criterion.
#ifndef QUERNEL_FILEOPS_SELECTION_H_
#define QUERNEL_FILEOPS_SELECTION_H_

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace quernel {

// The one error of the core that leaves a task step: an invalid character set in a filter.
// Its message is "The char set in mask \"%s\" is not valid!" with the mask's text.
class EMaskError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// The files of `searchPath` (and of all its subfolders when asked) whose names pass the filter,
// depth-first: the files of a folder, then each subfolder in turn. Each name is
// AppendPathDelim(searchPath) + relative path. Throws EMaskError before listing anything.
// A missing, unreadable or empty folder path gives an empty list.
std::vector<std::string> FindAllFiles(const std::string& searchPath, const std::string& searchMask,
                                      bool searchSubDirs);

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
