#!/usr/bin/env bash
# Installs what is missing, builds Quernel and starts it with the given arguments
# (none: the window; `run FILE...`: the command line). Relative task file paths are taken from the
# folder you start it in.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/deps.sh"
quernel_install_deps >&2

build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
exec "$build/app/quernel" "$@"
