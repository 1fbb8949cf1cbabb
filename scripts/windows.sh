#!/usr/bin/env bash
# `./test.sh windows`: cross-builds the core, quernel-cli.exe and the tests for 64-bit Windows with
# Debian's MinGW-w64, and runs the tests through ctest under wine, in a wine prefix of the build
# folder with a wine server of its own. QUERNEL_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_windows_deps

build=build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Debug -DQUERNEL_WERROR="${QUERNEL_WERROR:-OFF}" >/dev/null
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
# happens.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
