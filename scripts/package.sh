#!/usr/bin/env bash
# Builds the Debian package of Quernel with CPack in build-package and prints its path
# (build-package/quernel_<version>_<architecture>.deb). It holds quernel (the window),
# quernel-cli, the desktop file and the icons under /usr, and declares the packages of the
# libraries they link; it installs with `apt-get install ./quernel_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_deps >&2
# dpkg-shlibdeps finds the packages of the linked libraries; file tells CPack which files are
# programs.
quernel_install_packages dpkg-dev file >&2

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DQUERNEL_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/quernel_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
paquet=("$PWD/$build"/quernel_*.deb)
[ -f "${paquet[0]}" ] || { echo "no package in $build" >&2; exit 1; }
echo "${paquet[0]}"
