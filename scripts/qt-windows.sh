#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows from Debian's own source package (qt6-base, the same version as
# the host tools of qt6-base-dev), with Debian's MinGW-w64 "posix" compilers, and installs it into
# a cache folder outside the clone. Prints that folder on its last line.
#
# Only what Quernel needs: QtCore, QtGui, QtWidgets and QtTest, the `windows` and `offscreen`
# platform plugins, the bundled third-party libraries, as shared DLLs (users may replace Qt, as
# its LGPL licence expects). The cache is keyed by the Qt version and by this script's configure
# options: it is rebuilt when missing, unfinished or made with other options.
#
# QUERNEL_QT_CACHE=DIR moves the cache (default: ${XDG_CACHE_HOME:-~/.cache}/quernel).
# A cold build takes about 3,700 processor-seconds, some 35 minutes on 2 idle cores (see README).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/deps.sh"
quernel_install_windows_deps >&2
quernel_install_packages dpkg-dev qt6-base-dev qt6-translations-l10n fonts-dejavu-core >&2

qt_version=6.4.2
mingw=x86_64-w64-mingw32
cache_root="${QUERNEL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quernel}"

# Everything that changes the result is in this list, so that its digest names the build.
configure_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  # The host tools (moc, rcc, uic) are Debian's own, of the same version.
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_widgets=ON -DFEATURE_testlib=ON
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF
  # -DFEATURE_opengl=OFF would leave "dynamic OpenGL" on, which the windows plugin cannot link.
  -DINPUT_opengl=no
  # Without Direct2D, DirectWrite 3 leaves QWindowsDirectWriteFontDatabase undefined in the
  # windows plugin; the default font database needs neither.
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  # Debian's repacked source has no wintab, and MinGW no wintab.h.
  -DFEATURE_tabletevent=OFF
  # The bundled libraries: nothing of the build machine's own is linked into a Windows DLL.
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)
key="$(printf '%s\n' "$qt_version" "${configure_options[@]}" | sha256sum | cut -c1-12)"
prefix="$cache_root/qt-$qt_version-mingw64-$key"
stamp="$prefix/.quernel-complete"

# What every program built on it needs at run time beside Qt, data the same on every system and
# outside the cache key (checked on every call, so that a cache made before one was added gets it):
# fonts for the offscreen platform of the tests (it finds none under wine otherwise; the window
# asks for a fixed-pitch one) and Qt's own French texts.
donnees() {
  mkdir -p "$prefix/lib/fonts" "$prefix/translations"
  local f
  for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf; do
    cmp -s "$f" "$prefix/lib/fonts/${f##*/}" || cp "$f" "$prefix/lib/fonts/"
  done
  f=/usr/share/qt6/translations/qtbase_fr.qm
  cmp -s "$f" "$prefix/translations/qtbase_fr.qm" || cp "$f" "$prefix/translations/"
}

if [ -f "$stamp" ]; then
  donnees
  echo "$prefix"
  exit 0
fi

# One build at a time (CI and a developer on the same machine share the cache): a second caller
# waits for the first, then finds its result.
mkdir -p "$cache_root"
exec 9>"$cache_root/.qt-$qt_version.lock"
flock 9
if [ -f "$stamp" ]; then
  donnees
  echo "$prefix"
  exit 0
fi

# The source of the very version whose host tools (moc, rcc, uic) are installed: their output
# must match the library it is compiled against.
debian_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
case "$debian_version" in
  "$qt_version"+*) ;;
  *)
    echo "qt6-base-dev $debian_version n'est pas Qt $qt_version : changez qt_version dans $0." >&2
    exit 1
    ;;
esac

# Debian's archive serves the source once a deb-src line for the same suite exists.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  list=/etc/apt/sources.list.d/quernel-sources.list
  # The same signing key as the binary lines of that archive, or apt refuses both.
  signed=""
  if grep -qs '^Signed-By: */usr/share/keyrings/debian-archive-keyring.gpg' \
    /etc/apt/sources.list.d/*.sources; then
    signed="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
  fi
  line="deb-src ${signed}http://deb.debian.org/debian $suite main"
  if [ "$(id -u)" -eq 0 ]; then
    echo "$line" >"$list"
    apt-get update -qq >&2
  elif command -v sudo >/dev/null 2>&1; then
    echo "$line" | sudo tee "$list" >/dev/null
    sudo apt-get update -qq >&2
  else
    echo "Ajoutez « $line » aux sources d'apt, puis relancez." >&2
    exit 1
  fi
fi

work="$cache_root/work-qt-$qt_version"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
(
  cd "$work"
  apt-get source --download-only "qt6-base=$debian_version" >&2
  dpkg-source --no-check -x "qt6-base_${debian_version#*:}.dsc" src >&2
)

# Inside the prefix: the installed Qt records the toolchain's absolute path.
toolchain="$prefix/mingw-w64-toolchain.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $mingw-gcc-posix)
set(CMAKE_CXX_COMPILER $mingw-g++-posix)
set(CMAKE_RC_COMPILER $mingw-windres)
set(CMAKE_AR /usr/bin/$mingw-ar)
set(CMAKE_RANLIB /usr/bin/$mingw-ranlib)
set(CMAKE_FIND_ROOT_PATH /usr/$mingw $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Qt's objects would crowd the project's own out of a compiler cache named in the environment;
# this build runs once per cache key.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
start=$(date +%s)
cmake -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${configure_options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -40 "$work/install.log" >&2; exit 1; }

donnees

# What the build cost, kept with its result (README states it): wall time, then the processor
# time of the compilers (user, system).
elapsed=$(( $(date +%s) - start ))
cpu="$(times | tail -1)"
echo "Qt $qt_version pour Windows construit en $elapsed s (processeur : $cpu) sur $(nproc) cœurs" >&2
rm -rf "$work"
printf '%s\nqt6-base %s\nwall %s s\ncpu %s\ncores %s\n' "$(date -u +%FT%TZ)" "$debian_version" \
  "$elapsed" "$cpu" "$(nproc)" >"$stamp"
echo "$prefix"
