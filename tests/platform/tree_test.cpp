#include "platform/tree.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::ScopedTempDir;

using test::WithDelims;

// A cursor keeps its root: a folder that ends with the constructor's call does not compile.
static_assert(std::is_constructible_v<FolderCursor, Folder&> &&
              std::is_constructible_v<FolderCursor, const Folder&, std::size_t>);
static_assert(!std::is_constructible_v<FolderCursor, Folder> &&
              !std::is_constructible_v<FolderCursor, const Folder> &&
              !std::is_constructible_v<FolderCursor, Folder, std::size_t>);
std::filesystem::path U8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

#ifndef _WIN32
// Lowers the process's limit of open descriptors for one test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &before_);
    struct rlimit lowered = before_;
    lowered.rlim_cur = limit;
    ok_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &before_); }
  bool ok() const { return ok_; }

 private:
  struct rlimit before_ {};
  bool ok_ = false;
};
#endif

// Every visit, as text: "F rel/name", "E rel/name" (enter), "L rel/name" (leave), "U rel".
class Recorder : public TreeVisitor {
 public:
  explicit Recorder(bool filesFirst) : filesFirst_(filesFirst) {}
  void Arrange(std::vector<DirEntry>& entries) override {
    std::sort(entries.begin(), entries.end(), [&](const DirEntry& a, const DirEntry& b) {
      const bool da = a.type == EntryType::Folder, db = b.type == EntryType::Folder;
      if (filesFirst_ && da != db) return db;
      return a.name < b.name;
    });
  }
  Next Entry(const Folder&, std::string_view rel, const DirEntry& e) override {
    seen.push_back("F " + Join(rel, e.name));
    return Next::kGoOn;
  }
  Next Enter(const Folder&, std::string_view rel, const DirEntry& e) override {
    seen.push_back("E " + Join(rel, e.name));
    return skip == e.name ? Next::kSkip : Next::kGoOn;
  }
  Next Unreadable(std::string_view rel, bool) override {
    seen.push_back("U " + std::string(rel));
    return Next::kGoOn;
  }
  Next Leave(const Folder&, std::string_view rel, const DirEntry& e) override {
    seen.push_back("L " + Join(rel, e.name));
    return Next::kGoOn;
  }

  std::vector<std::string> seen;
  std::string skip;

 private:
  // Written with '/' on every system, as the expected visits are.
  static std::string Join(std::string_view rel, const std::string& name) {
    std::string r(rel);
    std::replace(r.begin(), r.end(), kPathDelim, '/');
    return r.empty() ? name : r + "/" + name;
  }
  bool filesFirst_;
};

TEST(WalkTree, DepthFirstInTheArrangedOrder) {
  ScopedTempDir t;
  t.WriteFile("b.txt");
  t.WriteFile("a/x.txt");
  t.WriteFile("a/s/y.txt");
  t.WriteFile("c/z.txt");
  t.WriteFile("saute/w.txt");
  // A link is visited as an entry, never walked; where none can be made, the rest still counts.
  bool sansLien = false;
  const std::string pourquoi = test::MakeLink(t.Path("a"), t.Path("lien"), sansLien);
  ASSERT_TRUE(pourquoi.empty() || sansLien) << pourquoi;
  const auto vus = [&](std::vector<std::string> v) {
    if (!pourquoi.empty()) v.erase(std::find(v.begin(), v.end(), "F lien"));
    return v;
  };
  const Folder root = Folder::Open(t.path());

  Recorder asListed(false);
  asListed.skip = "saute";
  EXPECT_EQ(WalkTree(root, asListed), WalkResult::kDone);
  EXPECT_EQ(asListed.seen, vus({"E a", "E a/s", "F a/s/y.txt", "L a/s", "F a/x.txt", "L a",
                                "F b.txt", "E c", "F c/z.txt", "L c", "F lien", "E saute"}));

  Recorder filesFirst(true);
  EXPECT_EQ(WalkTree(root, filesFirst), WalkResult::kDone);
  EXPECT_EQ(filesFirst.seen,
            vus({"F b.txt", "F lien", "E a", "F a/x.txt", "E a/s", "F a/s/y.txt", "L a/s", "L a",
                 "E c", "F c/z.txt", "L c", "E saute", "F saute/w.txt", "L saute"}));
}

