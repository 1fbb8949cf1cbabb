// The Recycle Bin through the shell's IFileOperation. Wine's shell may not carry the operation
// through: what it cannot show is skipped with the reason, and shown on a real Windows only (the
// item in the bin, its "$I" record, the return with its time).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "platform/trash.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CorbeilleWindowsTest, ToTheBinAndBackOrLeftWhereItWas) {
  test::ScopedTempDir tmp;
  const std::string f = tmp.WriteFile("d/a.txt", "contenu");
  const std::string ro = tmp.WriteFile("d/ro.txt", "garde");
  {
    const std::wstring w(ro.begin(), ro.end());
    ASSERT_NE(SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  }
  const Folder dir = Folder::Open(tmp.Path("d"));
  ASSERT_TRUE(dir.ok());
  Trash t;
  std::vector<TrashedFile> out;
  const std::vector<Status> s =
      t.SendAll({TrashRequest{&dir, "a.txt", f}, TrashRequest{&dir, "ro.txt", ro},
                 TrashRequest{&dir, "absent", tmp.Path("d/absent")}},
                out);
  ASSERT_EQ(s.size(), 3u);
  // A read-only file and a missing one are refused before the shell is asked.
  EXPECT_EQ(s[1].kind(), ErrorKind::kReadOnlyFile);
  EXPECT_EQ(Read(ro), "garde");
  EXPECT_EQ(s[2].kind(), ErrorKind::kNotFound);
  if (!s[0].ok()) {
    // Whatever the reason, a file that did not reach the bin is still there.
    EXPECT_EQ(Read(f), "contenu");
    if (test::RunningUnderWine()) {
      GTEST_SKIP() << "wine's shell does not send the file to a Recycle Bin (" << s[0].Reason()
                   << "): only a real Windows shows the bin and the return from it";
    }
    FAIL() << s[0].Reason();
  }
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].original, f);
  if (out[0].trashPath.empty()) {
    GTEST_SKIP() << "the shell gave no item in the bin: the file cannot be put back";
  }
  EXPECT_EQ(Read(out[0].trashPath), "contenu");
  tmp.WriteFile("d/a.txt", "nouveau");
  EXPECT_EQ(RestoreFromTrash(out[0]).kind(), ErrorKind::kExists);
  ASSERT_NE(DeleteFileW(std::wstring(f.begin(), f.end()).c_str()), 0);
  ASSERT_TRUE(RestoreFromTrash(out[0]).ok());
  EXPECT_EQ(Read(f), "contenu");
}

}  // namespace
}  // namespace quernel::platform
