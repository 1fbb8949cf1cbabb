#!/usr/bin/env bash
# `./test.sh windows`: cross-builds for 64-bit Windows with Debian's MinGW-w64 the core,
# quernel-cli.exe, the window quernel.exe (with the Qt of scripts/qt-windows.sh, built first when
# its cache is missing) and the tests; runs the tests through ctest under wine, in a wine prefix
# of the build folder with a wine server of its own; then builds the installer and checks it in a
# wine prefix of its own (scripts/windows-installer.sh, scripts/windows-installer-check.sh).
# QUERNEL_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_windows_deps

qt="$(scripts/qt-windows.sh)"

build=build-windows
# No build type: no optimisation and no debug information (assertions kept). The programs only
# run under wine here, where no debugger looks at them, and the static link of every test program
# goes much faster without debug information.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$qt" -DQUERNEL_WINDOW=ON \
  -DCMAKE_BUILD_TYPE= -DQUERNEL_WERROR="${QUERNEL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

# A prefix of our own: nothing of the user's wine is read or changed, and a fresh clone starts
# from nothing (its first start takes some seconds). No display is needed, and a crashing program
# ends instead of waiting in wine's debugger.
export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# One server for every test program, kept up for the whole run and stopped at the end whatever
# happens: the tests' programs then start in a fraction of a second each.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
# wine's own services start with the first program and live as long as the server. Started here
# with their outputs elsewhere, they do not hold the output of the first test open, which ctest
# would wait on until that test's timeout.
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
wineserver -k 2>/dev/null || true

# The installer of this build, installed, run and uninstalled as a user would.
installeur="$(scripts/windows-installer.sh "$build")"
scripts/windows-installer-check.sh "$installeur" "$build/Quernel"
