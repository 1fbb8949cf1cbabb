#include "textio/esd.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using test::ListTree;
using test::ReadFileBytes;
using test::ScopedTempDir;

// Makes a readable form of bytes for failure messages.
std::string Montre(const std::string& octets) {
  std::string r;
  for (unsigned char c : octets) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
    }
  }
  return r.size() > 80 ? r.substr(0, 80) + "...(" + std::to_string(octets.size()) + " bytes)" : r;
}

// Reads `chemin` to its end through the line reader. `fermeOk` receives FermeLect's answer.
std::vector<std::string> LisTout(const std::string& chemin, bool* fermeOk = nullptr) {
  std::vector<std::string> lignes;
  EXPECT_TRUE(OuvreLect(chemin)) << chemin;
  std::string s = "garbage";
  while (LisStr(s)) lignes.push_back(s);
  EXPECT_EQ(s, "") << "the false call delivers an empty line";
  // Once exhausted, the reader keeps answering false without reading again.
  s = "garbage";
  EXPECT_FALSE(LisStr(s));
  EXPECT_EQ(s, "");
  const bool ok = FermeLect();
  if (fermeOk) *fermeOk = ok;
  return lignes;
}

std::string Rep(std::size_t n, char c) { return std::string(n, c); }

struct CasLecture {
  std::string octets;
  std::vector<std::string> lignes;
};

TEST(LisStrTest, SplitsBytesIntoLines) {
  const CasLecture cas[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\rb", {"a", "b"}},
      // A lone LF ends a line too.
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b", ""}},
      {"\n", {"", ""}},
      {"\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\r", {"", "", ""}},
      // SUB is dropped wherever it stands, even between CR and LF.
      {"a\x1a"
       "b",
       {"ab"}},
      {"\x1a", {""}},
      {"a\r\x1a\nb", {"a", "b"}},
      {"a\x1a\r\nb\x1a", {"a", "b"}},
      // TAB and bytes from 128 up are delivered unchanged.
      {"\tT\xC3\xA2"
       "che\xFF",
       {"\tT\xC3\xA2"
        "che\xFF"}},
      // A byte-order mark at the very start is skipped, nowhere else.
      {"\xEF\xBB\xBF"
       "CreateDirUTF8|x\r\nb",
       {"CreateDirUTF8|x", "b"}},
      {"\xEF\xBB\xBF", {""}},
      {"\xEF\xBB\xBF\r\n", {"", ""}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a\r\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {"\xEF\xBB\xBF"
        "a"}},
  };
  ScopedTempDir dir;
  for (const CasLecture& c : cas) {
    const std::string f = dir.WriteFile("t.txt", c.octets);
    bool fermeOk = false;
    EXPECT_EQ(LisTout(f, &fermeOk), c.lignes) << Montre(c.octets);
    EXPECT_TRUE(fermeOk) << Montre(c.octets);
  }
}

TEST(LisStrTest, LinesAcrossBufferRefills) {
  const std::size_t T = TailleMax;
  const CasLecture cas[] = {
      // CR is the last byte of a full block, its LF the first of the next: one line end.
      {Rep(T - 1, 'x') + "\r\nb", {Rep(T - 1, 'x'), "b"}},
      {Rep(T - 1, 'x') + "\r\n", {Rep(T - 1, 'x'), ""}},
      // A file of exactly one block ending with CR: the line, then an empty line.
      {Rep(T - 1, 'x') + "\r", {Rep(T - 1, 'x'), ""}},
      {Rep(T - 1, 'x') + "\n", {Rep(T - 1, 'x'), ""}},
      {Rep(T, 'x'), {Rep(T, 'x')}},
      {Rep(T, 'x') + "\r\nb", {Rep(T, 'x'), "b"}},
      // A lone LF first in the next block still ends a line.
      {Rep(T - 1, 'x') + "a\nb", {Rep(T - 1, 'x') + "a", "b"}},
      {Rep(T - 2, 'x') + "\r\r\nb", {Rep(T - 2, 'x'), "", "b"}},
      {Rep(T - 1, 'x') + "\r\x1a\nb", {Rep(T - 1, 'x'), "b"}},
      // A line of 40000 bytes comes whole across three buffer loads.
      {Rep(40000, 'y'), {Rep(40000, 'y')}},
      {"a\r\n" + Rep(40000, 'y') + "\r\nz", {"a", Rep(40000, 'y'), "z"}},
      {Rep(2 * T - 1, 'x') + "\r", {Rep(2 * T - 1, 'x'), ""}},
      {Rep(2 * T, 'x'), {Rep(2 * T, 'x')}},
  };
  ScopedTempDir dir;
  for (const CasLecture& c : cas) {
    const std::string f = dir.WriteFile("t.txt", c.octets);
    bool fermeOk = false;
    const std::vector<std::string> lues = LisTout(f, &fermeOk);
    EXPECT_TRUE(lues == c.lignes) << Montre(c.octets) << ": got " << lues.size() << " lines";
    EXPECT_TRUE(fermeOk) << Montre(c.octets);
  }
}

