#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/dirs_common.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/posix/native_posix.h"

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

}  // namespace

bool CreateDirUTF8(const std::string& path) {
  const char* p = NativePath(path);
  return p != nullptr && mkdir(p, 0777) == 0;
}

bool DirectoryExistsUTF8(const std::string& path) {
  const char* p = NativePath(path);
  struct stat st;
  return p != nullptr && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (NativePath(path) == nullptr) return false;
  if (DirectoryExistsUTF8(path)) return true;
  std::string_view sans = path;
  while (!sans.empty() && sans.back() == kPathDelim) sans.remove_suffix(1);
  const std::string parent(FolderPart(sans));
  if (!parent.empty() && !ForceDirectories(parent)) return false;
  // Someone else may create it at the same moment: what counts is that it exists afterwards.
  mkdir(path.c_str(), 0777);
  return DirectoryExistsUTF8(path);
}

namespace internal {

std::string DeletionPath(const std::string& directoryName) {
  // A NUL byte would cut the name short and name another folder.
  if (NativePath(directoryName) == nullptr) return "";
  // An empty path would name the current folder and a root the whole file system: refused.
  std::string chemin = PathRange(directoryName);
  if (chemin == std::string(1, kPathDelim)) return "";
  return chemin;
}

}  // namespace internal

}  // namespace quernel::platform
