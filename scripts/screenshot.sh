#!/usr/bin/env bash
# Takes the pictures of the window that README.md shows: builds the program, starts it under a
# virtual X server as a portable copy holding a few favourite tasks, loads a task file through the
# page "Fichier" as a user would (xdotool clicks and types), saves the page "Liste des tâches"
# (docs/quernel-liste.png), then clicks "Vérifier" and saves the page "Fichier" showing the
# favourites and the check's answer (docs/quernel.png). Run it again whenever the window changes;
# the clicks go to the places of the controls at the window's usual size.
#   scripts/screenshot.sh [FOLDER]      (docs by default)
set -euo pipefail
cd "$(dirname "$0")/.."
images="$(realpath -m "${1:-docs}")"
. scripts/deps.sh
quernel_install_deps >&2
# The virtual X server, the tool that finds the window, the one that clicks and types in it and
# the one that saves it.
quernel_install_packages xvfb xauth x11-utils xdotool imagemagick >&2

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quernel >&2

work="$(mktemp -d /tmp/quernel.XXXXXX)"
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
# The task file loaded into the list: the favourites' lines, and a line the check finds wrong.
for favori in "$work/quernel/Tâches/favorites/"*.txt; do
  cat "$favori"
  echo
done >"$work/maison/sauvegardes.txt"
printf 'copiedossier|/home/claire/Musique||*|TousAges|/media/sauvegarde/Musique|\n' >>"$work/maison/sauvegardes.txt"
mkdir -p "$images"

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
  clic() { xdotool mousemove --window "$fenetre" "$1" "$2" click 1; sleep 0.5; }
  # Page "Fichier": the field "Nom du fichier" of "Fichier ouvrir", then its button.
  clic 885 88
  xdotool type --delay 5 "$1/maison/sauvegardes.txt"
  clic 706 116
  # Page "Liste des tâches", with the lines loaded and the button "Vérifier".
  clic 119 28
  sleep 1
  import -window "$fenetre" "$2/quernel-liste.png"
  # "Vérifier" answers on page "Fichier".
  clic 66 545
  sleep 1
  import -window "$fenetre" "$2/quernel.png"
  kill "$programme"
  wait "$programme" || true
' bash "$work" "$images"
echo "$images/quernel.png"
echo "$images/quernel-liste.png"
