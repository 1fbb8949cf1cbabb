// Checking a task list before it runs: the lines that would silently do nothing, do something else
// than they seem to, or break the run off.
#ifndef QUERNEL_RUNNER_VERIFICATION_H_
#define QUERNEL_RUNNER_VERIFICATION_H_

#include <string>
#include <vector>

namespace quernel {

// One problem of one line.
struct Probleme {
  int ligne = 0;        // from 1, as the run numbers its tasks
  std::string message;  // French, one line: what the line will do, and what was probably meant
};

// The problems of the task list `lignes`, in line order. Runs nothing and changes nothing; it only
// looks at the file system: which folders and programs exist, the root, the home folder. A folder
// that an earlier line creates or copies into counts as existing.
std::vector<Probleme> VerifieTaches(const std::vector<std::string>& lignes);

// "{fichier}:{ligne}: {message}", the name written visibly so that the line stays one line.
std::string LigneProbleme(const std::string& fichier, const Probleme& probleme);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_VERIFICATION_H_