#ifdef _WIN32

TEST(OuvreLectTest, RefusesWhatCannotBeRead) {
  ScopedTempDir dir;
  const struct {
    std::string nom;
    platform::OpenStatus cause;
  } cas[] = {
      {dir.Path("absent.txt"), platform::OpenStatus::kNotFound},
      {"", platform::OpenStatus::kNotFound},
      {dir.MakeDir("dossier"), platform::OpenStatus::kFolder},
      {"NUL", platform::OpenStatus::kNotRegular},  // a device
  };
  for (const auto& c : cas) {
    platform::OpenStatus cause = platform::OpenStatus::kOk;
    EXPECT_FALSE(OuvreLect(c.nom, &cause)) << c.nom;
    EXPECT_EQ(cause, c.cause) << c.nom;
  }
  // The reader works again afterwards.
  EXPECT_EQ(LisTout(dir.WriteFile("ok.txt", "a\r\nb")), (std::vector<std::string>{"a", "b"}));
}

#else

TEST(OuvreLectTest, RefusesWhatCannotBeRead) {
  ScopedTempDir dir;
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string nom;
    platform::OpenStatus cause;
  } cas[] = {
      {dir.Path("absent.txt"), platform::OpenStatus::kNotFound},
      {"", platform::OpenStatus::kNotFound},
      {dir.MakeDir("dossier"), platform::OpenStatus::kFolder},
      {fifo, platform::OpenStatus::kNotRegular},  // no writer: refused, not waited for
      {"/dev/zero", platform::OpenStatus::kNotRegular},
  };
  for (const auto& c : cas) {
    platform::OpenStatus cause = platform::OpenStatus::kOk;
    EXPECT_FALSE(OuvreLect(c.nom, &cause)) << c.nom;
    EXPECT_EQ(cause, c.cause) << c.nom;
  }
  // Opened, but the first read fails (the start of the process's address space is unmapped).
  if (access("/proc/self/mem", R_OK) == 0) {
    platform::OpenStatus cause = platform::OpenStatus::kFailed;
    EXPECT_FALSE(OuvreLect("/proc/self/mem", &cause));
    EXPECT_EQ(cause, platform::OpenStatus::kOk);
  }
  // The reader works again afterwards.
  EXPECT_EQ(LisTout(dir.WriteFile("ok.txt", "a\r\nb")), (std::vector<std::string>{"a", "b"}));
}

TEST(OuvreLectTest, ReadsAFileDeliveredInShortPiecesWhole) {
  // Some file systems deliver less than a block per read before the end: a short piece is not
  // the end of the data. The kernel's symbol list is a regular file read a page at a time.
  const std::string chemin = "/proc/kallsyms";
  std::ifstream temoin(chemin);
  if (!temoin) GTEST_SKIP() << chemin << " cannot be read here";
  std::vector<std::string> attendues;
  for (std::string l; std::getline(temoin, l);) attendues.push_back(l);
  attendues.push_back("");  // the reader's empty line after the final line end
  ASSERT_GT(attendues.size(), 1000u) << "too small to need several blocks";
  const std::vector<std::string> lues = LisTout(chemin);
  EXPECT_EQ(lues.size(), attendues.size());
  EXPECT_TRUE(lues == attendues);
}

#endif  // _WIN32: a pipe, a device that never ends and the kernel's files are POSIX matters

struct CasEcriture {
  std::vector<std::string> lignes;
  std::string octets;
};

