# Installs the Debian/Ubuntu packages that building and testing need, when they are missing.
# Sourced by run.sh and test.sh.
# qt6-translations-l10n: the toolkit's own texts (choosers, standard buttons) in French.
# strace: a test watches the system calls of a run (its copies reach the disk before their times).
quernel_packages="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core qt6-translations-l10n strace"
# The Windows build and its tests (./test.sh windows): the MinGW-w64 cross compiler with the
# "posix" thread model (the "win32" one has no std::mutex), GoogleTest's sources, and wine; NSIS
# for the installer, and a virtual X server with xdotool to see the installed window open.
quernel_windows_packages="g++-mingw-w64-x86-64-posix googletest wine wine64 cmake ninja-build
  nsis xvfb xauth xdotool"
# The fuzz targets (./test.sh fuzz): clang with its libFuzzer and sanitizer runtimes.
quernel_fuzz_packages="clang libclang-rt-14-dev cmake ninja-build"

# Installs those of the given packages that are missing.
quernel_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Paquets manquants : ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "Lancez en root : apt-get update && apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# shellcheck disable=SC2086  # the lists are split into package names on purpose
quernel_install_deps() { quernel_install_packages $quernel_packages; }
# shellcheck disable=SC2086
quernel_install_windows_deps() { quernel_install_packages $quernel_windows_packages; }
# shellcheck disable=SC2086
quernel_install_fuzz_deps() { quernel_install_packages $quernel_fuzz_packages; }
