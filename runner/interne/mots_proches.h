// The near-miss word matcher of the check: how far a word the user typed is from a word the task
// format knows, letter case, French accents, blanks, hyphens and underscores set aside. It owns
// the accent folding and the edit distance; which words are compared, and what is said of a near
// miss, are the checking rules' (verification.cpp). Private to the runner.
#ifndef QUERNEL_RUNNER_INTERNE_MOTS_PROCHES_H_
#define QUERNEL_RUNNER_INTERNE_MOTS_PROCHES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quernel::verification {

// What a slip of the keyboard leaves of a word: ASCII letters in lower case, the accents of French
// letters dropped ("É" gives "e"), blanks, hyphens and underscores gone; other bytes kept as they
// are.
std::string Reduit(std::string_view texte);

// The edits (insertion, deletion, replacement, two neighbours swapped) from `a` to `b`, byte by
// byte.
std::size_t Distance(std::string_view a, std::string_view b);

// True when `texte` is `mot` but for letter case, accents, blanks, hyphens, or a slip of about one
// letter in five (at least one): their reduced forms that far apart, the text not empty and at
// most twice as long.
bool Proche(std::string_view texte, std::string_view mot);

}  // namespace quernel::verification

#endif  // QUERNEL_RUNNER_INTERNE_MOTS_PROCHES_H_
