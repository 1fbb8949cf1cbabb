// The two kinds of blank in the texts the program reads.
#ifndef QUERNEL_PLATFORM_BLANKS_H_
#define QUERNEL_PLATFORM_BLANKS_H_

namespace quernel::platform {

// A blank between words: a space or a tab, and nothing else. Task lines, whole numbers and the
// command lines of programs are cut or trimmed at these only; any other byte, a control byte
// included, belongs to the word.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// White space in general: every byte up to the space, control bytes included. A folder name is
// trimmed of it at both ends before a deletion (TidyPath's kFull), where no such byte is meant.
constexpr bool IsWhiteSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_BLANKS_H_
