// Name text shared by the selection and the copy: ASCII folding.
#ifndef QUERNEL_FILEOPS_NOMS_H_
#define QUERNEL_FILEOPS_NOMS_H_

namespace quernel {

// `c` with a-z turned to A-Z; every other byte, accented letters' bytes included, as it is.
constexpr unsigned char Majuscule(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_NOMS_H_
