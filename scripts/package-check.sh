#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian 12: makes one with debootstrap in build-debian12
# (once), installs the package there with apt-get from Debian's mirror, runs quernel-cli on a task
# file as an ordinary user, then opens the window under Xvfb and runs a favourite from it with
# xdotool. Needs root (debootstrap, chroot, mounts).
#   scripts/package-check.sh [PACKAGE.deb]     (scripts/package.sh builds one by default)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quernel_install_packages debootstrap >&2
paquet="${1:-$(scripts/package.sh)}"
racine="$PWD/build-debian12"
miroir="http://deb.debian.org/debian"

if [ ! -x "$racine/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$racine" "$miroir" >&2
fi
mount -t proc proc "$racine/proc"
mount --rbind /dev "$racine/dev"
# Lazily: the X server of the check may still be leaving when the script ends.
trap 'umount -R -l "$racine/dev" || true; umount -l "$racine/proc" || true' EXIT
cp /etc/resolv.conf "$racine/etc/resolv.conf"
mkdir -p "$racine/tmp/paquet"
rm -f "$racine"/tmp/paquet/*.deb
cp "$paquet" "$racine/tmp/paquet/"

# The package alone first, so that nothing else installed hides a missing dependency.
chroot "$racine" /bin/bash -c '
  set -e
  export DEBIAN_FRONTEND=noninteractive
  dpkg -r quernel >/dev/null 2>&1 || true
  apt-get update -qq
  apt-get install -y -qq ./tmp/paquet/quernel_*.deb >/dev/null
  dpkg -s quernel | grep -E "^(Version|Depends|Recommends):"
  id claire >/dev/null 2>&1 || useradd -m claire'

echo "== quernel-cli as an ordinary user"
chroot "$racine" su claire -c '
  set -e
  cd ~ && rm -rf source copie .local/share/quernel
  mkdir -p source/sous && echo un >source/a.txt && echo deux >source/sous/b.txt
  printf "CopieDossier|$HOME/source|Inclure les sous-dossiers|*|TousAges|$HOME/copie|" >taches.txt
  quernel-cli run taches.txt
  test "$(cat copie/sous/b.txt)" = deux
  quernel-cli --help | grep "Ici : $HOME/.local/share/quernel/Tâches/favorites"'

echo "== the window under Xvfb, a favourite run from it"
chroot "$racine" /bin/bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends xvfb xauth x11-utils xdotool >/dev/null'
cat >"$racine/tmp/paquet/fenetre.sh" <<'FIN'
#!/bin/bash
set -euo pipefail
cd ~ && rm -rf fait .local/share/quernel
mkdir -p .local/share/quernel/Tâches/favorites
printf 'CreateDirUTF8|%s/fait' "$HOME" >.local/share/quernel/Tâches/favorites/1-cree.txt
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  quernel &
  programme=$!
  fenetre=""
  for _ in $(seq 100); do
    # The toolkit also makes a 1 x 1 window of that name, never shown.
    fenetre=$(xwininfo -root -tree | awk "/\"Quernel\": \\(/ && !/ 1x1\\+/ {print \$1; exit}")
    [ -n "$fenetre" ] && break
    sleep 0.2
  done
  sleep 2
  # The first favourite of the list, then the button under it.
  xdotool mousemove --window "$fenetre" 43 84 click 1
  sleep 0.5
  xdotool mousemove --window "$fenetre" 155 455 click 1
  sleep 2
  kill "$programme"'
test -d fait
cat ".local/share/quernel/Dernière exécution.txt"
echo
# An installed program writes nothing beside itself.
test ! -e /usr/bin/Tâches
FIN
chmod +x "$racine/tmp/paquet/fenetre.sh"
chroot "$racine" su claire -c /tmp/paquet/fenetre.sh
echo "The package installs and runs on a fresh Debian 12."
