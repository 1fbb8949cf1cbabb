// `run --trash` and `undo`, run in-process on real temporary trees. HOME and XDG_DATA_HOME point
// into the test's folder: the trash, the report and the history are the test's own.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "runner/historique.h"
#include "tests/support/temp_dir.h"
#include "tests/support/variable_temporaire.h"

namespace quernel::cli {
namespace {

using test::ScopedTempDir;
using test::VariableTemporaire;

// Reads the whole file in binary mode, so the NUL bytes of c.log compare exactly; a path that
// cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

// lstat looks at the link itself, not its target, so v/lien counts as present or gone on its own,
// whatever "dehors" holds.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Gives whole seconds only, or -1 when the path is missing. That is enough because Fichier sets
// times with zero nanoseconds.
std::int64_t Mtime(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : -1;
}

// Members are built in order: tmp, then home inside it, then HOME and XDG_DATA_HOME pointing
// there. trash and donnees are the paths under that data folder where the tests expect the trash
// and the program's data.
class CorbeilleTest : public ::testing::Test {
 protected:
  ScopedTempDir tmp;
  std::string home = tmp.MakeDir("maison");
  VariableTemporaire homeVar{"HOME", home};
  VariableTemporaire dataVar{"XDG_DATA_HOME", home + "/données"};
  std::string trash = home + "/données/Trash";
  std::string donnees = home + "/données/quernel";
  std::string out;
  std::string err;

  // Each call replaces out and err, so assertions only see the last command's output.
  int Lance(const std::vector<std::string>& args) {
    std::ostringstream o;
    std::ostringstream e;
    const int code = Main(args, o, e, false);
    out = o.str();
    err = e.str();
    return code;
  }

  // Every call writes to the same taches.txt and returns its path.
  std::string Taches(const std::string& lignes) { return tmp.WriteFile("taches.txt", lignes); }

