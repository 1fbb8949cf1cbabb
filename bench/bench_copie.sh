#!/usr/bin/env bash
# Times the folder copy against cp and rsync on generated trees, warm cache, medians of RUNS runs.
#   bench/bench_copie.sh [BUILD_DIR]      (default build-bench in the repository: see run.sh)
# Environment: RUNS (default 5), FILES and FOLDERS (the small-file tree's size), LARGE_MIB (size of
# each of the 3 large files, default 256), WORK (default a fresh folder under /tmp), KEEP=1 keeps
# the trees, STRACE=0 skips the system-call count.
set -euo pipefail
. "$(dirname "$0")/common.sh"

BUILD=$(build_dir "${1:-}")
COPY=$BUILD/bench/copy_folder
RUNS=${RUNS:-5}
LARGE_MIB=${LARGE_MIB:-256}
need "$COPY" python3 cp rsync

make_work copie

# Room for the large source and one copy of it, with a margin.
need_kib=$(( (3 * LARGE_MIB * 2 + 512) * 1024 ))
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
  gen_tree copie "$SMALL"
  python3 - "$LARGE" "$LARGE_MIB" <<'PY'
import os, sys
large, mib = sys.argv[1], int(sys.argv[2])
os.makedirs(large, exist_ok=True)
chunk = os.urandom(1 << 20)
for i in range(3):
    with open(os.path.join(large, f"gros{i}.bin"), "wb") as fh:
        for _ in range(mib):
            fh.write(chunk)
print(f"3 files of {mib} MiB")
PY
  touch "$WORK/.trees-ready"
fi
sync

# Runs "$@" once and prints two wall times in seconds: the command alone, and the command
# followed by sync. The earlier runs' writes are flushed first, untimed; the first figure still
# varies with the page cache's writeback, which the second one includes.
timed() {
  local t0 t1 t2
  sync
  t0=$(now_ns)
  "$@" >/dev/null || { echo "failed: $*" >&2; return 1; }
  t1=$(now_ns)
  sync
  t2=$(now_ns)
  awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN { printf "%.4f %.4f\n", (b - a) / 1e9, (c - a) / 1e9 }'
}

# One run of tool $1 on tree $2 into $3; prints its wall times.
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
# MED[tool]: the median of the copy alone; SYNC[tool]: of the copy followed by sync.
declare -A MED SYNC
rounds() {
  local kind=$1 src=$2; shift 2
  local -A alone=() synced=()
  local dst=$WORK/dst-up
  if [[ $kind == update ]]; then
    rm -rf -- "$dst"
    mkdir "$dst"
    "$COPY" "$src" "$dst" TousAges
  fi
  for ((i = 0; i <= RUNS; i++)); do
    for tool in "$@"; do
      [[ $kind == fresh ]] && { dst=$WORK/dst-$tool; rm -rf -- "$dst"; }
      local t a s
      t=$(run "$tool" "$src" "$dst")
      read -r a s <<<"$t"
      if ((i > 0)); then
        alone[$tool]+="$a "
        synced[$tool]+="$s "
      fi
    done
  done
  rm -rf -- "$WORK"/dst-*
  for tool in "$@"; do
    MED[$tool]=$(printf '%s\n' ${alone[$tool]} | median)
    SYNC[$tool]=$(printf '%s\n' ${synced[$tool]} | median)
  done
}

echo "small files, full copy (median of $RUNS, seconds):"
rounds fresh "$SMALL" quernel cp rsync
echo "  quernel ${MED[quernel]}   cp -a ${MED[cp]}   rsync -a ${MED[rsync]}" \
  "  quernel/cp $(ratio "${MED[quernel]}" "${MED[cp]}")" \
  "  quernel/rsync $(ratio "${MED[quernel]}" "${MED[rsync]}")"

echo "large files, full copy (the same rounds: the copy alone, then the copy followed by sync):"
rounds fresh "$LARGE" quernel cp rsync
echo "  copy alone:  quernel ${MED[quernel]}   cp -a ${MED[cp]}   rsync -a ${MED[rsync]}" \
  "  quernel/cp $(ratio "${MED[quernel]}" "${MED[cp]}")"
echo "  with sync:   quernel ${SYNC[quernel]}   cp -a ${SYNC[cp]}   rsync -a ${SYNC[rsync]}" \
  "  quernel/cp $(ratio "${SYNC[quernel]}" "${SYNC[cp]}")"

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
