// No primitive acts on a name holding a NUL byte: the system would take the byte for the end of
// the name and act on the shorter one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/copy.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/folder.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

namespace quernel::platform {
namespace {

using test::ReadFileBytes;
using test::ScopedTempDir;

// Wraps a single NUL byte between two parts; std::string(1, '\0') is needed because appending a
// "\0" literal would stop at the NUL and add nothing. Example: AvecNul("f", "x") gives the three
// bytes "f\0x", whose cut-off form "f" names a real file.
std::string AvecNul(const std::string& avant, const std::string& apres) {
  return avant + std::string(1, '\0') + apres;
}

// Each name is built so that its part before the NUL names, or would create, something under keep;
// a primitive that cut the name there would show in the checks after the loop.
TEST(OctetNul, AucunePrimitiveNAgitSurLeNomRaccourci) {
  ScopedTempDir w;
  const std::string keep = w.Path("keep");
  const std::string f = w.WriteFile("keep/f", "garde");
  // keep/ro is read-only so that a SetAttr call with 0 that acted on the cut-off name would
  // visibly clear the flag.
  test::SetReadOnly(w.WriteFile("keep/ro", "ro"), true);
  const struct {
    const char* primitive;
    // Each case turns its primitive's own failure signal (false, -1, kNoFileTime, a status other
    // than kOk, a non-zero SetAttr result, a given dosError) into one bool.
    std::function<bool()> refuse;  // true when the primitive refused
  } cas[] = {
      {"DeleteDirectory", [&] { return !DeleteDirectory(AvecNul(keep + "/", "cache"), false); }},
      {"DeleteDirectory vider",
       [&] { return !DeleteDirectory(AvecNul(keep + "/", "cache"), true); }},
      {"CreateDirUTF8", [&] { return !CreateDirUTF8(AvecNul(keep + "/n", "x")); }},
      {"ForceDirectories", [&] { return !ForceDirectories(AvecNul(keep + "/n", "x")); }},
      {"DirectoryExistsUTF8", [&] { return !DirectoryExistsUTF8(AvecNul(keep, "x")); }},
      {"FileExistsUTF8", [&] { return !FileExistsUTF8(AvecNul(f, "x")); }},
      {"DeleteFileUTF8", [&] { return !DeleteFileUTF8(AvecNul(f, "x")); }},
      {"FileGetAttrUTF8", [&] { return FileGetAttrUTF8(AvecNul(f, "x")) == -1; }},
      {"FileSetAttrUTF8", [&] { return FileSetAttrUTF8(AvecNul(keep + "/ro", "x"), 0) != 0; }},
      {"FileAgeUTF8", [&] { return FileAgeUTF8(AvecNul(f, "x")) == kNoFileTime; }},
      {"CopyFileUTF8 source", [&] { return !CopyFileUTF8(AvecNul(f, "x"), keep + "/copie").ok(); }},
      {"CopyFileUTF8 cible", [&] { return !CopyFileUTF8(keep + "/ro", AvecNul(f, "x")).ok(); }},
      {"WriteFileAtomically", [&] { return !WriteFileAtomically(AvecNul(f, "x"), "écrasé"); }},
      {"ReadFile", [&] { return ReadFile().Open(AvecNul(f, "x")) != OpenStatus::kOk; }},
      {"Folder::Open", [&] { return !Folder::Open(AvecNul(keep, "x")).ok(); }},
      {"Folder::DeleteFile", [&] { return !Folder::Open(keep).DeleteFile(AvecNul("f", "x")); }},
      {"Folder::SetAttr", [&] { return Folder::Open(keep).SetAttr(AvecNul("ro", "x"), 0) != 0; }},
      {"Folder::CreateChild", [&] { return !Folder::Open(keep).CreateChild(AvecNul("n", "x")); }},
      {"RunProgram programme",
       [&] { return RunProgram(AvecNul("/bin/true", "x"), "").dosError == 13; }},
      {"RunProgram paramètres",
       [&] { return RunProgram("/bin/true", AvecNul("a", "b")).dosError == 13; }},
  };
  for (const auto& c : cas) EXPECT_TRUE(c.refuse()) << c.primitive;
  // f still holds "garde": no delete, overwrite or copy reached it through a cut-off name.
  EXPECT_EQ(ReadFileBytes(f), "garde");
  // No "keep/n", "keep/cache" or "keep/copie" appeared, and nothing was removed.
  EXPECT_EQ(test::ListTree(w.path()), (std::vector<std::string>{"keep/", "keep/f", "keep/ro"}));
  EXPECT_EQ(FileGetAttrUTF8(keep + "/ro") & faReadOnly, faReadOnly);
}

}  // namespace
}  // namespace quernel::platform
