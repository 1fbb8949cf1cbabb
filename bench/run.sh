#!/usr/bin/env bash
# Builds quernel and the benchmark programs in a Release folder, then runs benchmark scripts.
#   bench/run.sh [NAME...]    NAME: cli or fenetre (bench/bench_NAME.sh); default both
# Environment: BUILD (default build-bench in the repository); the scripts' own knobs (RUNS, FILES,
# FOLDERS, WORK, KEEP, ...) pass through to every script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BUILD:-$repo/build-bench}

noms=("$@")
((${#noms[@]})) || noms=(cli fenetre)
for nom in "${noms[@]}"; do
  [[ -x $here/bench_$nom.sh ]] || { echo "no benchmark named $nom (bench/bench_$nom.sh)" >&2; exit 2; }
done

# Only what the chosen scripts run: the command line's benchmark needs no toolkit.
cibles=(quernel-cli)
fenetre=OFF
for nom in "${noms[@]}"; do
  [[ $nom == fenetre ]] && { cibles+=(quernel quernel_mesure_fenetre); fenetre=ON; }
done
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DQUERNEL_SANITIZE=OFF -DQUERNEL_BUILD_BENCH=ON -DQUERNEL_WINDOW=$fenetre >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${cibles[@]}"

for nom in "${noms[@]}"; do
  echo
  echo "=== bench_$nom.sh ==="
  "$here/bench_$nom.sh" "$build"
done