  // A file with its content and a time of its own, far from now.
  std::string Fichier(const std::string& relative, const std::string& content, time_t t) {
    // utimensat sets both the access time and the modification time to t, so the time that undo
    // restores can be checked exactly.
    const std::string f = tmp.WriteFile(relative, content);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    return f;
  }
};

TEST_F(CorbeilleTest, RunToTheTrashThenUndoPutsEverythingBack) {
  struct Attendu {
    std::string path;
    std::string content;
    time_t t;
  };
  // Each file has a different time, so a restore that swapped two files would show. c.log's
  // content has three bytes including a NUL, which checks that the file is moved byte for byte.
  const std::vector<Attendu> fichiers = {
      {Fichier("s/a.txt", "alpha", 1000000000), "alpha", 1000000000},
      {Fichier("s/sous/b.txt", "bêta", 1100000000), "bêta", 1100000000},
      {Fichier("v/c.log", std::string("\0\1\2", 3), 1200000000), std::string("\0\1\2", 3),
       1200000000},
      {Fichier("v/profond/encore/d", "delta", 1300000000), "delta", 1300000000},
  };
  const std::string garde = Fichier("s/garde.bin", "reste", 1400000000);
  // A link in the emptied tree to a folder outside it: the link goes, never what it leads to.
  const std::string dehors = Fichier("dehors/precieux.txt", "intact", 1500000000);
  // The link's target lies outside v, so emptying v must remove only the link.
  ASSERT_EQ(symlink(tmp.Path("dehors").c_str(), tmp.Path("v/lien").c_str()), 0);

  // Task 1 goes into subfolders of s with mask *.txt: a.txt and sous/b.txt go, garde.bin stays.
  // Task 2 empties v but keeps v: c.log, d and lien make 3. The two lines are joined with CRLF.
  const std::string taches =
      Taches("SupprimeFichiers|" + tmp.Path("s") + "|Inclure les sous-dossiers|*.txt|TousAges\r\n" +
             "DeleteDirectory|" + tmp.Path("v") + "|Vider seulement");
  ASSERT_EQ(Lance({"run", "--trash", taches}), 0) << out << err;
  // The Parts' lines, then the trash's line, for each task.
  EXPECT_NE(out.find("2 fichiers supprimés\n2 fichiers mis à la corbeille : " + trash + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Tâche 2 exécutée: DeleteDirectory( \"" + tmp.Path("v") +
                     "\", \"Vider seulement\" ).\n3 fichiers mis à la corbeille : " + trash + "\n"),
            std::string::npos)
      << out;
  for (const Attendu& f : fichiers) EXPECT_FALSE(Exists(f.path)) << f.path;
  EXPECT_FALSE(Exists(tmp.Path("v/lien")));
  EXPECT_TRUE(Exists(tmp.Path("v")));
  EXPECT_EQ(Read(dehors), "intact");
  EXPECT_EQ(Read(garde), "reste");
  // A trashed file keeps its own name under files/ in the trash.
  EXPECT_TRUE(Exists(trash + "/files/a.txt"));

  // One report copy and one record for the run, the record listing every file trashed under
  // its task: what undo reads.
  EXPECT_EQ(Names(DossierHistorique(donnees)).size(), 2u);
  const std::vector<EntreeHistorique> h = LisHistorique(donnees);
  ASSERT_EQ(h.size(), 1u);
  ASSERT_EQ(h[0].enregistrement.taches.size(), 2u);
  std::vector<std::string> listes;
  for (const TacheExecutee& t : h[0].enregistrement.taches) {
    for (const FichierCorbeille& f : t.corbeille) listes.push_back(f.original);
  }
  std::sort(listes.begin(), listes.end());
  std::vector<std::string> attendues = {fichiers[0].path, fichiers[1].path, fichiers[2].path,
                                        fichiers[3].path, tmp.Path("v/lien")};
  std::sort(attendues.begin(), attendues.end());
  EXPECT_EQ(listes, attendues);
  EXPECT_EQ(h[0].enregistrement.taches[0].supprimes, 2);

  // With no --run, undo works on the one recorded run.
  ASSERT_EQ(Lance({"undo"}), 0) << out << err;
  for (const Attendu& f : fichiers) {
    EXPECT_EQ(Read(f.path), f.content) << f.path;
    EXPECT_EQ(Mtime(f.path), f.t) << f.path;
    EXPECT_NE(out.find("Remis en place : " + f.path + "\n"), std::string::npos) << out;
  }
  // readlink does not add a terminating NUL. The buffer is zeroed and one byte is held back so the
  // string ends.
  char cible[512] = {};
  ASSERT_GT(readlink(tmp.Path("v/lien").c_str(), cible, sizeof cible - 1), 0);
  EXPECT_EQ(std::string(cible), tmp.Path("dehors"));
  // After the restore, both the trashed file and its .trashinfo entry are gone.
  EXPECT_FALSE(Exists(trash + "/files/a.txt"));
  EXPECT_FALSE(Exists(trash + "/info/a.txt.trashinfo"));
}

// a.txt is written again at its old place before undo. That file is refused and kept, b.txt is
// restored anyway, the exit code is 1, and a's old content stays in the trash.
TEST_F(CorbeilleTest, UndoRefusesFileByFileWhereAFileNowStands) {
  const std::string a = Fichier("s/a.txt", "ancien a", 1000000000);
  const std::string b = Fichier("s/b.txt", "ancien b", 1000000000);
  const std::string taches = Taches("SupprimeFichiers|" + tmp.Path("s") + "||*.txt|TousAges");
  ASSERT_EQ(Lance({"run", "--trash", taches}), 0) << out << err;
  tmp.WriteFile("s/a.txt", "nouveau a");
  EXPECT_EQ(Lance({"undo"}), 1);
  EXPECT_NE(out.find("Non remis en place : " + a + " : existe déjà\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Remis en place : " + b + "\n"), std::string::npos) << out;
  EXPECT_NE(err.find("1 fichier n'a pas été remis en place."), std::string::npos) << err;
  EXPECT_EQ(Read(a), "nouveau a");
  EXPECT_EQ(Read(b), "ancien b");
  EXPECT_EQ(Read(trash + "/files/a.txt"), "ancien a");
}

// A dry run prints the count and the trash path, but it does not even create the trash folder.
TEST_F(CorbeilleTest, DryRunMovesNothingAndSaysWhere) {
  const std::string a = Fichier("s/a.txt", "a", 1000000000);
  const std::string taches = Taches("SupprimeFichiers|" + tmp.Path("s") + "||*|TousAges");
  ASSERT_EQ(Lance({"run", "--dry-run", "--trash", taches}), 0) << out << err;
  EXPECT_NE(out.find("1 fichier mis à la corbeille : " + trash + "\n"), std::string::npos) << out;
  EXPECT_EQ(Read(a), "a");
  EXPECT_FALSE(Exists(trash));
}

// Without --trash, the file is gone, nothing mentions the trash, and nothing lands in it.
TEST_F(CorbeilleTest, WithoutTheOptionFilesAreDeletedAsBefore) {
  const std::string a = Fichier("s/a.txt", "a", 1000000000);
  const std::string taches = Taches("SupprimeFichiers|" + tmp.Path("s") + "||*|TousAges");
  ASSERT_EQ(Lance({"run", taches}), 0) << out << err;
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(out.find("corbeille"), std::string::npos) << out;
  EXPECT_FALSE(Exists(trash + "/files/a.txt"));
}

// Both an empty history and an unknown run name are usage errors with exit code 2.
TEST_F(CorbeilleTest, UndoOfAnUnknownRunIsAUsageError) {
  EXPECT_EQ(Lance({"undo"}), 2);
  EXPECT_NE(err.find("l'historique ne contient aucune exécution"), std::string::npos) << err;
  EXPECT_EQ(Lance({"undo", "--run", "20250101T000000Z inconnue"}), 2);
  EXPECT_NE(err.find("ne contient pas l'exécution"), std::string::npos) << err;
}

}  // namespace
}  // namespace quernel::cli
