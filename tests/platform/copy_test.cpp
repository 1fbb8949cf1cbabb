/*
 * Tests copying one file, by path with CopyFileUTF8 and by name between two opened Folders with
 * CopyFileAt. Each copy is checked for content, for its modification time down to the stored
 * nanoseconds, and for the CopyStatus returned by refusal(). After each copy or refusal no
 * temporary file may remain, as CopyLeftovers shows. A refused or failed copy leaves any existing
 * target with its old content and time. CopyFileAt takes optional look-ups of the source and the
 * target, believed when they tell of a refusal, and CopyOptions with an after-content hook, a stop
 * flag and link following. Folder::Open and Stat are tested last.
 */
#include "platform/copy.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DeleteFile
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::CopyLeftovers;
using test::Exists;
using test::MTime;
using test::ReadFileBytes;
using test::ScopedTempDir;
using test::SetMTime;
using test::SetReadOnly;

// Returns taille bytes from a fixed-seed recurrence, each byte taken from the state shifted right
// by 16. The same size always gives the same bytes, so the expected content can be rebuilt by a
// second call.
std::string Motif(std::size_t taille) {
  std::string s(taille, '\0');
  unsigned x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

#ifndef _WIN32
// Only the permission bits, under the 0777 mask.
unsigned ModeDe(const std::string& path) {
  struct stat st;
  EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
  return st.st_mode & 0777;
}
#endif

// The time is compared with test::StoredNanoseconds of the value set, not with the value itself.
// The empty, small and 3 MiB + 17 sources are each copied into dst.
TEST(CopyFileUTF8, CopiesContentAndExactTime) {
  ScopedTempDir tmp;
  struct Cas {
    const char* nom;
    std::string contenu;
    long nanos;
  };
  const Cas cas[] = {
      {"vide.txt", "", 0},
      {"petit.txt", "bonjour\n", 123456789},
      {"moyen.bin", Motif(3 * 1024 * 1024 + 17), 999999999},
  };
  tmp.MakeDir("dst");
  for (const Cas& c : cas) {
    const std::string src = tmp.WriteFile(std::string("src/") + c.nom, c.contenu);
    SetMTime(src, 1267621509, c.nanos);
    const std::string dst = tmp.Path(std::string("dst/") + c.nom);
    ASSERT_EQ(CopyStatus::kOk, CopyFileUTF8(src, dst).refusal()) << c.nom;
    EXPECT_EQ(c.contenu, ReadFileBytes(dst)) << c.nom;
    long ns = -1;
    EXPECT_EQ(1267621509, MTime(dst, &ns)) << c.nom;
    EXPECT_EQ(test::StoredNanoseconds(c.nanos), ns) << c.nom;
  }
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

// Compared with == inside EXPECT_TRUE, so a failure does not print both 40 MiB strings.
TEST(CopyFileUTF8, LargeFileIsWhole) {
  ScopedTempDir tmp;
  const std::string contenu = Motif(40 * 1024 * 1024 + 3);
  const std::string src = tmp.WriteFile("gros.bin", contenu);
  SetMTime(src, 1600000000, 5);
  const std::string dst = tmp.Path("copie.bin");
  ASSERT_EQ(CopyStatus::kOk, CopyFileUTF8(src, dst).refusal());
  EXPECT_TRUE(ReadFileBytes(dst) == contenu);
  long ns = 0;
  EXPECT_EQ(1600000000, MTime(dst, &ns));
  EXPECT_EQ(test::StoredNanoseconds(5), ns);
}

// The older source still replaces the newer, longer target: no tail of the old content remains,
// and the time is the source's.
TEST(CopyFileUTF8, ReplacesWritableTargetEvenWhenNewer) {
  ScopedTempDir tmp;
  const std::string src = tmp.WriteFile("a.txt", "nouveau");
  SetMTime(src, 1000000000);
  const std::string dst = tmp.WriteFile("b.txt", "ancien contenu plus long");
  SetMTime(dst, 2000000000);
  ASSERT_EQ(CopyStatus::kOk, CopyFileUTF8(src, dst).refusal());
  EXPECT_EQ("nouveau", ReadFileBytes(dst));
  EXPECT_EQ(1000000000, MTime(dst));
}

// Each case is refused, and where attendu is not empty the target still holds it. Afterwards the
// folder's own file is intact and no "nulle" folder was made.
TEST(CopyFileUTF8, RefusesAndLeavesTargetUntouched) {
  ScopedTempDir tmp;
  const std::string src = tmp.WriteFile("src/a.txt", "source");
  tmp.WriteFile("src/dossier/x.txt", "x");

  const std::string lecture = tmp.WriteFile("dst/lecture.txt", "protégé");
  SetReadOnly(lecture, true);
  const std::string dossier = tmp.MakeDir("dst/dossier");
  tmp.WriteFile("dst/dossier/garde.txt", "garde");
  const std::string ancien = tmp.WriteFile("dst/ancien.txt", "ancien");

  struct Cas {
    std::string source, cible, attendu;
    CopyStatus statut;
  };
  std::vector<Cas> cas = {
      // read-only target (root too)
      {src, lecture, "protégé", CopyStatus::kDestReadOnly},
      {src, dossier, "", CopyStatus::kDestIsFolder},  // a folder in the way
      // source gone since the listing
      {tmp.Path("src/absent.txt"), ancien, "ancien", CopyStatus::kSourceMissing},
      {tmp.Path("src/dossier"), ancien, "ancien", CopyStatus::kSourceNotFile},  // a folder
      {src, tmp.Path("nulle/part.txt"), "", CopyStatus::kNoDestFolder},         // missing folder
  };
  bool sansLien = false;
  // A non-empty result means the link was not made, which is accepted only if the helper set
  // sansLien. Otherwise the dangling link is added as a missing source.
  if (!test::MakeLink(tmp.Path("src/absent"), tmp.Path("src/lien"), sansLien).empty()) {
    EXPECT_TRUE(sansLien) << "the link could not be made";
  } else {
    cas.push_back(
        {tmp.Path("src/lien"), ancien, "ancien", CopyStatus::kSourceMissing});  // dangling
  }
  for (const Cas& c : cas) {
    EXPECT_EQ(c.statut, CopyFileUTF8(c.source, c.cible).refusal()) << c.source << " -> " << c.cible;
    if (!c.attendu.empty()) {
      EXPECT_EQ(c.attendu, ReadFileBytes(c.cible)) << c.cible;
    }
  }
  EXPECT_EQ("garde", ReadFileBytes(tmp.Path("dst/dossier/garde.txt")));
  EXPECT_FALSE(Exists(tmp.Path("nulle")));
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

#ifdef _WIN32

// Windows keeps no permission bits to carry over; the copy of a read-only file is never
// read-only, or the next update over it would be refused.
TEST(CopyFileUTF8, NeverReadOnly) {
  ScopedTempDir tmp;
  const std::string lecture = tmp.WriteFile("lecture.txt", "ro");
  SetReadOnly(lecture, true);
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(lecture, tmp.Path("lecture2.txt")).refusal());
  EXPECT_FALSE(Folder::Open(tmp.path()).Stat("lecture2.txt", false).readOnly);
  // A second copy over the first succeeds, which shows the first copy was left writable.
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(lecture, tmp.Path("lecture2.txt")).refusal());
}

#else

// A pipe with no writer would block a reader that opened it, so the test finishes only if the copy
// refuses the pipe first.
TEST(CopyFileUTF8, PipeSourceIsRefusedWithoutWaiting) {
  ScopedTempDir tmp;
  const std::string fifo = tmp.Path("tube");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  EXPECT_EQ(CopyStatus::kSourceNotFile, CopyFileUTF8(fifo, tmp.Path("copie")).refusal());
  EXPECT_FALSE(Exists(tmp.Path("copie")));
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

TEST(CopyFileUTF8, KeepsPrivacyButNeverReadOnly) {
  ScopedTempDir tmp;
  // A fixed umask, restored after the copies, so the expected modes do not depend on the
  // environment. The modes 0600 and 0755 are kept, while 0444 becomes 0644.
  const mode_t ancien = umask(022);
  const std::string prive = tmp.WriteFile("prive.txt", "secret");
  chmod(prive.c_str(), 0600);
  const std::string lecture = tmp.WriteFile("lecture.txt", "ro");
  chmod(lecture.c_str(), 0444);
  const std::string script = tmp.WriteFile("script.sh", "#!/bin/sh\n");
  chmod(script.c_str(), 0755);
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(prive, tmp.Path("prive2.txt")).refusal());
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(lecture, tmp.Path("lecture2.txt")).refusal());
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(script, tmp.Path("script2.sh")).refusal());
  umask(ancien);
  EXPECT_EQ(0600u, ModeDe(tmp.Path("prive2.txt")));
  EXPECT_EQ(0644u, ModeDe(tmp.Path("lecture2.txt")));
  EXPECT_EQ(0755u, ModeDe(tmp.Path("script2.sh")));
  // The read-only copy would otherwise refuse the next update over it.
  EXPECT_EQ(CopyStatus::kOk, CopyFileUTF8(lecture, tmp.Path("lecture2.txt")).refusal());
}

