#!/usr/bin/env bash
# Times the listing through a filter and the deletion of every file against find, on a generated
# tree of 50,000 files in 2,000 folders, and prints the median ratios.
#   bench/bench_selection.sh [BUILD_DIR]      (default build-bench in the repository: see run.sh)
# Environment: RUNS (listing runs, default 21), DRUNS (deletion rounds, default 11), FILES and
# FOLDERS (the tree's size), WORK (default a fresh folder under /tmp), KEEP=1 keeps the trees.
set -euo pipefail
. "$(dirname "$0")/common.sh"

BUILD=$(build_dir "${1:-}")
LIST=$BUILD/bench/list_files
DELETE=$BUILD/bench/delete_files
RUNS=${RUNS:-21}
DRUNS=${DRUNS:-11}
need "$LIST" "$DELETE" hyperfine jq python3 /usr/bin/time

make_work selection
TREE=$WORK/tree
COPY=$WORK/copy
echo "generating $TREE ..."
gen_tree selection "$TREE"
sync

# The two programs must agree before they are timed.
ours=$("$LIST" "$TREE" '*.txt' | wc -l)
theirs=$(find "$TREE" -type f -iname '*.txt' | wc -l)
echo "listing: $ours names, find: $theirs names"
[[ $ours == "$theirs" ]] || { echo "the listings differ" >&2; exit 1; }

echo
echo "== listing, filter *.txt =="
hyperfine -N --warmup 3 --runs "$RUNS" --export-json "$WORK/list.json" \
  -n quernel "$LIST $TREE *.txt" \
  -n find "find $TREE -type f -iname *.txt"

echo
echo "== deletion of every file: a fresh copy before each run (untimed), the order alternating =="
# hyperfine would time every run of one program before the other; the disk's load drifts, so the
# two programs take turns instead. Each line: who, wall ms, user s, system s.
: >"$WORK/delete.txt"
for ((i = 0; i < DRUNS; i++)); do
  if ((i % 2)); then order="find quernel"; else order="quernel find"; fi
  for who in $order; do
    rm -rf -- "$COPY"
    cp -a -- "$TREE" "$COPY"
    sync
    if [[ $who == quernel ]]; then cmd=("$DELETE" "$COPY"); else cmd=(find "$COPY" -type f -delete); fi
    t0=$(now_ns)
    /usr/bin/time -f "%U %S" -o "$WORK/cpu" "${cmd[@]}"
    t1=$(now_ns)
    left=$(find "$COPY" -type f | wc -l)
    [[ $left == 0 ]] || { echo "$who left $left files" >&2; exit 1; }
    echo "$who $(((t1 - t0) / 1000000)) $(tail -1 "$WORK/cpu")" | tee -a "$WORK/delete.txt"
    sync
  done
done

lq=$(jq -r '.results[0].median' "$WORK/list.json")
lf=$(jq -r '.results[1].median' "$WORK/list.json")
echo
awk -v a="$lq" -v b="$lf" 'BEGIN { printf "listing  median: quernel %.1f ms, find %.1f ms, ratio %.2f (goal <= 0.70)\n", a*1000, b*1000, a/b }'
wall() { awk -v w="$1" '$1 == w { print $2 }' "$WORK/delete.txt" | median; }
cpu() { awk -v w="$1" '$1 == w { print ($3 + $4) * 1000 }' "$WORK/delete.txt" | median; }
mq=$(wall quernel) mf=$(wall find) cq=$(cpu quernel) cf=$(cpu find)
printf 'deletion median: quernel %.0f ms, find %.0f ms, ratio %s (goal <= 1.05)\n' "$mq" "$mf" "$(ratio "$mq" "$mf")"
printf 'deletion CPU (user+sys) median: quernel %.0f ms, find %.0f ms, ratio %s\n' "$cq" "$cf" "$(ratio "$cq" "$cf")"
