/*
 * Sets an environment variable for the life of one object, then puts back its former value or its
 * absence. It does this on Windows through the wide-character environment calls and elsewhere
 * through setenv, unsetenv and getenv. The constructor reads the old value before it sets the new
 * one.
 */
#include "tests/support/variable_temporaire.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "platform/paths.h"

namespace quernel::test {

namespace {

#ifdef _WIN32

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // The first call, given no buffer, returns the length needed in UTF-16 units; the second fills a
  // string of exactly that length.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// The system's environment, the one the platform layer reads and the started programs inherit.
void Pose(const std::string& nom, const std::optional<std::string>& valeur) {
  // A null value removes the variable.
  SetEnvironmentVariableW(Wide(nom).c_str(), valeur ? Wide(*valeur).c_str() : nullptr);
}

std::optional<std::string> Lis(const char* nom) {
  // A zero length together with ERROR_ENVVAR_NOT_FOUND marks the variable as absent, so absence is
  // restored as absence rather than as an empty value.
  if (GetEnvironmentVariableW(Wide(nom).c_str(), nullptr, 0) == 0 &&
      GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    return std::nullopt;
  }
  return platform::GetEnv(nom);
}

#else

void Pose(const std::string& nom, const std::optional<std::string>& valeur) {
  if (valeur) {
    // The final 1 overwrites any value already set.
    setenv(nom.c_str(), valeur->c_str(), 1);
  } else {
    unsetenv(nom.c_str());
  }
}

std::optional<std::string> Lis(const char* nom) {
  if (const char* v = getenv(nom)) return std::string(v);
  return std::nullopt;
}

#endif

}  // namespace

VariableTemporaire::VariableTemporaire(const char* nom, std::optional<std::string> valeur)
    : nom_(nom), ancienne_(Lis(nom)) {
  Pose(nom_, valeur);
}

VariableTemporaire::~VariableTemporaire() { Pose(nom_, ancienne_); }

}  // namespace quernel::test
