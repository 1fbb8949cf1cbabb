#include "platform/temp_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef DeleteFile
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/common/temp_file_common.h"
#include "platform/copy.h"
#include "tests/support/processus.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::CopyLeftovers;
#ifndef _WIN32
using test::KilledChild;
#endif
using test::ReadFileBytes;
using test::ScopedTempDir;

// A temporary file keeps its folder until it takes its name: a folder that ends with the call
// (Create(Folder::Open(path))) does not compile.
template <typename Dossier>
concept CanCreateIn = requires(Dossier&& d) {
  TemporaryFile::Create(std::forward<Dossier>(d));
};
static_assert(CanCreateIn<Folder&> && CanCreateIn<const Folder&>);
static_assert(!CanCreateIn<Folder> && !CanCreateIn<const Folder>);

class NamedOrNot : public ::testing::TestWithParam<bool> {
 protected:
  TemporaryFile Create(const Folder& d) { return TemporaryFile::Create(d, 0666, GetParam()); }
};

TEST_P(NamedOrNot, TakesItsNameOnlyWhenCommitted) {
  ScopedTempDir t;
  t.WriteFile("ancien", "ancien");
  t.MakeDir("dossier");
  test::SetReadOnly(t.WriteFile("protege", "protégé"), true);
  const Folder d = Folder::Open(t.path());
  const struct {
    std::string name;
    bool replace;
    CommitStatus status;
    std::string content;  // of the name afterwards; empty for a folder
  } cases[] = {
      {"neuf", false, CommitStatus::kOk, "contenu"},
      {"ancien", false, CommitStatus::kTargetExists, "ancien"},
      {"ancien", true, CommitStatus::kOk, "contenu"},
      {"dossier", true, CommitStatus::kTargetIsFolder, ""},
      {"protege", true, CommitStatus::kTargetReadOnly, "protégé"},
      {"a/b", true, CommitStatus::kFailed, ""},
  };
  for (const auto& c : cases) {
    TemporaryFile f = Create(d);
    ASSERT_TRUE(f.ok()) << c.name;
    ASSERT_TRUE(f.Write("contenu"));
    EXPECT_TRUE(CopyLeftovers(t.path()).empty() == !GetParam()) << c.name;
    EXPECT_EQ(f.Commit(c.name, c.replace), c.status) << c.name;
    if (!c.content.empty()) {
      EXPECT_EQ(ReadFileBytes(t.Path(c.name)), c.content) << c.name;
    }
    EXPECT_TRUE(CopyLeftovers(t.path()).empty()) << c.name;
  }
  {
    TemporaryFile abandoned = Create(d);
    ASSERT_TRUE(abandoned.Write("rien"));
  }
  EXPECT_TRUE(CopyLeftovers(t.path()).empty());
  EXPECT_TRUE(test::Exists(t.Path("dossier")));
}

#ifndef _WIN32
// A copy killed in the middle: the old target is whole, and whatever the copy left is no
// user's file: never listed, and removed by the next one who meets it.
TEST_P(NamedOrNot, KilledCopyLeavesNothingThatLasts) {
  ScopedTempDir t;
  t.WriteFile("src/gros.bin", std::string(1 << 20, 'n'));
  const std::string cible = t.WriteFile("dst/gros.bin", "ancienne version");
  {
    KilledChild child([&](const std::function<void()>& ready) {
      CopyOptions options;
      options.afterContent = [&](const std::string&) { ready(); };
      options.namedTemporary = GetParam();
      const Folder src = Folder::Open(t.Path("src"));
      const Folder dst = Folder::Open(t.Path("dst"));
      (void)CopyFileAt(src, "gros.bin", nullptr, dst, "gros.bin", nullptr, options);
    });
    ASSERT_TRUE(child.reached());
    // While the writer lives, its file is left alone.
    if (GetParam()) {
      EXPECT_EQ(RemoveStaleTemporaries(Folder::Open(t.Path("dst"))), 0);
      EXPECT_EQ(CopyLeftovers(t.path()).size(), 1u);
    }
    child.Kill();
  }
  EXPECT_EQ(ReadFileBytes(cible), "ancienne version");
  EXPECT_EQ(CopyLeftovers(t.path()).size(), GetParam() ? 1u : 0u);
  // The next one to look at that folder removes it.
  EXPECT_EQ(RemoveStaleTemporaries(Folder::Open(t.Path("dst"))), GetParam() ? 1 : 0);
  EXPECT_TRUE(CopyLeftovers(t.path()).empty());
  EXPECT_EQ(ReadFileBytes(cible), "ancienne version");
}

#endif

#ifdef _WIN32
// A temporary file always has a hidden name on Windows.
const auto kNamedOrNot = ::testing::Values(true);
#else
const auto kNamedOrNot = ::testing::Bool();
#endif
INSTANTIATE_TEST_SUITE_P(TemporaryFile, NamedOrNot, kNamedOrNot,
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("Named") : std::string("Unnamed");
                         });