// A write that fails halfway (the file-size limit stands in for a full disk): the old target keeps
// its content and the temporary file is gone.
TEST(CopyFileAt, FailureHalfwayKeepsOldTarget) {
  ScopedTempDir tmp;
  const std::string src = tmp.WriteFile("src/gros.bin", Motif(256 * 1024));
  const std::string dst = tmp.WriteFile("dst/gros.bin", "ancienne version");
  Folder dirSrc = Folder::Open(tmp.Path("src"));
  Folder dirDst = Folder::Open(tmp.Path("dst"));
  ASSERT_TRUE(dirSrc.ok());
  ASSERT_TRUE(dirDst.ok());

  struct rlimit avant;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &avant));
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it makes
  // the write fail with an error instead. The 4096-byte limit is far below the 256 KiB source.
  struct sigaction ignore {
  }, precedent{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &precedent);
  struct rlimit petite = avant;
  petite.rlim_cur = 4096;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &petite));
  const CopyStatus statut = CopyFileAt(dirSrc, "gros.bin", nullptr, dirDst, "gros.bin").refusal();
  // Limit and handler are restored right after the call, so the checks and the cleanup write
  // normally.
  setrlimit(RLIMIT_FSIZE, &avant);
  sigaction(SIGXFSZ, &precedent, nullptr);

  EXPECT_EQ(CopyStatus::kWriteFailed, statut);
  EXPECT_EQ("ancienne version", ReadFileBytes(dst));
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

