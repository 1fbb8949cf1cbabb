#!/usr/bin/env bash
# Times quernel-cli against its peers as whole processes, warm cache, the tools taking turns in
# every round (so that a change of load falls on all alike), and prints the medians and ratios:
#   listing      quernel-cli (a deletion task of age 0: lists through the filter, deletes nothing)
#                vs find -type f -iname
#   full copy    CopieDossier ... TousAges       vs cp -a && sync, and vs cp -a (three taking turns):
#                quernel-cli's copies are on the disk when it ends (one sync of the file system,
#                then the files' times); cp -a's are on the disk only with the sync after it
#   update no-op CopieDossier ... MiseAJour      vs rsync -a
#   deletion     SupprimeFichiers ... TousAges   vs find -type f -delete
#   to the trash SupprimeFichiers ... TousAges with run --trash vs the same run deleting: the
#                trash and the history are the bench's own ($WORK/donnees as XDG_DATA_HOME),
#                emptied before each round
#   start-up     quernel-cli --help              vs a C program that does nothing
# With SCALE=1, also the listing of 500,000 empty files in 1,000 folders (and of a quarter of it,
# for linearity): times, own processor time against kernel time, memory per listed file.
#   bench/bench_cli.sh [BUILD_DIR]    (default build-bench in the repository: see run.sh)
# Environment: RUNS (default 11), FILES and FOLDERS (default 50,000 in 2,000), WORK, KEEP=1,
# SCALE=1, TESTS (the tests to run, among "liste copie maj suppr corbeille demarrage"; default
# all). The
# report goes to /dev/null: the peers write no record, and the report's own write (one small
# file, synced) is not what is compared. The load average before and after is printed: the
# machine may be shared, and a sync also writes what other programs left in memory.
set -euo pipefail
. "$(dirname "$0")/common.sh"

BUILD=$(build_dir "${1:-}")
CLI=$BUILD/cli/quernel-cli
RUNS=${RUNS:-11}
need "$CLI" python3 cp rsync find gcc sync /usr/bin/time

make_work cli
SEL=$WORK/selection
SMALL=$WORK/copie
echo "generating trees in $WORK ..."
gen_tree selection "$SEL"
gen_tree copie "$SMALL"
printf 'int main(void) { return 0; }\n' >"$WORK/rien.c"
gcc -O2 -o "$WORK/rien" "$WORK/rien.c"
printf '#!/bin/sh\ncp -a "$1" "$2" && sync\n' >"$WORK/cp-sync.sh"
sync

tache() {  # tache NAME LINE: a task file
  printf '%s' "$2" >"$WORK/$1.txt"
  printf '%s' "$WORK/$1.txt"
}
LISTE=$(tache liste "SupprimeFichiers|$SEL|Inclure les sous-dossiers|*.txt|0")
COPIE=$(tache copie "CopieDossier|$SMALL|Inclure les sous-dossiers|*|TousAges|$WORK/dst|")
MAJ=$(tache maj "CopieDossier|$SMALL|Inclure les sous-dossiers|*|MiseAJour|$WORK/dst-maj|")
SUPPR=$(tache suppr "SupprimeFichiers|$WORK/jetable|Inclure les sous-dossiers||TousAges")

# One timed run of "$@" (output thrown away); appends "wall_ms user_ms sys_ms maxrss_kib".
mesure() {
  local t0 t1
  t0=$(now_ns)
  /usr/bin/time -f "%U %S %M" -o "$WORK/temps" "$@" >/dev/null 2>&1 ||
    { echo "failed: $*" >&2; exit 1; }
  t1=$(now_ns)
  read -r u s m <"$WORK/temps"
  awk -v a="$t0" -v b="$t1" -v u="$u" -v s="$s" -v m="$m" \
    'BEGIN { printf "%.3f %.1f %.1f %d\n", (b - a) / 1e6, u * 1000, s * 1000, m }'
}

