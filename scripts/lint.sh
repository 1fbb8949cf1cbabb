#!/usr/bin/env bash
# The lint, run by `./test.sh lint` and by CI. First clang-tidy, with the checks of .clang-tidy,
# over the sources of the core, the command line and the window, every finding an error; then
# clang-format over every C++ file in git, each of which must already be as clang-format writes it
# (.clang-format). Both run whatever the first finds; exit status 1 when either found something.
#
# clang-tidy reads the compile commands of a Linux build, build-lint, configured without
# sanitizers and never built (nothing the analysis needs is generated). The Windows sources
# (platform/windows/, and what the other sources hold under _WIN32) are not in those commands and
# are not analysed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_deps
quernel_install_lint_deps

build=build-lint
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUERNEL_SANITIZE=OFF -DQUERNEL_FUZZ=OFF \
  -DBUILD_TESTING=OFF -DQUERNEL_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# The layers analysed, as folders of the tree. The build's own generated sources (Qt's meta-object
# code and resources, under build-lint) are not ours to fix.
layers=(platform textio tasks fileops runner cli app)
mapfile -t sources < <(python3 - "$PWD" "$build/compile_commands.json" "${layers[@]}" <<'EOF'
import json, os, sys
root, database, layers = sys.argv[1], sys.argv[2], set(sys.argv[3:])
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.split(os.sep)[0] in layers:
        print(path)
EOF
)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no source of ${layers[*]} in $build/compile_commands.json" >&2
  exit 1
fi

# Findings in our headers too: they are reached through the layers' include folders, links
# under build-lint/layers (cmake/Layers.cmake), or beside the source that includes them.
root_re="$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"
header_filter="^$root_re/(${build}/layers/|($(
  IFS='|'
  echo "${layers[*]}"
))/)"

echo "clang-tidy $(clang-tidy --version | sed -n 's/.*version \([0-9.]*\).*/\1/p'): ${#sources[@]} sources, $(nproc) at a time"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
export QUERNEL_LINT_BUILD="$build" QUERNEL_LINT_FILTER="$header_filter" QUERNEL_LINT_LOGS="$logs"
# One clang-tidy per source, its output kept until it ends and printed whole, one at a time.
# -Wno-unknown-warning-option: the compile commands are the C++ compiler's (g++), whose warning
# options clang does not all know.
tidy_status=0
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c '
  log="$(mktemp -p "$QUERNEL_LINT_LOGS")"
  if ! clang-tidy -p "$QUERNEL_LINT_BUILD" --quiet --header-filter="$QUERNEL_LINT_FILTER" \
      --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1; then
    flock "$QUERNEL_LINT_LOGS" cat "$log"
    exit 1
  fi' _ || tidy_status=1

echo "clang-format $(clang-format --version | sed -n 's/.*version \([0-9.]*\).*/\1/p'): every C++ file in git"
format_status=0
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: the files to check are those git holds" >&2
  format_status=1
elif ! git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' |
  xargs -0 clang-format --dry-run -Werror; then
  format_status=1
fi

if [ "$tidy_status" -ne 0 ] || [ "$format_status" -ne 0 ]; then
  [ "$tidy_status" -eq 0 ] || echo "clang-tidy found faults (above)." >&2
  [ "$format_status" -eq 0 ] || echo "clang-format would change the files above: run clang-format -i on them." >&2
  exit 1
fi
echo "The lint found nothing."
