#!/usr/bin/env bash
# Times the same folder copy run by quernel-cli and by the window (quernel_mesure_fenetre, under
# an X server of its own), in alternating rounds, and prints the medians and the ratio.
#   bench/bench_fenetre.sh [BUILD_DIR]      (default build-bench in the repository: see run.sh)
# Environment: RUNS (rounds, default 8), FILES and FOLDERS (the copied tree's size), WORK (default
# a fresh folder under /tmp), KEEP=1 keeps it.
set -euo pipefail

# The window needs a display: without one, the script runs again under its own X server.
if [[ -z ${DISPLAY:-} && ${QT_QPA_PLATFORM:-xcb} == xcb ]]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is needed" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

. "$(dirname "$0")/common.sh"

BUILD=$(build_dir "${1:-}")
CLI=$BUILD/cli/quernel-cli
GUI=$BUILD/bench/quernel_mesure_fenetre
RUNS=${RUNS:-8}
need "$CLI" "$GUI" python3

make_work fenetre
SRC=$WORK/src
DST=$WORK/dst
TACHES=$WORK/taches.txt
echo "generating $SRC ..."
gen_tree copie "$SRC"
printf 'CopieDossier|%s|Inclure les sous-dossiers|*|TousAges|%s|\n' "$SRC" "$DST" >"$TACHES"
attendus=$(find "$SRC" -type f | wc -l)
# The report goes to the work folder, not to the user's data folder.
export XDG_DATA_HOME=$WORK/donnees

# Checks that a run copied the whole tree.
verifie() {
  local n
  n=$(find "$DST" -type f | wc -l)
  [[ $n == "$attendus" ]] || { echo "$1: $n files copied out of $attendus" >&2; exit 1; }
}

# Each round: a fresh destination and sync before each run (untimed), the order alternating.
# Wall times in seconds, process start included; the window's own figure (click to last line,
# in ms) is kept too.
cli=() gui=() clic=()
for ((i = 0; i < RUNS; i++)); do
  if ((i % 2)); then order="gui cli"; else order="cli gui"; fi
  for who in $order; do
    rm -rf -- "$DST"
    sync
    t0=$(now_ns)
    if [[ $who == cli ]]; then
      "$CLI" run "$TACHES" >"$WORK/cli.out" 2>&1 || { cat "$WORK/cli.out" >&2; exit 1; }
    else
      "$GUI" "$TACHES" >"$WORK/gui.out" 2>"$WORK/gui.err" || { cat "$WORK/gui.err" >&2; exit 1; }
    fi
    t1=$(now_ns)
    verifie "$who"
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    if [[ $who == cli ]]; then
      cli+=("$s")
      echo "cli $s s"
    else
      gui+=("$s")
      ms=$(awk 'NR == 1 { print $1 }' "$WORK/gui.out")
      clic+=("$ms")
      echo "gui $s s (click to last line $ms ms)"
    fi
  done
done

mc=$(printf '%s\n' "${cli[@]}" | median)
mg=$(printf '%s\n' "${gui[@]}" | median)
mk=$(printf '%s\n' "${clic[@]}" | median)
echo
echo "copy of $attendus files, median of $RUNS rounds:"
echo "  quernel-cli ${mc} s   window ${mg} s (click to last line $(printf '%.0f' "$mk") ms)" \
  "  window/cli $(ratio "$mg" "$mc")" \
  "  click-to-end/cli $(ratio "$(awk -v m="$mk" 'BEGIN { print m / 1000 }')" "$mc")"