#endif  // _WIN32: a pipe, the permission bits and the file-size limit are POSIX matters

// A stale look-up said the name was free, but a folder that is not empty took it meanwhile: the
// copy does not take its place.
TEST(CopyFileAt, FolderTakingTheNameMeanwhileIsRefused) {
  ScopedTempDir tmp;
  tmp.WriteFile("src/a.txt", "source");
  Folder dirSrc = Folder::Open(tmp.Path("src"));
  Folder dirDst = Folder::Open(tmp.MakeDir("dst"));
  // A look-up taken while the name was free is passed as the target look-up. A non-empty folder
  // then takes the name, and the copy refuses it all the same and keeps its content.
  const FileStat libre = dirDst.Stat("a.txt", true);
  ASSERT_FALSE(libre.exists);
  tmp.WriteFile("dst/a.txt/dedans.txt", "dedans");
  EXPECT_EQ(CopyStatus::kDestIsFolder,
            CopyFileAt(dirSrc, "a.txt", nullptr, dirDst, "a.txt", &libre).refusal());
  EXPECT_EQ("dedans", ReadFileBytes(tmp.Path("dst/a.txt/dedans.txt")));
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

TEST(CopyFileAt, UsesTheGivenLookups) {
  ScopedTempDir tmp;
  const std::string src = tmp.WriteFile("src/a.txt", "abc");
  SetMTime(src, 1500000000, 42);
  Folder dirSrc = Folder::Open(tmp.Path("src"));
  Folder dirDst = Folder::Open(tmp.MakeDir("dst"));
  const FileStat s = dirSrc.Stat("a.txt", true);
  ASSERT_TRUE(s.IsFile());
  // Time() equals the whole-second file time though 42 ns were set.
  EXPECT_EQ(FileTimeFromSeconds(1500000000), s.Time());
  EXPECT_EQ(CopyStatus::kOk, CopyFileAt(dirSrc, "a.txt", &s, dirDst, "b.txt").refusal());
  long ns = 0;
  EXPECT_EQ(1500000000, MTime(tmp.Path("dst/b.txt"), &ns));
  EXPECT_EQ(test::StoredNanoseconds(42), ns);
  // A look-up that says the source is gone is believed: nothing is opened or created.
  const FileStat absent;
  // A default FileStat reads as a missing source.
  EXPECT_EQ(CopyStatus::kSourceMissing,
            CopyFileAt(dirSrc, "a.txt", &absent, dirDst, "c.txt").refusal());
  EXPECT_FALSE(Exists(tmp.Path("dst/c.txt")));
  // The same for a destination look-up that found a read-only file.
  FileStat lectureSeule = s;
  lectureSeule.readOnly = true;
  EXPECT_EQ(CopyStatus::kDestReadOnly,
            CopyFileAt(dirSrc, "a.txt", nullptr, dirDst, "d.txt", &lectureSeule).refusal());
  EXPECT_FALSE(Exists(tmp.Path("dst/d.txt")));
#ifndef _WIN32
  // A look-up made before the name was taken by a pipe does not let the pipe be copied.
  ASSERT_EQ(0, unlink(src.c_str()));
  ASSERT_EQ(0, mkfifo(src.c_str(), 0644));
  EXPECT_EQ(CopyStatus::kSourceNotFile, CopyFileAt(dirSrc, "a.txt", &s, dirDst, "e.txt").refusal());
  EXPECT_FALSE(Exists(tmp.Path("dst/e.txt")));
#endif
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

#ifdef _WIN32

// Others may read the source while it goes over, never write it: the copy is of one version.
TEST(CopyFileAt, SourceIsReadableButNotWritableDuringTheCopy) {
  // The hook runs after the content has gone over. It tries to open the source for reading and
  // then for writing, each with read and write sharing: reading gets no error, while writing gets
  // ERROR_SHARING_VIOLATION.
  ScopedTempDir tmp;
  const std::string src = tmp.WriteFile("src/a.bin", Motif(64 * 1024));
  // The UTF-8 path turned into a wide string through u8string, for CreateFileW.
  const std::wstring chemin =
      std::filesystem::path(std::u8string(src.begin(), src.end())).wstring();
  DWORD lecture = 0;
  DWORD ecriture = 0;
  CopyOptions options;
  options.afterContent = [&](const std::string&) {
    const auto essai = [&](DWORD acces) {
      const HANDLE h = CreateFileW(chemin.c_str(), acces, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
      const DWORD erreur = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      return erreur;
    };
    lecture = essai(GENERIC_READ);
    ecriture = essai(GENERIC_WRITE);
  };
  const Folder dirSrc = Folder::Open(tmp.Path("src"));
  const Folder dirDst = Folder::Open(tmp.MakeDir("dst"));
  EXPECT_EQ(CopyStatus::kOk,
            CopyFileAt(dirSrc, "a.bin", nullptr, dirDst, "a.bin", nullptr, options).refusal());
  EXPECT_EQ(lecture, 0u);
  EXPECT_EQ(ecriture, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(Motif(64 * 1024), ReadFileBytes(tmp.Path("dst/a.bin")));
}

#else

// A source written to while it goes over would give a copy that matches neither version; with the
// source's time, every later update would trust it.
TEST(CopyFileAt, SourceChangedDuringTheCopyIsRefused) {
  // Each change is made by the after-content hook. Each must give kSourceChanged and leave the old
  // target with its time of 900000000 and no temporary file.
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"rewritten in place, same size",
       [](const std::string& p) {
         const int fd = open(p.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, "XYZ", 3, 10), 3);
         close(fd);
       }},
      {"truncated", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 5), 0); }},
      {"time put back after a change",
       [](const std::string& p) {
         const int fd = open(p.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, "XYZ", 3, 0), 3);
         close(fd);
         SetMTime(p, 1000000000, 0);  // the change time still tells
       }},
  };
  for (const auto& c : cases) {
    // A fresh folder per case, so one case's change cannot reach the next.
    ScopedTempDir tmp;
    const std::string src = tmp.WriteFile("src/a.bin", Motif(64 * 1024));
    SetMTime(src, 1000000000, 0);
    const std::string dst = tmp.WriteFile("dst/a.bin", "ancienne version");
    SetMTime(dst, 900000000, 0);
    CopyOptions options;
    options.afterContent = [&](const std::string& nom) {
      EXPECT_EQ(nom, "a.bin");
      c.change(src);
    };
    const Folder dirSrc = Folder::Open(tmp.Path("src"));
    const Folder dirDst = Folder::Open(tmp.Path("dst"));
    EXPECT_EQ(CopyStatus::kSourceChanged,
              CopyFileAt(dirSrc, "a.bin", nullptr, dirDst, "a.bin", nullptr, options).refusal())
        << c.what;
    EXPECT_EQ("ancienne version", ReadFileBytes(dst)) << c.what;
    EXPECT_EQ(900000000, MTime(dst)) << c.what;
    EXPECT_TRUE(CopyLeftovers(tmp.path()).empty()) << c.what;
  }
}