TEST(FermeEcritTest, JoinsLinesWithCrLf) {
  const CasEcriture cas[] = {
      {{}, ""},
      {{""}, ""},
      {{"", "a"}, "\r\na"},
      {{"a", "b"}, "a\r\nb"},
      {{"a", ""}, "a\r\n"},
      {{"T\xC3\xA2"
        "che 1",
        "\tx"},
       "T\xC3\xA2"
       "che 1\r\n\tx"},
  };
  ScopedTempDir dir;
  for (const CasEcriture& c : cas) {
    const std::string f1 = dir.Path("un.txt");
    for (const std::string& l : c.lignes) Ecris1(l);
    EXPECT_TRUE(FermeEcrit1(f1));
    EXPECT_EQ(ReadFileBytes(f1), c.octets) << Montre(c.octets);

    const std::string f2 = dir.Path("deux.txt");
    for (const std::string& l : c.lignes) Ecris2(l);
    EXPECT_TRUE(FermeEcrit2(f2));
    EXPECT_EQ(ReadFileBytes(f2), c.octets) << Montre(c.octets);
  }
}

TEST(FermeEcritTest, WrittenLinesReadBack) {
  ScopedTempDir dir;
  const std::vector<std::string> lignes = {
      "CopieDossier|/a|Inclure les sous-dossiers|*|TousAges|/b|", "-Exec|/bin/true|\"x\" > y", "",
      "fin\xC3\xA9"};
  for (const std::string& l : lignes) Ecris1(l);
  ASSERT_TRUE(FermeEcrit1(dir.Path("t.txt")));
  EXPECT_EQ(LisTout(dir.Path("t.txt")), lignes);
}

