# Installs the Debian/Ubuntu packages that building and testing need, when they are missing.
# Sourced by run.sh and test.sh.
# qt6-translations-l10n: the toolkit's own texts (choosers, standard buttons) in French.
# libgtest-dev alone: GoogleTest's CMake package takes GMock's targets only when they are there,
# and no test uses GMock; the benchmarks time whole processes (bench/), with no library.
# python3-jsonschema: the check of the run records against docs/enregistrement.schema.json.
# strace: a test watches the system calls of a run (its copies reach the disk before their times).
quernel_packages="g++ cmake ninja-build pkg-config libgtest-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core qt6-translations-l10n
  python3-jsonschema strace"
# The Windows build and its tests (./test.sh windows): the MinGW-w64 cross compiler with the
# "posix" thread model (the "win32" one has no std::mutex), GoogleTest's sources, and wine; NSIS
# for the installer, and a virtual X server with xdotool to see the installed window open.
quernel_windows_packages="g++-mingw-w64-x86-64-posix googletest wine wine64 cmake ninja-build
  nsis xvfb xauth xdotool python3-jsonschema"
# The fuzz targets (./test.sh fuzz): clang, then the libFuzzer and sanitizer runtimes of that very
# clang (quernel_install_fuzz_deps), whatever its version.
quernel_fuzz_packages="clang cmake ninja-build"
# The lint (./test.sh lint): Debian's clang-tidy and clang-format (another version finds other
# things: the checks are chosen, and the tree formatted, with version 14). It configures the build
# of the window too, so it needs quernel_packages as well.
quernel_lint_packages="clang-tidy clang-format"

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
quernel_install_lint_deps() { quernel_install_packages $quernel_lint_packages; }

# The package of clang's own runtimes (libFuzzer, the sanitizers) for the clang on PATH: they are
# packaged by clang's major version, as libclang-rt-N-dev since the runtimes were split out (clang
# 14 in Debian 12), and before that inside libclang-common-N-dev, which clang-N itself depends on.
# Empty when there is no clang.
quernel_clang_runtime_package() {
  local major
  major="$(clang -dumpversion 2>/dev/null | cut -d. -f1)"
  [ -n "$major" ] || return 0
  if dpkg-query -W -f='${Status}' "libclang-rt-$major-dev" 2>/dev/null | grep -q "install ok installed" ||
    apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
    echo "libclang-rt-$major-dev"
  else
    echo "libclang-common-$major-dev"
  fi
}

quernel_install_fuzz_deps() {
  # shellcheck disable=SC2086
  quernel_install_packages $quernel_fuzz_packages || return 1
  local runtime
  runtime="$(quernel_clang_runtime_package)"
  if [ -z "$runtime" ]; then
    echo "clang est introuvable après son installation." >&2
    return 1
  fi
  quernel_install_packages "$runtime"
}