#endif  // _WIN32

// A source swapped for a link after it was listed is not copied through the link.
TEST(CopyFileAt, SourceSwappedForALinkIsRefused) {
  ScopedTempDir tmp;
  tmp.WriteFile("src/a.txt", "à copier");
  const std::string secret = tmp.WriteFile("dehors/secret", "secret");
  const Folder dirSrc = Folder::Open(tmp.Path("src"));
  const Folder dirDst = Folder::Open(tmp.MakeDir("dst"));
  // The file is replaced by a link after the source Folder was opened.
  test::RemoveTree(tmp.Path("src/a.txt"));
  QUERNEL_MAKE_LINK(secret, tmp.Path("src/a.txt"));
  // By default the link is refused and nothing is created; with followSourceLink the target's
  // content is copied.
  EXPECT_EQ(CopyStatus::kSourceNotFile,
            CopyFileAt(dirSrc, "a.txt", nullptr, dirDst, "a.txt").refusal());
  EXPECT_FALSE(Exists(tmp.Path("dst/a.txt")));
  // A link the listing saw is copied through, as the user put it there.
  CopyOptions lien;
  lien.followSourceLink = true;
  EXPECT_EQ(CopyStatus::kOk,
            CopyFileAt(dirSrc, "a.txt", nullptr, dirDst, "a.txt", nullptr, lien).refusal());
  EXPECT_EQ("secret", ReadFileBytes(tmp.Path("dst/a.txt")));
}

