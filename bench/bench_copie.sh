#!/usr/bin/env bash
# Times the folder copy against cp and rsync on generated trees, warm cache, medians of RUNS runs.
#   bench/bench_copie.sh [BUILD_DIR]      (default /work/build-h4-rel, a Release build)
# Environment: RUNS (default 5), WORK (default a fresh folder under /tmp), KEEP=1 keeps the trees,
# STRACE=0 skips the system-call count.
set -euo pipefail

BUILD=${1:-/work/build-h4-rel}
COPY=$BUILD/bench/copy_folder
RUNS=${RUNS:-5}
[[ -x $COPY ]] || { echo "missing $COPY: build the copy_folder target first" >&2; exit 1; }

WORK=${WORK:-$(mktemp -d /tmp/quernel-bench-copie.XXXXXX)}
mkdir -p -- "$WORK"
cleanup() { [[ ${KEEP:-0} == 1 ]] || rm -rf -- "$WORK"; }
trap cleanup EXIT

# Room for the large source and one copy of it, with a margin.
need_kib=$(( (3 * 256 * 2 + 512) * 1024 ))
avail_kib=$(df -Pk "$WORK" | awk 'NR==2 {print $4}')
if (( avail_kib < need_kib )); then
  echo "not enough free space in $WORK: $avail_kib KiB, need $need_kib KiB" >&2
  exit 1
fi

SMALL=$WORK/small
LARGE=$WORK/large
if [[ -f $WORK/.trees-ready ]]; then
  echo "reusing the trees in $WORK"
else
echo "generating trees in $WORK ..."
python3 - "$SMALL" "$LARGE" <<'EOF'
import os, sys
small, large = sys.argv[1], sys.argv[2]
# 50,000 files of 200 B to 8 KiB in 2,000 folders: 40 folders of 49 subfolders each, plus the 40.
n = 0
for a in range(40):
    for b in range(50):
        d = os.path.join(small, f"d{a:02d}", f"s{b:02d}") if b else os.path.join(small, f"d{a:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(25):
            size = 200 + (n * 7919) % 8000
            with open(os.path.join(d, f"fichier{f:02d}.txt"), "wb") as fh:
                fh.write((b"%07d " % n) * (size // 8 + 1))
            n += 1
os.makedirs(large, exist_ok=True)
chunk = os.urandom(1 << 20)
for i in range(3):
    with open(os.path.join(large, f"gros{i}.bin"), "wb") as fh:
        for _ in range(256):
            fh.write(chunk)
print(f"{n} small files, 3 files of 256 MiB")
EOF
touch "$WORK/.trees-ready"
fi
sync

now_ns() { date +%s%N; }
# Runs "$@" once and prints its wall time in seconds.
timed() {
  local t0 t1
  sync
  t0=$(now_ns)
  "$@" >/dev/null
  t1=$(now_ns)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f", m }'; }

# One run of tool $1 on tree $2 into $3; prints its wall time.
run() {
  local tool=$1 src=$2 dst=$3
  case $tool in
    quernel) [[ -d $dst ]] || mkdir "$dst"; timed "$COPY" "$src" "$dst" TousAges ;;
    quernel-maj) timed "$COPY" "$src" "$dst" MiseAJour ;;
    cp) timed cp -a "$src" "$dst" ;;
    cp-u) timed cp -a -u "$src/." "$dst/" ;;
    rsync) timed rsync -a "$src/" "$dst/" ;;
  esac
}

# Medians over RUNS rounds after one warm-up round; the tools take turns within each round, so
# that a change of load on the machine falls on all of them alike. $1: fresh (an empty
# destination for every run) or update (one up-to-date destination); $2: the tree; then the tools.
declare -A MED
rounds() {
  local kind=$1 src=$2; shift 2
  local -A times=()
  local dst=$WORK/dst-up
  if [[ $kind == update ]]; then
    rm -rf -- "$dst"
    mkdir "$dst"
    "$COPY" "$src" "$dst" TousAges
  fi
  for ((i = 0; i <= RUNS; i++)); do
    for tool in "$@"; do
      [[ $kind == fresh ]] && { dst=$WORK/dst-$tool; rm -rf -- "$dst"; }
      local t
      t=$(run "$tool" "$src" "$dst")
      ((i > 0)) && times[$tool]+="$t "
    done
  done
  rm -rf -- "$WORK"/dst-*
  for tool in "$@"; do MED[$tool]=$(printf '%s\n' ${times[$tool]} | median); done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "small files, full copy (median of $RUNS, seconds):"
rounds fresh "$SMALL" quernel cp rsync
echo "  quernel ${MED[quernel]}   cp -a ${MED[cp]}   rsync -a ${MED[rsync]}" \
  "  quernel/cp $(ratio "${MED[quernel]}" "${MED[cp]}")" \
  "  quernel/rsync $(ratio "${MED[quernel]}" "${MED[rsync]}")"

echo "large files, full copy:"
rounds fresh "$LARGE" quernel cp rsync
echo "  quernel ${MED[quernel]}   cp -a ${MED[cp]}   rsync -a ${MED[rsync]}" \
  "  quernel/cp $(ratio "${MED[quernel]}" "${MED[cp]}")"

echo "small files, update of an up-to-date destination:"
rounds update "$SMALL" quernel-maj rsync cp-u
echo "  quernel ${MED[quernel-maj]}   rsync -a ${MED[rsync]}   cp -a -u ${MED[cp-u]}" \
  "  quernel/rsync $(ratio "${MED[quernel-maj]}" "${MED[rsync]}")" \
  "  quernel/cp-u $(ratio "${MED[quernel-maj]}" "${MED[cp-u]}")"

if [[ ${STRACE:-1} == 1 ]] && command -v strace >/dev/null; then
  files=$(find "$SMALL" -type f | wc -l)
  count() {  # total system calls of "$@", per small file
    strace -c -f -o "$WORK/strace.txt" "$@" >/dev/null
    awk -v n="$files" '$NF == "total" { printf "%.1f", $4 / n }' "$WORK/strace.txt"
  }
  rm -rf -- "$WORK/dst-s" "$WORK/dst-c"
  mkdir "$WORK/dst-s"
  echo "system calls per small file:"
  echo "  quernel full $(count "$COPY" "$SMALL" "$WORK/dst-s" TousAges)" \
    "  quernel update no-op $(count "$COPY" "$SMALL" "$WORK/dst-s" MiseAJour)" \
    "  cp -a full $(count cp -a "$SMALL" "$WORK/dst-c")" \
    "  rsync -a no-op $(count rsync -a "$SMALL/" "$WORK/dst-s/")"
fi
