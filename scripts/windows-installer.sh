#!/usr/bin/env bash
# Builds the Windows installer of Quernel with NSIS (windows/quernel.nsi) and prints its path,
# BUILD/quernel-<version>-installation.exe. BUILD is a cross build for Windows with the window;
# by default build-windows-release, an optimised build made here with the Qt of
# scripts/qt-windows.sh. `cmake --install --strip` fills BUILD/Quernel with what the installer
# holds (a portable copy too, as it is).
#   scripts/windows-installer.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_packages nsis >&2

if [ $# -ge 1 ]; then
  build="$1"
else
  build=build-windows-release
  qt="$(scripts/qt-windows.sh)"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_PREFIX_PATH="$qt" -DQUERNEL_WINDOW=ON -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUERNEL_WERROR="${QUERNEL_WERROR:-OFF}" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quernel quernel-cli >&2
fi
build="$(realpath "$build")"
[ -f "$build/app/quernel.exe" ] || { echo "$build has no quernel.exe: not a build with the window" >&2; exit 1; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

contenu="$build/Quernel"
rm -rf "$contenu"
cmake --install "$build" --prefix "$contenu" --strip >/dev/null

# The File lines of the installer and the Delete lines of the uninstaller, one per file of the
# folder, so that the uninstaller removes exactly what was installed.
nsis="$build/installeur"
rm -rf "$nsis"
mkdir -p "$nsis"
(cd "$contenu" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$nsis/fichiers.txt"
while IFS= read -r f; do
  dossier="$(dirname "$f")"
  if [ "$dossier" = . ]; then
    echo 'SetOutPath "$INSTDIR"'
  else
    echo "SetOutPath \"\$INSTDIR\\${dossier//\//\\}\""
  fi
  echo "File \"$contenu/$f\""
done <"$nsis/fichiers.txt" >"$nsis/fichiers.nsh"
{
  while IFS= read -r f; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done <"$nsis/fichiers.txt"
  # The folders, deepest first; each goes only once empty.
  (cd "$contenu" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) |
    while IFS= read -r d; do echo "RMDir \"\$INSTDIR\\${d//\//\\}\""; done
} >"$nsis/desinstallation.nsh"

installeur="$build/quernel-$version-installation.exe"
rm -f "$installeur"
if ! makensis -INPUTCHARSET UTF8 -V2 -WX -DVERSION="$version" -DFILES="$nsis/fichiers.nsh" \
  -DUNFILES="$nsis/desinstallation.nsh" -DICON="$PWD/app/resources/quernel.ico" \
  -DOUTFILE="$installeur" windows/quernel.nsi >"$nsis/makensis.log" 2>&1; then
  cat "$nsis/makensis.log" >&2
  exit 1
fi
echo "$installeur"