# prepare TOOL: untimed work before a run of TOOL in test $TEST.
prepare() {
  case $TEST in
    # Synced before the clock starts: a run's sync pays for its own writes only.
    copie) rm -rf -- "$WORK/dst"; [[ $1 == quernel ]] && mkdir "$WORK/dst"; sync ;;
    suppr) rm -rf -- "$WORK/jetable"; cp -a -- "$SMALL" "$WORK/jetable"; sync ;;
    corbeille)
      rm -rf -- "$WORK/jetable" "$WORK/donnees"; cp -a -- "$SMALL" "$WORK/jetable"
      mkdir -p "$WORK/donnees"; sync ;;
    *) ;;
  esac
}
commande() {
  case $TEST:$1 in
    liste:quernel) echo "$CLI run --report /dev/null $LISTE" ;;
    liste:peer) echo "find $SEL -type f -iname *.txt" ;;
    copie:quernel) echo "$CLI run --report /dev/null $COPIE" ;;
    copie:peer) echo "sh $WORK/cp-sync.sh $SMALL $WORK/dst" ;;
    copie:plain) echo "cp -a $SMALL $WORK/dst" ;;
    maj:quernel) echo "$CLI run --report /dev/null $MAJ" ;;
    maj:peer) echo "rsync -a $SMALL/ $WORK/dst-maj/" ;;
    suppr:quernel) echo "$CLI run --report /dev/null $SUPPR" ;;
    suppr:peer) echo "find $WORK/jetable -type f -delete" ;;
    corbeille:quernel) echo "env XDG_DATA_HOME=$WORK/donnees $CLI run --trash --report /dev/null $SUPPR" ;;
    corbeille:peer) echo "env XDG_DATA_HOME=$WORK/donnees $CLI run --report /dev/null $SUPPR" ;;
    demarrage:quernel) echo "$CLI --help" ;;
    demarrage:peer) echo "$WORK/rien" ;;
  esac
}

