#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/posix/read_only_posix.h"

namespace quernel::platform {

namespace {

bool EstBlanc(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string RepertoireCourant() {
  std::string buf(4096, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// Trims blanks (control bytes included) at both ends, makes the path absolute against the current
// folder, collapses doubled delimiters and resolves "." and ".." by text alone, so that ".." never
// goes through a link. "/" for a root; empty when the path is empty or the current folder unknown.
std::string PathRange(const std::string& chemin) {
  std::size_t debut = 0;
  std::size_t fin = chemin.size();
  while (debut < fin && EstBlanc(chemin[debut])) ++debut;
  while (fin > debut && EstBlanc(chemin[fin - 1])) --fin;
  if (debut == fin) return "";
  std::string texte = chemin.substr(debut, fin - debut);
  if (texte.front() != kPathDelim) {
    const std::string courant = RepertoireCourant();
    if (courant.empty()) return "";
    texte = courant + kPathDelim + texte;
  }
  std::vector<std::string> parties;
  std::size_t i = 0;
  while (i < texte.size()) {
    std::size_t j = texte.find(kPathDelim, i);
    if (j == std::string::npos) j = texte.size();
    const std::string partie = texte.substr(i, j - i);
    if (partie == "..") {
      if (!parties.empty()) parties.pop_back();
    } else if (!partie.empty() && partie != ".") {
      parties.push_back(partie);
    }
    i = j + 1;
  }
  std::string resultat;
  for (const std::string& partie : parties) resultat += kPathDelim + partie;
  return resultat.empty() ? std::string(1, kPathDelim) : resultat;
}

// Removes every entry of the open folder `fd` (which it closes). Works relative to descriptors
// opened with O_NOFOLLOW, so a link swapped in during the walk is removed, never followed.
bool VideDossier(int fd) {
  DIR* dossier = fdopendir(fd);
  if (dossier == nullptr) {
    close(fd);
    return true;  // the listing did not start: no entries
  }
  bool ok = true;
  while (ok) {
    errno = 0;
    const dirent* entree = readdir(dossier);
    if (entree == nullptr) {
      if (errno != 0) ok = false;  // the listing broke off: the folder is not known to be empty
      break;
    }
    const char* nom = entree->d_name;
    if (std::strcmp(nom, ".") == 0 || std::strcmp(nom, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(dossier), nom, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      const int sous = openat(dirfd(dossier), nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // A sub-folder that cannot be listed has no entries; its removal below then decides.
      if (sous >= 0) ok = VideDossier(sous);
      if (ok) ok = unlinkat(dirfd(dossier), nom, AT_REMOVEDIR) == 0;
    } else if (IsReadOnly(st)) {
      ok = false;
    } else {
      ok = unlinkat(dirfd(dossier), nom, 0) == 0;
    }
  }
  closedir(dossier);
  return ok;
}

}  // namespace

bool CreateDirUTF8(const std::string& path) {
  if (path.empty()) return false;
  return mkdir(path.c_str(), 0777) == 0;
}

bool DirectoryExistsUTF8(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExistsUTF8(path)) return true;
  std::string parent = path;
  while (!parent.empty() && parent.back() == kPathDelim) parent.pop_back();
  const std::size_t slash = parent.rfind(kPathDelim);
  if (slash != std::string::npos) {
    parent.resize(slash);
    if (!parent.empty() && !ForceDirectories(parent)) return false;
  }
  // Someone else may create it at the same moment: what counts is that it exists afterwards.
  mkdir(path.c_str(), 0777);
  return DirectoryExistsUTF8(path);
}

bool DeleteDirectory(const std::string& directoryName, bool onlyChilds) {
  // An empty path would name the current folder and a root the whole file system: refused.
  const std::string chemin = PathRange(directoryName);
  if (chemin.empty() || chemin == std::string(1, kPathDelim)) return false;

  struct stat st;
  if (lstat(chemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link given as the folder: neither emptied through nor taken for the folder.
    return false;
  }
  const int fd = open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && !VideDossier(fd)) return false;
  if (onlyChilds) return true;
  // The folder emptied is the one removed. Here blanks and ".." are plain name parts, so the
  // caller's untidied name could be another folder than the one just emptied.
  return rmdir(chemin.c_str()) == 0;
}

}  // namespace quernel::platform
