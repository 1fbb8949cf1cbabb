#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs each for SECONDS seconds
# (60 by default) on a copy of its seeds, so that nothing new is written into the tree. Exit
# status 1 when a target found a crash or a disagreement with its model; the input that shows it
# is kept in build-fuzz/crashes/<target>/. Called by `./test.sh fuzz [SECONDS]`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]* | 0)
    echo "usage: ./test.sh fuzz [SECONDS]" >&2
    exit 2
    ;;
esac

quernel_install_fuzz_deps

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DQUERNEL_FUZZ=ON -DBUILD_TESTING=OFF -DQUERNEL_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "$(nproc)"

# The seed copies and the files the line-reader target writes go to memory when it can: that
# target writes two files per input.
work="$(mktemp -d -p /dev/shm quernel-fuzz.XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

failed=()
for target in ligne nombre masque lecteur commande json; do
  corpus="$work/corpus-$target"
  crashes="$PWD/$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  cp fuzz/corpus/"$target"/* "$corpus/"
  echo "fuzz_$target: ${seconds} s"
  # -timeout: an input that takes this long is a hang, reported like a crash.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 \
    -dict="fuzz/$target.dict" -artifact_prefix="$crashes/" "$corpus" >"$work/$target.log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$work/$target.log" | sed 's/^/  /' || true
  else
    failed+=("$target")
    tail -n 40 "$work/$target.log"
    echo "fuzz_$target FAILED; its input is in $crashes/"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "No fuzz target found a fault."
