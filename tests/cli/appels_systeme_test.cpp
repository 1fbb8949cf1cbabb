// The system calls of a real run, as the system's tracer sees them: the copies' content reaches
// the disk (one sync of the file system) before any copy gets its source's time, and before the
// report that names them gets its name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/copy.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::MTime;
using test::ScopedTempDir;
using test::SetMTime;

// 3 March 2010, 14:05:09 in Paris.
constexpr std::int64_t kMaintenant = 1267621509;

// One system call as the tracer shows it: the line it started on and the one it ended on (the
// same unless another thread's calls came between).
struct Appel {
  std::string nom;
  std::string texte;  // from its name to the end of its first line
  std::size_t debut = 0;
  std::size_t fin = 0;
};

// The calls of a trace made with `strace -f`: "PID name(args) = result", or a call cut in two
// ("PID name(args <unfinished ...>", later "PID <... name resumed>...) = result").
std::vector<Appel> Appels(const std::string& trace) {
  std::vector<Appel> appels;
  std::map<std::string, std::size_t> enCours;  // by process: the call cut in two
  std::istringstream in(trace);
  std::string ligne;
  for (std::size_t n = 0; std::getline(in, ligne); ++n) {
    const std::size_t blanc = ligne.find(' ');
    if (blanc == std::string::npos) continue;
    const std::string pid = ligne.substr(0, blanc);
    const std::size_t appel = ligne.find_first_not_of(' ', blanc);
    if (appel == std::string::npos) continue;
    const std::string reste = ligne.substr(appel);
    if (reste.rfind("<... ", 0) == 0) {
      const auto e = enCours.find(pid);
      if (e != enCours.end()) {
        appels[e->second].fin = n;
        enCours.erase(e);
      }
      continue;
    }
    const std::size_t parenthese = reste.find('(');
    if (parenthese == std::string::npos) continue;
    appels.push_back({reste.substr(0, parenthese), reste, n, n});
    if (reste.find("<unfinished ...>") != std::string::npos) enCours[pid] = appels.size() - 1;
  }
  return appels;
}

std::string Lance(const std::string& commande) {
  const int statut = std::system(commande.c_str());
  if (statut == -1) return "cannot start: " + commande;
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
    return "exit status " + std::to_string(WEXITSTATUS(statut)) + ": " + commande;
  }
  return "";
}

TEST(AppelsSysteme, LaSynchronisationPrecedeLesTempsDesSources) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed (Debian package strace, which test.sh installs)";
  }
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace here: this system or container does not allow ptrace";
  }
  ScopedTempDir tmp;
  std::vector<std::int64_t> temps;
  for (int k = 0; k < 8; ++k) {
    temps.push_back(kMaintenant - 86400 * (k + 1));
    const std::string nom = (k % 2 ? "src/d/f" : "src/f") + std::to_string(k) + ".txt";
    SetMTime(tmp.WriteFile(nom, "contenu " + std::to_string(k)), temps.back());
  }
  const std::string dst = tmp.MakeDir("dst");
  const std::string taches =
      tmp.WriteFile("taches.txt", "CopieDossier|" + tmp.Path("src") +
                                      "|Inclure les sous-dossiers|*|TousAges|" + dst + "|");
  const std::string trace = tmp.Path("trace.txt");
  // The leak checker of a sanitized build cannot work under a tracer: it is left out there.
  ASSERT_EQ(
      Lance("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -e signal=none -o '" +
            trace +
            "' -e trace=copy_file_range,linkat,renameat,renameat2,syncfs,sync,"
            "utimensat '" +
            test::CliProgram() + "' run --report '" + tmp.Path("rapport.txt") + "' '" + taches +
            "' >/dev/null 2>&1"),
      "");

  const std::vector<Appel> appels = Appels(test::ReadFileBytes(trace));
  // The end of the last content written: the copies' reads of the sources and writes of the new
  // files come before it (small files go through the kernel's copy).
  std::size_t finContenu = 0;
  for (const Appel& a : appels) {
    if (a.nom == "copy_file_range") finContenu = std::max(finContenu, a.fin);
  }
  ASSERT_GT(finContenu, 0u) << "no content copied by the kernel's copy";
  const Appel* sync = nullptr;
  for (const Appel& a : appels) {
    if ((a.nom == "syncfs" || a.nom == "sync") && a.debut > finContenu) {
      sync = &a;
      break;
    }
  }
  ASSERT_NE(sync, nullptr) << "no sync after the last content was written";
  for (const std::int64_t t : temps) {
    const std::string secondes = "tv_sec=" + std::to_string(t) + ",";
    int vus = 0;
    for (const Appel& a : appels) {
      if (a.nom != "utimensat" || a.texte.find(secondes) == std::string::npos) continue;
      ++vus;
      EXPECT_GT(a.debut, sync->fin) << a.texte << " began before " << sync->texte << " ended";
      // Set on the name in its folder, never through a link.
      EXPECT_NE(a.texte.find("AT_SYMLINK_NOFOLLOW"), std::string::npos) << a.texte;
    }
    EXPECT_EQ(vus, 1) << secondes;
  }
  // The report, which names the copies, takes its name only once their content is on the disk.
  int rapports = 0;
  for (const Appel& a : appels) {
    if (a.nom.rfind("linkat", 0) != 0 && a.nom.rfind("renameat", 0) != 0) continue;
    if (a.texte.find("\"rapport.txt\"") == std::string::npos) continue;
    ++rapports;
    EXPECT_GT(a.debut, sync->fin) << a.texte << " began before " << sync->texte << " ended";
  }
  EXPECT_EQ(rapports, 1) << "the report named once";
  for (int k = 0; k < 8; ++k) {
    const std::string nom = (k % 2 ? "/d/f" : "/f") + std::to_string(k) + ".txt";
    EXPECT_EQ(MTime(dst + test::WithDelims(nom)), temps[static_cast<std::size_t>(k)]) << nom;
  }
}

}  // namespace
}  // namespace quernel