TEST(WalkTree, StopsWhenAskedOrWhenTheVisitorSays) {
  ScopedTempDir t;
  t.WriteFile("a");
  t.WriteFile("b");
  const Folder root = Folder::Open(t.path());
  std::atomic<bool> stop{true};
  Recorder r(false);
  EXPECT_EQ(WalkTree(root, r, &stop), WalkResult::kInterrupted);
  EXPECT_TRUE(r.seen.empty());

  class StopAtFirst : public TreeVisitor {
   public:
    Next Entry(const Folder&, std::string_view, const DirEntry&) override {
      ++count;
      return Next::kStop;
    }
    int count = 0;
  } first;
  EXPECT_EQ(WalkTree(root, first), WalkResult::kStopped);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(WalkTree(Folder::Open(t.Path("absent")), first), WalkResult::kRootUnreadable);
}

// A tree deeper than paths can name is walked whole, under a descriptor limit far below its
// depth: over 4,096 bytes on POSIX; on Windows over the 32,767 UTF-16 units of the longest path
// the system takes, which wine passes too.
TEST(WalkTree, AnyDepthWithFewDescriptors) {
  ScopedTempDir t;
#ifdef _WIN32
  const std::string name(200, 'd');
  constexpr int kDepth = 170;
#else
  const std::string name(60, 'd');
  constexpr int kDepth = 120;
#endif
  test::MakeDeepChain(t.path(), kDepth, name, "f");
  const Folder root = Folder::Open(t.path());
  class Counter : public TreeVisitor {
   public:
    Next Entry(const Folder& dir, std::string_view rel, const DirEntry& e) override {
      // The folder really is the one at that depth: its file tells its level.
      const FileStat s = dir.Stat(e.name, false);
      if (s.size == static_cast<std::int64_t>(std::to_string(Depth(rel)).size())) ++files;
      longest = std::max(longest, rel.size());
      return Next::kGoOn;
    }
    static int Depth(std::string_view rel) {
      return rel.empty() ? 0 : 1 + static_cast<int>(std::count(rel.begin(), rel.end(), kPathDelim));
    }
    int files = 0;
    std::size_t longest = 0;
  } counter;
#ifdef _WIN32
  // No descriptor limit to lower; the bound of open folders is FolderCursor's own test.
  EXPECT_EQ(WalkTree(root, counter, nullptr, 8), WalkResult::kDone);
  EXPECT_EQ(counter.files, kDepth);
  EXPECT_GT(counter.longest, 32767u);
#else
  DescriptorLimit limit(32);
  ASSERT_TRUE(limit.ok());
  EXPECT_EQ(WalkTree(root, counter, nullptr, 8), WalkResult::kDone);
  EXPECT_EQ(counter.files, kDepth);
  EXPECT_GT(counter.longest, 4096u);
#endif
}

TEST(FolderCursor, ReachesBelowTheRootOnlyThroughRealFolders) {
  ScopedTempDir t;
  t.WriteFile("a/b/c/f.txt", "abc");
  t.WriteFile("a/d/g.txt", "ad");
  t.WriteFile("dehors/f.txt", "dehors");
  const Folder root = Folder::Open(t.Path("a"));
  FolderCursor cursor(root);
  const struct {
    std::string relative;
    bool reached;
    std::string file;  // a file the folder reached holds
  } cases[] = {
      {"b/c", true, "f.txt"},   {"d", true, "g.txt"},    {"", true, "d"},
      {"b/c", true, "f.txt"},   {"b/absent", false, ""}, {"b/..", false, ""},
      {"b/c/f.txt", false, ""}, {"b", true, "c"},
  };
  for (const auto& c : cases) {
    const Folder* f = cursor.Reach(WithDelims(c.relative));
    EXPECT_EQ(f != nullptr, c.reached) << c.relative;
    if (f != nullptr && c.reached) {
      EXPECT_TRUE(f->Stat(c.file, false).exists) << c.relative;
    }
  }
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("a/lien"));
  EXPECT_EQ(cursor.Reach("lien"), nullptr);
  EXPECT_NE(cursor.Reach("d"), nullptr);
}

