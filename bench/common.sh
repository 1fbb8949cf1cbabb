# Shared pieces of the benchmark scripts; sourced, not run.
# Knobs read here: FOLDERS (default 2000) and FILES (default 50000) size the generated trees;
# WORK (default a fresh folder under /tmp) holds them; KEEP=1 keeps WORK afterwards.

QUERNEL_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build folder: the script's first argument, else $BUILD, else build-bench in the repository.
build_dir() { printf '%s' "${1:-${BUILD:-$QUERNEL_REPO/build-bench}}"; }

# Fails unless every named program (or path) is there.
need() {
  local p
  for p in "$@"; do
    if [[ $p == */* ]]; then
      [[ -x $p ]] || { echo "missing $p: run bench/run.sh, or build it first" >&2; exit 1; }
    else
      command -v "$p" >/dev/null || { echo "$p is needed" >&2; exit 1; }
    fi
  done
}

# Sets WORK to a fresh folder named after $1 (unless WORK is given) and removes it on exit
# unless KEEP=1.
make_work() {
  WORK=${WORK:-$(mktemp -d "/tmp/quernel-bench-$1.XXXXXX")}
  mkdir -p -- "$WORK"
  trap '[[ ${KEEP:-0} == 1 ]] || rm -rf -- "$WORK"' EXIT
}

# gen_tree KIND ROOT: FOLDERS folders (groups of one folder and its 49 subfolders) holding FILES
# files in all, spread evenly. KIND "selection": 8-byte files, about 60% of them .txt in mixed
# case, one hidden file per folder. KIND "copie": .txt files of 200 B to 8 KiB.
gen_tree() {
  python3 - "$1" "$2" "${FOLDERS:-2000}" "${FILES:-50000}" <<'PY'
import os, sys
kind, root, folders, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
exts = [".txt", ".dat", ".TXT", ".log", ".Txt"]
n = 0
for i in range(folders):
    a, b = divmod(i, 50)
    d = os.path.join(root, f"d{a:02d}", f"s{b:02d}") if b else os.path.join(root, f"d{a:02d}")
    os.makedirs(d, exist_ok=True)
    for f in range(files // folders + (i < files % folders)):
        if kind == "selection":
            name = ("." if f == 7 else "") + f"fichier{f:02d}{exts[(n // 3) % 5]}"
            data = b"%07d\n" % n
        else:
            name = f"fichier{f:02d}.txt"
            data = (b"%07d " % n) * ((200 + (n * 7919) % 8000) // 8 + 1)
        with open(os.path.join(d, name), "wb") as fh:
            fh.write(data)
        n += 1
print(f"{n} files in {folders} folders")
PY
}

now_ns() { date +%s%N; }

# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f", m }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
