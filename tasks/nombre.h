// Whole-number reading of a text, as the age criterion and the age fields of the window use it.
#ifndef QUERNEL_TASKS_NOMBRE_H_
#define QUERNEL_TASKS_NOMBRE_H_

#include <cstdint>
#include <string_view>

namespace quernel {

// Reads `texte` as a signed 32-bit whole number: leading blanks and tabs, at most one sign, an
// optional base prefix ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal), one or more
// digits and nothing after them. Decimal values must fit the signed range; other bases are read as
// a 32-bit pattern. False (and `valeur` 0) for anything else, a text over 255 bytes included.
[[nodiscard]] bool LitEntier(std::string_view texte, std::int32_t& valeur);

}  // namespace quernel

#endif  // QUERNEL_TASKS_NOMBRE_H_
