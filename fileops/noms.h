// Name text shared by the selection, the copy and the deletion: folding and folder parts.
#ifndef QUERNEL_FILEOPS_NOMS_H_
#define QUERNEL_FILEOPS_NOMS_H_

#include <cstddef>
#include <string_view>

#include "platform/paths.h"

namespace quernel {

// `c` with a-z turned to A-Z; every other byte, accented letters' bytes included, as it is.
constexpr unsigned char Majuscule(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The folder part of a full name, delimiter included; empty when the name has no folder.
inline std::string_view DossierDe(std::string_view nom) {
  const std::size_t p = nom.rfind(platform::kPathDelim);
  return p == std::string_view::npos ? std::string_view() : nom.substr(0, p + 1);
}

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_NOMS_H_