// A folder renamed after it was listed, and another put in its place under its name, does not
// redirect what is done to the entries listed: they are acted on in the folder listed, the one
// held, and the newcomer's files of the same names are left alone.
TEST(WalkTree, AFolderSwappedAfterItsListingRedirectsNothing) {
  ScopedTempDir t;
  t.WriteFile("arbre/sub/a.txt", "liste");
  t.WriteFile("arbre/sub/b.txt", "liste");
  const Folder root = Folder::Open(t.Path("arbre"));
  class Swapper : public TreeVisitor {
   public:
    explicit Swapper(ScopedTempDir& t) : t_(t) {}
    Next Entry(const Folder& dir, std::string_view rel, const DirEntry& e) override {
      if (!swapped) {
        std::error_code ec;
        std::filesystem::rename(U8(t_.Path("arbre/sub")), U8(t_.Path("arbre/ancien")), ec);
        swapped = !ec;
        t_.WriteFile("arbre/sub/a.txt", "nouveau");
        t_.WriteFile("arbre/sub/b.txt", "nouveau");
      }
      if (!rel.empty() && dir.DeleteFile(e.name)) ++deleted;
      return Next::kGoOn;
    }
    bool swapped = false;
    int deleted = 0;

   private:
    ScopedTempDir& t_;
  } swapper(t);
  EXPECT_EQ(WalkTree(root, swapper), WalkResult::kDone);
  ASSERT_TRUE(swapper.swapped) << "the folder walked could not be renamed";
  EXPECT_EQ(swapper.deleted, 2);
  EXPECT_EQ(test::ReadFileBytes(t.Path("arbre/sub/a.txt")), "nouveau");
  EXPECT_EQ(test::ReadFileBytes(t.Path("arbre/sub/b.txt")), "nouveau");
  // wine 8 takes nothing away through a handle whose folder was renamed after it was opened: the
  // files listed stay there, and only a real Windows shows them gone.
  if (!test::RunningUnderWine()) {
    EXPECT_EQ(test::ListTree(t.Path("arbre")),
              (std::vector<std::string>{"ancien/", "sub/", "sub/a.txt", "sub/b.txt"}));
  }
}

// Once reached, a folder stays the one reached even when its name is given to a link: the
// cursor never walks the path again while it holds the folder.
TEST(FolderCursor, AFolderSwappedForALinkIsNotFollowed) {
  ScopedTempDir t;
  t.WriteFile("arbre/sub/f.txt", "dedans");
  t.WriteFile("dehors/f.txt", "dehors");
  const Folder root = Folder::Open(t.Path("arbre"));
  FolderCursor cursor(root);
  ASSERT_NE(cursor.Reach("sub"), nullptr);
  std::error_code ec;
  std::filesystem::rename(U8(t.Path("arbre/sub")), U8(t.Path("arbre/ancien")), ec);
  ASSERT_FALSE(ec) << ec.message();
  QUERNEL_MAKE_LINK(t.Path("dehors"), t.Path("arbre/sub"));
  const Folder* held = cursor.Reach("sub");
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->DeleteFile("f.txt"));
  EXPECT_EQ(test::ReadFileBytes(t.Path("dehors/f.txt")), "dehors");
  EXPECT_FALSE(test::Exists(t.Path("arbre/ancien/f.txt")));
  // Reached afresh, the link is refused.
  ASSERT_NE(cursor.Reach(""), nullptr);
  EXPECT_EQ(cursor.Reach("sub"), nullptr);
}

TEST(FolderCursor, HoldsABoundedNumberOfFoldersAtAnyDepth) {
  ScopedTempDir t;
  constexpr int kDepth = 40;
  test::MakeDeepChain(t.path(), kDepth, "n", "f");
  const Folder root = Folder::Open(t.path());
  FolderCursor cursor(root, 4);
  std::string deepest;
  for (int i = 0; i < kDepth; ++i) deepest += i == 0 ? "n" : "/n";
  ASSERT_NE(cursor.Reach(WithDelims(deepest)), nullptr);
  EXPECT_LE(cursor.OpenCount(), 4u);
  // Back up past the open window and down again: each folder is the right one.
  for (int level : {kDepth - 1, 3, 1, kDepth - 2, 20}) {
    const std::string relative = deepest.substr(0, static_cast<std::size_t>(level) * 2 - 1);
    const Folder* f = cursor.Reach(WithDelims(relative));
    ASSERT_NE(f, nullptr) << level;
    const FileStat attendu = Folder::Open(t.Path(relative)).StatSelf();
    ASSERT_TRUE(attendu.exists) << level;
    EXPECT_EQ(f->StatSelf().inode, attendu.inode) << level;
    EXPECT_LE(cursor.OpenCount(), 4u) << level;
  }
}

}  // namespace
}  // namespace quernel::platform
