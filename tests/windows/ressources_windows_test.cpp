// What Windows shows of the programs without running them, read as Explorer reads it: the icon,
// the version and its French description, and whether a console opens with the program.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

std::wstring Large(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end())).wstring();
}

std::string Utf8(const wchar_t* s) {
  const std::u8string u = std::filesystem::path(s).u8string();
  return std::string(u.begin(), u.end());
}

struct Programme {
  const char* nom;
  std::string chemin;
  const char* description;
  WORD sousSysteme;
};

void PrintTo(const Programme& p, std::ostream* os) { *os << p.nom; }

std::vector<Programme> Programmes() {
  std::vector<Programme> p = {
      {"quernel_cli", test::CliProgram(),
       "Quernel en ligne de commande : exécute des listes de tâches", IMAGE_SUBSYSTEM_WINDOWS_CUI},
  };
  if (!test::WindowProgram().empty()) {
    // The window opens no console beside it.
    p.push_back({"quernel", test::WindowProgram(),
                 "Quernel : listes de tâches sur les fichiers et dossiers",
                 IMAGE_SUBSYSTEM_WINDOWS_GUI});
  }
  return p;
}

class RessourcesTest : public ::testing::TestWithParam<Programme> {};

TEST_P(RessourcesTest, VersionEtDescriptionEnFrancais) {
  const std::wstring chemin = Large(GetParam().chemin);
  DWORD rien = 0;
  const DWORD taille = GetFileVersionInfoSizeW(chemin.c_str(), &rien);
  ASSERT_GT(taille, 0u) << "no version information: " << GetLastError();
  std::vector<char> info(taille);
  ASSERT_TRUE(GetFileVersionInfoW(chemin.c_str(), 0, taille, info.data())) << GetLastError();

  VS_FIXEDFILEINFO* fixe = nullptr;
  UINT longueur = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixe), &longueur));
  ASSERT_EQ(fixe->dwSignature, 0xFEEF04BDu);
  const std::string version = std::to_string(HIWORD(fixe->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixe->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixe->dwFileVersionLS));
  EXPECT_EQ(version, QUERNEL_VERSION);
  EXPECT_EQ(fixe->dwProductVersionMS, fixe->dwFileVersionMS);

  // The strings in French (France), read back as Windows gives them: accents intact.
  const auto texte = [&](const wchar_t* cle) -> std::string {
    wchar_t* valeur = nullptr;
    UINT n = 0;
    const std::wstring requete = std::wstring(L"\\StringFileInfo\\040C04B0\\") + cle;
    if (!VerQueryValueW(info.data(), requete.c_str(), reinterpret_cast<void**>(&valeur), &n) ||
        valeur == nullptr) {
      return "(missing)";
    }
    return Utf8(valeur);
  };
  EXPECT_EQ(texte(L"FileDescription"), GetParam().description);
  EXPECT_EQ(texte(L"ProductName"), "Quernel");
  EXPECT_EQ(texte(L"ProductVersion"), QUERNEL_VERSION);
  EXPECT_EQ(texte(L"OriginalFilename"),
            std::filesystem::path(Large(GetParam().chemin)).filename().string());
}

// The icon Explorer shows: a group holding every size the desktop needs, 16 to 256 pixels.
TEST_P(RessourcesTest, IconeDeToutesLesTailles) {
  const HMODULE module = LoadLibraryExW(Large(GetParam().chemin).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  const HRSRC groupe = FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(groupe, nullptr) << GetLastError();
  const auto* octets = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, groupe)));
  ASSERT_NE(octets, nullptr);
  // GRPICONDIR: reserved, type (1: icon), count, then 14-byte entries starting with the width
  // (0 stands for 256).
  const auto mot = [&](std::size_t i) {
    return static_cast<unsigned>(octets[i] | octets[i + 1] << 8);
  };
  EXPECT_EQ(mot(2), 1u);
  std::vector<unsigned> tailles;
  for (unsigned i = 0; i < mot(4); ++i) {
    const unsigned largeur = octets[6 + 14 * i];
    tailles.push_back(largeur == 0 ? 256 : largeur);
  }
  EXPECT_EQ(tailles, (std::vector<unsigned>{16, 32, 48, 64, 128, 256}));
  FreeLibrary(module);
}

// Whether Windows opens a console for the program: the command line has one, the window none.
TEST_P(RessourcesTest, SousSysteme) {
  const std::string octets = test::ReadFileBytes(GetParam().chemin);
  ASSERT_GT(octets.size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, octets.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  ASSERT_LT(static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64), octets.size());
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, octets.data() + dos.e_lfanew, sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, GetParam().sousSysteme);
}

INSTANTIATE_TEST_SUITE_P(Programmes, RessourcesTest, ::testing::ValuesIn(Programmes()),
                         [](const ::testing::TestParamInfo<Programme>& p) {
                           return std::string(p.param.nom);
                         });

}  // namespace
}  // namespace quernel