TEST(TemporaryName, OursOnly) {
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
      {".quernel-tmp-123-1a-fffff", true},
      {".quernel-copie-4242-7", true},  // earlier versions
      {".quernel-tmp-", false},
      {".quernel-tmp-notes.txt", false},
      {".quernel-copie-notes", false},
      {"quernel-tmp-1-2", false},
      {"rapport.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.ours) << c.name;
}

// The one scheme both systems' temporary files (copies, reports) name themselves by: hidden,
// never the same name twice however many threads ask, and what a killed writer leaves under it is
// told from a user's file and swept.
TEST(TemporaryName, HiddenUniqueAndSweptOnceLeft) {
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<std::string>> made(kThreads);
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&made, i] {
        for (int n = 0; n < kEach; ++n) made[i].push_back(internal::HiddenTemporaryName());
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  std::set<std::string> names;
  for (const std::vector<std::string>& some : made) {
    for (const std::string& name : some) {
      EXPECT_EQ(name.front(), '.') << name;
      EXPECT_TRUE(IsTemporaryName(name)) << name;
      EXPECT_TRUE(names.insert(name).second) << name << " made twice";
    }
  }

  // Left as a killed writer leaves them: no one holds them any more.
  ScopedTempDir t;
  std::vector<std::string> left;
  for (int i = 0; i < 3; ++i) {
    left.push_back(internal::HiddenTemporaryName());
    t.WriteFile(left.back(), "moitié");
  }
  const std::string user = t.WriteFile("notes.txt", "à moi");
  const Folder d = Folder::Open(t.path());
  for (const std::string& name : left) EXPECT_TRUE(IsStaleTemporary(d, name)) << name;
  EXPECT_FALSE(IsStaleTemporary(d, "notes.txt"));
  EXPECT_EQ(RemoveStaleTemporaries(d), 3);
  EXPECT_TRUE(CopyLeftovers(t.path()).empty());
  EXPECT_EQ(ReadFileBytes(user), "à moi");
}

TEST(TemporaryName, StaleOnesGoLiveOnesStay) {
  ScopedTempDir t;
  const std::string ancien = t.WriteFile(".quernel-copie-99999-3", "reste");
  const std::string utilisateur = t.WriteFile(".quernel-tmp-notes.txt", "à moi");
  const Folder d = Folder::Open(t.path());
  // A named file clears the folder of leftovers first: the earlier version's goes.
  TemporaryFile vivant = TemporaryFile::Create(d, 0666, true);
  ASSERT_TRUE(vivant.ok());
  ASSERT_TRUE(vivant.Write("en cours"));
  EXPECT_FALSE(test::Exists(ancien));
  // A living writer's file stays.
  EXPECT_EQ(RemoveStaleTemporaries(d), 0);
  EXPECT_TRUE(test::Exists(utilisateur));
  EXPECT_EQ(CopyLeftovers(t.path()).size(), 1u);
  EXPECT_EQ(vivant.Commit("fini", true), CommitStatus::kOk);
  EXPECT_EQ(ReadFileBytes(t.Path("fini")), "en cours");
  EXPECT_TRUE(CopyLeftovers(t.path()).empty());
}

#ifdef _WIN32
// A writer killed with its file open: the file stays hidden and held while the writer lives, and
// the next one to look at the folder removes it once the writer is gone.
TEST(TemporaryName, KilledWritersFileGoesOnceItIsDead) {
  ScopedTempDir t;
  const std::string pret = t.Path("pret");
  const std::string dossier = t.MakeDir("dst");
  const std::string ligne =
      "\"" + test::TestProgram() + "\" temp \"" + dossier + "\" \"" + pret + "\"";
  std::wstring large = std::filesystem::path(std::u8string(ligne.begin(), ligne.end())).wstring();
  STARTUPINFOW demarrage{};
  demarrage.cb = sizeof demarrage;
  PROCESS_INFORMATION p{};
  ASSERT_TRUE(CreateProcessW(nullptr, large.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &demarrage, &p));
  CloseHandle(p.hThread);
  for (int i = 0; i < 500 && !test::Exists(pret); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool pretVu = test::Exists(pret);
  const int pendantLaVie = RemoveStaleTemporaries(Folder::Open(dossier));
  const std::vector<std::string> restesVivants = CopyLeftovers(dossier);
  // Where a leading dot hides nothing, the file carries the hidden attribute.
  DWORD attributs = INVALID_FILE_ATTRIBUTES;
  if (restesVivants.size() == 1) {
    const std::string reste = dossier + "\\" + restesVivants.front();
    attributs = GetFileAttributesW(
        std::filesystem::path(std::u8string(reste.begin(), reste.end())).c_str());
  }
  TerminateProcess(p.hProcess, 1);
  WaitForSingleObject(p.hProcess, INFINITE);
  CloseHandle(p.hProcess);
  ASSERT_TRUE(pretVu);
  EXPECT_EQ(pendantLaVie, 0);
  ASSERT_EQ(restesVivants.size(), 1u);
  ASSERT_NE(attributs, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributs & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(RemoveStaleTemporaries(Folder::Open(dossier)), 1);
  EXPECT_TRUE(CopyLeftovers(dossier).empty());
}
#endif

}  // namespace
}  // namespace quernel::platform
