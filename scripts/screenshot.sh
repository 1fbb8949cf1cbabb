#!/usr/bin/env bash
# Takes the picture of the window that README.md shows (docs/quernel.png): builds the program,
# starts it under a virtual X server as a portable copy holding a few favourite tasks, and saves
# its window. Run it again whenever the window changes.
#   scripts/screenshot.sh [PICTURE]      (docs/quernel.png by default)
set -euo pipefail
cd "$(dirname "$0")/.."
image="$(realpath -m "${1:-docs/quernel.png}")"
. scripts/deps.sh
quernel_install_deps >&2
# The virtual X server, the tool that finds the window and the one that saves it.
quernel_install_packages xvfb xauth x11-utils imagemagick >&2

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quernel >&2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A portable copy: its task folders beside it, with favourites to list. Its report and choosers'
# start folder stay in the temporary folder.
mkdir -p "$work/quernel/Tâches/favorites" "$work/maison"
cp "$build/app/quernel" "$work/quernel/"
printf 'CopieDossier|/home/claire/Documents|Inclure les sous-dossiers|*|MiseAJour|/media/sauvegarde|Créer dossier date-heure' \
  >"$work/quernel/Tâches/favorites/1-sauvegarde.txt"
printf 'SupprimeFichiers|/home/claire/Téléchargements||*.tmp;*.part|-43200' \
  >"$work/quernel/Tâches/favorites/2-nettoyage.txt"
printf 'Exec|/usr/bin/rsync|-a /home/claire/Photos /media/sauvegarde' \
  >"$work/quernel/Tâches/favorites/3-photos.txt"
mkdir -p "$(dirname "$image")"

export HOME="$work/maison" XDG_DATA_HOME="$work/donnees" LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  set -euo pipefail
  "$1/quernel/quernel" &
  programme=$!
  fenetre=""
  for _ in $(seq 200); do
    # The toolkit also makes a 1 x 1 window of that name, never shown.
    fenetre="$(xwininfo -root -tree 2>/dev/null |
      awk "/\"Quernel\": \\(/ && !/ 1x1\\+/ { print \$1; exit }")"
    [ -n "$fenetre" ] && break
    sleep 0.1
  done
  [ -n "$fenetre" ] || { echo "the window did not show" >&2; kill "$programme"; exit 1; }
  # Time to paint.
  sleep 2
  import -window "$fenetre" "$2"
  kill "$programme"
  wait "$programme" || true
' bash "$work" "$image"
echo "$image"
