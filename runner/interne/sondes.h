// The file-system probes of the check: what it asks the disk about the folders a task list names
// (the same folder, a folder inside another, the root of the file system), links followed as the
// run would follow them, and the comparison of tidied path texts that they start from. Nothing
// here changes anything; what is said of the answers is the checking rules' (verification.cpp).
// Private to the runner.
#ifndef QUERNEL_RUNNER_INTERNE_SONDES_H_
#define QUERNEL_RUNNER_INTERNE_SONDES_H_

#include <string>

namespace quernel::verification {

// True when the tidied path `dedans` lies strictly below the tidied path `dossier`, by their texts
// alone.
bool SousLeChemin(const std::string& dedans, const std::string& dossier);

// The same folder as the file system sees it, links followed: both open, and one object.
bool MemeDossier(const std::string& a, const std::string& b);

// True when the absolute path `dedans` lies strictly below the folder `dossier`: by their texts,
// or because a folder above `dedans` is `dossier` reached through a link.
bool EstDans(const std::string& dedans, const std::string& dossier);

// True when `chemin` is the root of the file system: by its text, or because the folder it opens
// is that root (reached through a link, say).
bool EstRacineDuSysteme(const std::string& chemin);

}  // namespace quernel::verification

#endif  // QUERNEL_RUNNER_INTERNE_SONDES_H_