TEST(CopyFileAt, StopAbandonsTheCopy) {
  ScopedTempDir tmp;
  tmp.WriteFile("src/a.bin", Motif(1 << 20));
  const std::string dst = tmp.WriteFile("dst/a.bin", "ancienne version");
  const Folder dirSrc = Folder::Open(tmp.Path("src"));
  const Folder dirDst = Folder::Open(tmp.Path("dst"));
  // Stop is set before the call, so the 1 MiB copy returns kInterrupted with the old target and no
  // temporary file left.
  std::atomic<bool> stop{true};
  CopyOptions options;
  options.stop = &stop;
  EXPECT_EQ(CopyStatus::kInterrupted,
            CopyFileAt(dirSrc, "a.bin", nullptr, dirDst, "a.bin", nullptr, options).refusal());
  EXPECT_EQ("ancienne version", ReadFileBytes(dst));
  EXPECT_TRUE(CopyLeftovers(tmp.path()).empty());
}

TEST(Folder, StatTellsFileFolderAndMissing) {
  ScopedTempDir tmp;
  const std::string f = tmp.WriteFile("f.txt", "12345");
  SetMTime(f, 1267621509, 7);
  SetReadOnly(f, true);
  tmp.MakeDir("d");
  Folder h = Folder::Open(tmp.path());
  ASSERT_TRUE(h.ok());
  // A read-only file of 5 bytes gives its size, its seconds and its stored nanoseconds; a folder
  // exists but is no file, and both a folder and a missing name give kNoFileTime.
  const FileStat fichier = h.Stat("f.txt", true);
  EXPECT_TRUE(fichier.IsFile());
  EXPECT_TRUE(fichier.readOnly);
  EXPECT_EQ(5, fichier.size);
  EXPECT_EQ(1267621509, fichier.mtimeSec);
  EXPECT_EQ(test::StoredNanoseconds(7), fichier.mtimeNsec);
  EXPECT_EQ(FileTimeFromSeconds(1267621509), fichier.Time());
  const FileStat dossier = h.Stat("d", true);
  EXPECT_TRUE(dossier.exists);
  EXPECT_FALSE(dossier.IsFile());
  EXPECT_EQ(kNoFileTime, dossier.Time());
  EXPECT_FALSE(h.Stat("absent", true).exists);
  EXPECT_EQ(kNoFileTime, h.Stat("absent", true).Time());

  // Open fails for an empty path, a file and a missing path. A default Folder finds nothing.
  EXPECT_FALSE(Folder::Open("").ok());
  EXPECT_FALSE(Folder::Open(f).ok());
  EXPECT_FALSE(Folder::Open(tmp.Path("absent")).ok());
  EXPECT_FALSE(Folder().Stat("f.txt", true).exists);
}

}  // namespace
}  // namespace quernel::platform