TEST(FermeEcritTest, ChannelsAreIndependent) {
  ScopedTempDir dir;
  Ecris1("un");
  Ecris2("deux");
  Ecris1("un bis");
  ASSERT_TRUE(FermeEcrit1(dir.Path("1.txt")));
  Ecris2("deux bis");
  ASSERT_TRUE(FermeEcrit2(dir.Path("2.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("1.txt")), "un\r\nun bis");
  EXPECT_EQ(ReadFileBytes(dir.Path("2.txt")), "deux\r\ndeux bis");
}

TEST(FermeEcritTest, FailedCloseEmptiesTheChannel) {
  ScopedTempDir dir;
  const std::string absent = dir.Path("absent/t.txt");
  Ecris1("perdu");
  EXPECT_FALSE(FermeEcrit1(absent));
  Ecris1("gardé");
  ASSERT_TRUE(FermeEcrit1(dir.Path("1.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("1.txt")), "gardé");

  Ecris2("perdu");
  EXPECT_FALSE(FermeEcrit2(absent));
  Ecris2("gardé");
  ASSERT_TRUE(FermeEcrit2(dir.Path("2.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("2.txt")), "gardé");
  EXPECT_FALSE(test::Exists(dir.Path("absent")));
}

TEST(FermeEcritTest, VideCanal2DropsTheLines) {
  ScopedTempDir dir;
  Ecris1("canal 1");
  Ecris2("abandonné");
  VideCanal2();
  Ecris2("b");
  ASSERT_TRUE(FermeEcrit2(dir.Path("2.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("2.txt")), "b");
  ASSERT_TRUE(FermeEcrit1(dir.Path("1.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("1.txt")), "canal 1");
}

TEST(FermeEcritTest, ReplacesAnExistingFileWhole) {
  ScopedTempDir dir;
  const std::string f = dir.WriteFile("t.txt", Rep(1000, 'o'));
  Ecris1("neuf");
  ASSERT_TRUE(FermeEcrit1(f));
  EXPECT_EQ(ReadFileBytes(f), "neuf");
  EXPECT_EQ(ListTree(dir.path()), (std::vector<std::string>{"t.txt"}));
}

#ifndef _WIN32
// Permission bits: Windows keeps none but the read-only attribute, which the next test covers.
mode_t Mode(const std::string& chemin) {
  struct stat st {};
  EXPECT_EQ(stat(chemin.c_str(), &st), 0) << chemin;
  return st.st_mode & 07777;
}

TEST(FermeEcritTest, PermissionsOfNewAndReplacedFiles) {
  ScopedTempDir dir;
  const mode_t ancien = umask(022);
  Ecris1("a");
  ASSERT_TRUE(FermeEcrit1(dir.Path("neuf.txt")));
  EXPECT_EQ(Mode(dir.Path("neuf.txt")), 0644u);

  const std::string f = dir.WriteFile("existant.txt", "x");
  ASSERT_EQ(chmod(f.c_str(), 0640), 0);
  Ecris1("b");
  ASSERT_TRUE(FermeEcrit1(f));
  EXPECT_EQ(Mode(f), 0640u);
  umask(ancien);
}

#endif

TEST(FermeEcritTest, WritesThroughALinkToAFile) {
  ScopedTempDir dir;
  const std::string cible = dir.WriteFile("cible.txt", "ancien");
  const std::string lien = dir.Path("lien.txt");
  QUERNEL_MAKE_LINK(std::string("cible.txt"), lien);
  Ecris1("neuf");
  ASSERT_TRUE(FermeEcrit1(lien));
  EXPECT_TRUE(platform::FileGetAttrUTF8(lien) & platform::faSymLink);
  EXPECT_EQ(ReadFileBytes(cible), "neuf");
}

// Every failure leaves the old target as it was and no temporary file beside it.
TEST(FermeEcritTest, FailureKeepsTheOldFileAndLeavesNoTemporary) {
  ScopedTempDir dir;

  // A read-only target is refused, even for root.
  const std::string lectureSeule = dir.WriteFile("ro.txt", "ancien");
  test::SetReadOnly(lectureSeule, true);
  Ecris1("neuf");
  EXPECT_FALSE(FermeEcrit1(lectureSeule));
  EXPECT_EQ(ReadFileBytes(lectureSeule), "ancien");

  // A folder in the way.
  dir.WriteFile("dossier.txt/dedans", "d");
  Ecris2("neuf");
  EXPECT_FALSE(FermeEcrit2(dir.Path("dossier.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Path("dossier.txt/dedans")), "d");

  EXPECT_EQ(ListTree(dir.path()),
            (std::vector<std::string>{"dossier.txt/", "dossier.txt/dedans", "ro.txt"}));
}

#ifndef _WIN32
// A pipe (or a device) is written into, never replaced by a file.
TEST(FermeEcritTest, WritesIntoAPipe) {
  ScopedTempDir dir;
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string recu = dir.Path("recu.txt");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    FILE* in = fopen(fifo.c_str(), "r");
    FILE* copie = fopen(recu.c_str(), "w");
    int c;
    while ((c = fgetc(in)) != EOF) fputc(c, copie);
    fclose(copie);
    fclose(in);
    _exit(0);
  }
  Ecris1("a");
  Ecris1("b");
  EXPECT_TRUE(FermeEcrit1(fifo));
  int statut = 0;
  waitpid(pid, &statut, 0);
  EXPECT_EQ(ReadFileBytes(recu), "a\r\nb");
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FermeEcritTest, ShortWriteKeepsTheOldFile) {
  ScopedTempDir dir;
  const std::string f = dir.WriteFile("t.txt", "ancien contenu");
  // A file-size limit makes the write stop part way, as a full disk would.
  struct rlimit avant {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
  struct sigaction ignore {
  }, ancienne{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &ancienne), 0);
  struct rlimit petite = avant;
  petite.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &petite), 0);

  Ecris1(Rep(5000, 'n'));
  const bool ok = FermeEcrit1(f);

  setrlimit(RLIMIT_FSIZE, &avant);
  sigaction(SIGXFSZ, &ancienne, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFileBytes(f), "ancien contenu");
  EXPECT_EQ(ListTree(dir.path()), (std::vector<std::string>{"t.txt"}));

  // The channel was emptied by the failed close.
  Ecris1("après");
  ASSERT_TRUE(FermeEcrit1(f));
  EXPECT_EQ(ReadFileBytes(f), "après");
}

#endif  // a pipe and a file-size limit: POSIX matters

TEST(FermeEcritTest, LongestFileNameStillGetsATemporary) {
  ScopedTempDir dir;
  const std::string nom = Rep(255, 'n');
  Ecris1("a");
  ASSERT_TRUE(FermeEcrit1(dir.Path(nom)));
  EXPECT_EQ(ReadFileBytes(dir.Path(nom)), "a");
  EXPECT_EQ(ListTree(dir.path()), (std::vector<std::string>{nom}));
}

TEST(LongIntToStrTest, DecimalText) {
  const struct {
    std::int32_t n;
    const char* texte;
  } cas[] = {
      {0, "0"},
      {90, "90"},
      {-1440, "-1440"},
      {1, "1"},
      {-1, "-1"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cas) EXPECT_EQ(LongIntToStr(c.n), c.texte) << c.n;
}

}  // namespace
}  // namespace quernel
