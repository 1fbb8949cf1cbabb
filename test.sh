#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test.
# `./test.sh fuzz [SECONDS]` instead runs each fuzz target for SECONDS seconds (scripts/fuzz.sh).
# `./test.sh windows` instead cross-builds for Windows and runs the tests under wine
# (scripts/windows.sh).
# `./test.sh tsan` instead builds with ThreadSanitizer and runs the core's and the command line's
# tests (scripts/tsan.sh).
# `./test.sh lint` instead runs clang-tidy and checks the formatting (scripts/lint.sh).
# QUERNEL_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = fuzz ]; then
  exec scripts/fuzz.sh "${@:2}"
fi
if [ "${1:-}" = tsan ]; then
  exec scripts/tsan.sh "${@:2}"
fi
if [ "${1:-}" = windows ]; then
  exec scripts/windows.sh "${@:2}"
fi
if [ "${1:-}" = lint ]; then
  exec scripts/lint.sh
fi
. scripts/deps.sh
quernel_install_deps

build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUERNEL_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS="-O1" -DQUERNEL_WERROR="${QUERNEL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:${LSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