# rounds TEST RUNS [TOOL...]: one warm-up round, then RUNS rounds, the order turning round by
# round. The tools: quernel and peer unless named.
rounds() {
  TEST=$1
  local n=$2
  shift 2
  local tools=("$@")
  ((${#tools[@]})) || tools=(quernel peer)
  local t k=${#tools[@]}
  for t in "${tools[@]}"; do : >"$WORK/$TEST.$t"; done
  if [[ $TEST == maj ]]; then rm -rf -- "$WORK/dst-maj"; cp -a -- "$SMALL" "$WORK/dst-maj"; fi
  for ((i = 0; i <= n; i++)); do
    order=()
    for ((j = 0; j < k; j++)); do order+=("${tools[(i + j) % k]}"); done
    for who in "${order[@]}"; do
      prepare "$who"
      # shellcheck disable=SC2046
      r=$(mesure $(commande "$who"))
      ((i > 0)) && echo "$r" >>"$WORK/$TEST.$who"
    done
  done
}
col() { awk -v c="$2" '{ print $c }' "$WORK/$1" | median; }
ligne() {  # ligne TEST LABEL PEER GOAL [PEER_TOOL]
  local q p
  q=$(col "$1.quernel" 1) p=$(col "$1.${5:-peer}" 1)
  printf '| %-13s | %9.1f ms | %-14s %9.1f ms | %5s | %s |\n' "$2" "$q" "$3" "$p" "$(ratio "$q" "$p")" "$4"
}

TESTS=${TESTS:-liste copie maj suppr corbeille demarrage}
veut() { [[ " $TESTS " == *" $1 "* ]]; }
CHARGE=$(cut -d' ' -f1-3 /proc/loadavg)
veut liste && rounds liste "$RUNS"
veut copie && rounds copie "$RUNS" quernel peer plain
veut maj && rounds maj "$RUNS"
veut suppr && rounds suppr "$RUNS"
veut corbeille && rounds corbeille "$RUNS"
veut demarrage && rounds demarrage $((RUNS * 20))

echo
echo "${FILES:-50000} files in ${FOLDERS:-2000} folders, medians of $RUNS alternating rounds (start-up: $((RUNS * 20)))"
echo "load average (1, 5, 15 min) before: $CHARGE; after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| what          | quernel-cli  | peer                         | ratio | goal   |"
echo "|---------------|--------------|------------------------------|-------|--------|"
veut liste && ligne liste "listing" "find -iname" "<= 0.6"
veut copie && ligne copie "full copy" "cp -a && sync" "<= 0.8"
veut copie && ligne copie "full copy" "cp -a" "-" plain
veut maj && ligne maj "update no-op" "rsync -a" "<= 0.6"
veut suppr && ligne suppr "deletion" "find -delete" "<= 0.8"
veut corbeille && ligne corbeille "to the trash" "run (deleting)" "<= 1.5"
veut demarrage && ligne demarrage "start-up" "C no-op" "<= 2"

if [[ ${SCALE:-0} == 1 ]]; then
  GRAND=$WORK/grand
  echo
  echo "generating 500,000 empty files in 1,000 folders ..."
  python3 - "$GRAND" <<'PY'
import os, sys
root = sys.argv[1]
for i in range(1000):
    a, b = divmod(i, 50)
    d = os.path.join(root, f"d{a:02d}", f"s{b:02d}") if b else os.path.join(root, f"d{a:02d}")
    os.makedirs(d, exist_ok=True)
    for f in range(500):
        name = f"fichier{f:03d}." + ("dat" if f % 5 == 0 else "txt")
        os.close(os.open(os.path.join(d, name), os.O_CREAT | os.O_WRONLY, 0o644))
PY
  sync
  LISTE=$(tache grand "SupprimeFichiers|$GRAND|Inclure les sous-dossiers|*.txt|0")
  SEL=$GRAND
  rounds liste 5
  listes=$(find "$GRAND" -type f -iname '*.txt' | wc -l)
  # A quarter of the tree: five top folders of twenty.
  mkdir -p "$WORK/quart"
  for d in d00 d01 d02 d03 d04; do mv "$GRAND/$d" "$WORK/quart/"; done
  LISTE=$(tache quart "SupprimeFichiers|$WORK/quart|Inclure les sous-dossiers|*.txt|0")
  SEL=$WORK/quart
  cp "$WORK/liste.quernel" "$WORK/grand.quernel"
  cp "$WORK/liste.peer" "$WORK/grand.peer"
  rounds liste 5
  LISTE=$(tache vide "SupprimeFichiers|$WORK/rien-du-tout|Inclure les sous-dossiers|*.txt|0")
  mkdir -p "$WORK/rien-du-tout"
  base=$(mesure "$CLI" run --report /dev/null "$LISTE" | awk '{ print $4 }')
  gq=$(col grand.quernel 1) gp=$(col grand.peer 1) gu=$(col grand.quernel 2)
  gs=$(col grand.quernel 3) gm=$(col grand.quernel 4) qq=$(col liste.quernel 1)
  echo
  echo "500,000 empty files in 1,000 folders ($listes listed), medians of 5 alternating rounds"
  printf '| listing                 | %.1f ms, find -iname %.1f ms | ratio %s | goal <= 0.8 |\n' "$gq" "$gp" "$(ratio "$gq" "$gp")"
  printf '| own CPU / kernel time   | %.1f ms / %.1f ms            | ratio %s | goal <= 0.5 |\n' "$gu" "$gs" "$(ratio "$gu" "$gs")"
  printf '| memory per listed file  | %.0f bytes (max RSS %.0f KiB, %.0f KiB with nothing listed) | goal <= 100 |\n' \
    "$(awk -v m="$gm" -v b="$base" -v n="$listes" 'BEGIN { print (m - b) * 1024 / n }')" "$gm" "$base"
  printf '| linearity               | a quarter of the tree %.1f ms, all of it %.1f ms | x%s for x4 files |\n' "$qq" "$gq" "$(ratio "$gq" "$qq")"
fi
