#!/usr/bin/env bash
# Times the listing through a filter and the deletion of every file against find, on a generated
# tree of 50,000 files in 2,000 folders, and prints the median ratios.
#   bench/bench_selection.sh [BUILD_DIR]      (default /work/build-h3-rel, a Release build with
#                                              the list_files and delete_files targets)
# Environment: RUNS (listing runs, default 21), DRUNS (deletion rounds, default 11), WORK (default a
# fresh folder under /tmp), KEEP=1 keeps the trees.
set -euo pipefail

BUILD=${1:-/work/build-h3-rel}
LIST=$BUILD/bench/list_files
DELETE=$BUILD/bench/delete_files
RUNS=${RUNS:-21}
DRUNS=${DRUNS:-11}
for p in "$LIST" "$DELETE"; do
  [[ -x $p ]] || { echo "missing $p: build the list_files and delete_files targets first" >&2; exit 1; }
done
for tool in hyperfine jq python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

WORK=${WORK:-$(mktemp -d /tmp/quernel-bench-selection.XXXXXX)}
mkdir -p -- "$WORK"
cleanup() { [[ ${KEEP:-0} == 1 ]] || rm -rf -- "$WORK"; }
trap cleanup EXIT

TREE=$WORK/tree
COPY=$WORK/copy
echo "generating $TREE ..."
python3 - "$TREE" <<'PY'
import os, sys
root = sys.argv[1]
# 40 folders of 49 subfolders each, plus the 40: 2,000 folders of 25 files, about 60% of them
# .txt in mixed case, one hidden file per folder.
exts = [".txt", ".dat", ".TXT", ".log", ".Txt"]
n = 0
for a in range(40):
    for b in range(50):
        d = os.path.join(root, f"d{a:02d}", f"s{b:02d}") if b else os.path.join(root, f"d{a:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(25):
            name = ("." if f == 7 else "") + f"fichier{f:02d}{exts[(n // 3) % 5]}"
            with open(os.path.join(d, name), "wb") as fh:
                fh.write(b"%07d\n" % n)
            n += 1
print(f"{n} files")
PY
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
# two programs take turns instead.
: >"$WORK/delete.txt"
for ((i = 0; i < DRUNS; i++)); do
  if ((i % 2)); then order="find quernel"; else order="quernel find"; fi
  for who in $order; do
    rm -rf -- "$COPY"
    cp -a -- "$TREE" "$COPY"
    sync
    if [[ $who == quernel ]]; then cmd=("$DELETE" "$COPY"); else cmd=(find "$COPY" -type f -delete); fi
    t0=$(date +%s%N)
    /usr/bin/time -f "%U %S" -o "$WORK/cpu" "${cmd[@]}"
    t1=$(date +%s%N)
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
python3 - "$WORK/delete.txt" <<'PY'
import statistics, sys
wall, cpu = {}, {}
for line in open(sys.argv[1]):
    who, ms, user, system = line.split()
    wall.setdefault(who, []).append(float(ms))
    cpu.setdefault(who, []).append((float(user) + float(system)) * 1000)
mq, mf = statistics.median(wall["quernel"]), statistics.median(wall["find"])
cq, cf = statistics.median(cpu["quernel"]), statistics.median(cpu["find"])
print(f"deletion median: quernel {mq:.0f} ms, find {mf:.0f} ms, ratio {mq / mf:.2f} (goal <= 1.05)")
print(f"deletion CPU (user+sys) median: quernel {cq:.0f} ms, find {cf:.0f} ms, ratio {cq / cf:.2f}")
PY
