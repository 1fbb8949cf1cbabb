#!/usr/bin/env bash
# `./test.sh tsan`: builds build-tsan with g++ and ThreadSanitizer (no AddressSanitizer: the two
# do not go together) and runs the core's and the command line's tests through ctest. The window
# is left out: Qt is not instrumented, and its threads would only give false reports.
# QUERNEL_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_deps

build=build-tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" \
  -DQUERNEL_TSAN=ON -DQUERNEL_WINDOW=OFF -DQUERNEL_WERROR="${QUERNEL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The first race ends the test that shows it, with both threads' stacks (a history long enough
# to give the earlier access's too) and those of a lock's second holder. Nothing is suppressed:
# the C++ library and GoogleTest give no false report. Arguments go to ctest (`-R Copie`).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4:${TSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
