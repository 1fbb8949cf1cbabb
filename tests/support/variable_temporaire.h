// An environment variable set for one test only.
#ifndef QUERNEL_TESTS_SUPPORT_VARIABLE_TEMPORAIRE_H_
#define QUERNEL_TESTS_SUPPORT_VARIABLE_TEMPORAIRE_H_

#include <optional>
#include <string>

namespace quernel::test {

// Sets (or unsets, with nullopt) an environment variable for the life of the object, then gives it
// back its former value or absence.
class VariableTemporaire {
 public:
  VariableTemporaire(const char* nom, std::optional<std::string> valeur);
  ~VariableTemporaire();
  VariableTemporaire(const VariableTemporaire&) = delete;
  VariableTemporaire& operator=(const VariableTemporaire&) = delete;

 private:
  std::string nom_;
  std::optional<std::string> ancienne_;
};

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_VARIABLE_TEMPORAIRE_H_
