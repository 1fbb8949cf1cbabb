#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian 12: a copy of a pristine system made once with
# debootstrap (build-debian12-base) becomes build-debian12 for each check; the package is installed
# there with apt-get from Debian's mirror, quernel-cli runs a task file and a favourite as an
# ordinary user, then the window opens under Xvfb and runs a favourite clicked with xdotool; a
# picture of the window is left in build-package/fenetre-debian12.png. Needs root (debootstrap,
# chroot, mounts).
#   scripts/package-check.sh [PACKAGE.deb]     (scripts/package.sh builds one by default)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_packages debootstrap imagemagick >&2
paquet="$(realpath "${1:-$(scripts/package.sh)}")"
base="$PWD/build-debian12-base"
racine="$PWD/build-debian12"
miroir="http://deb.debian.org/debian"

# True when something is mounted at or under $1.
monte_dessous() {
  awk -v r="$1" '$2 == r || index($2, r "/") == 1 { trouve = 1 } END { exit !trouve }' \
    /proc/mounts
}

if [ ! -x "$base/usr/bin/apt-get" ]; then
  # A debootstrap that broke off may have left its mounts.
  if monte_dessous "$base"; then
    echo "something is still mounted under $base: not removed" >&2
    exit 1
  fi
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$miroir" >&2
fi
# Each check starts from the pristine system: what an earlier check installed cannot hide a
# dependency the package fails to declare. The old copy goes only when nothing is mounted in it.
if monte_dessous "$racine"; then
  echo "something is still mounted under $racine: not removed" >&2
  exit 1
fi
rm -rf "$racine"
cp -a "$base" "$racine"

# Lazily: the X server of the check may still be leaving when the script ends.
demonte() {
  if mountpoint -q "$racine/dev"; then umount -R -l "$racine/dev" || true; fi
  if mountpoint -q "$racine/proc"; then umount -l "$racine/proc" || true; fi
}
trap demonte EXIT
mount -t proc proc "$racine/proc"
mount --rbind /dev "$racine/dev"
cp /etc/resolv.conf "$racine/etc/resolv.conf"
mkdir -p "$racine/tmp/paquet"
cp "$paquet" "$racine/tmp/paquet/"

# The package alone on a system without the toolkit: its dependencies bring what it needs.
chroot "$racine" /bin/bash -c '
  set -e
  export DEBIAN_FRONTEND=noninteractive
  if dpkg -l "libqt6*" 2>/dev/null | grep -q "^ii"; then
    echo "the system is not fresh: the toolkit is already installed" >&2
    exit 1
  fi
  apt-get update -qq
  apt-get install -y -qq ./tmp/paquet/quernel_*.deb >/dev/null
  dpkg -s quernel | grep -E "^(Version|Depends|Recommends):"
  useradd -m claire'

echo "== quernel-cli as an ordinary user"
chroot "$racine" su claire -c '
  set -e
  cd ~
  mkdir -p source/sous && echo un >source/a.txt && echo deux >source/sous/b.txt
  printf "CopieDossier|$HOME/source|Inclure les sous-dossiers|*|TousAges|$HOME/copie|" >taches.txt
  quernel-cli run taches.txt
  test "$(cat copie/sous/b.txt)" = deux
  quernel-cli --help | grep "Ici : $HOME/.local/share/quernel/Tâches/favorites"
  # A favourite, from the folder the window lists them from.
  favorites=.local/share/quernel/Tâches/favorites
  mkdir -p "$favorites"
  printf "CreateDirUTF8|$HOME/par-la-ligne-de-commande" >"$favorites/cli.txt"
  quernel-cli run --favorite cli.txt
  test -d par-la-ligne-de-commande
  rm "$favorites/cli.txt"'

echo "== the window under Xvfb, a favourite run from it"
chroot "$racine" /bin/bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends xvfb xauth x11-utils x11-apps xdotool >/dev/null'
cat >"$racine/tmp/paquet/fenetre.sh" <<'FIN'
#!/bin/bash
set -euo pipefail
cd ~
favorites=.local/share/quernel/Tâches/favorites
mkdir -p "$favorites"
printf 'CreateDirUTF8|%s/fait' "$HOME" >"$favorites/1-cree.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  quernel &
  programme=$!
  fenetre=""
  for _ in $(seq 100); do
    # The toolkit also makes a 1 x 1 window of that name, never shown.
    fenetre=$(xwininfo -root -tree | awk "/\"Quernel\": \\(/ && !/ 1x1\\+/ {print \$1; exit}")
    [ -n "$fenetre" ] && break
    sleep 0.2
  done
  [ -n "$fenetre" ] || { echo "the window did not show" >&2; kill "$programme"; exit 1; }
  sleep 2
  # The first favourite of the list, then the button under it.
  xdotool mousemove --window "$fenetre" 43 84 click 1
  sleep 0.5
  xdotool mousemove --window "$fenetre" 155 455 click 1
  sleep 2
  xwd -silent -id "$fenetre" -out /tmp/paquet/fenetre.xwd
  kill "$programme"'
test -d fait
cat ".local/share/quernel/Dernière exécution.txt"
echo
# An installed program writes nothing beside itself.
test ! -e /usr/bin/Tâches
FIN
chmod +x "$racine/tmp/paquet/fenetre.sh"
chmod 1777 "$racine/tmp/paquet"
chroot "$racine" su claire -c /tmp/paquet/fenetre.sh
mkdir -p build-package
convert "xwd:$racine/tmp/paquet/fenetre.xwd" build-package/fenetre-debian12.png
echo "The package installs and runs on a fresh Debian 12 (the window: build-package/fenetre-debian12.png)."
