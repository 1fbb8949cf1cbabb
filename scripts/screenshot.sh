#!/usr/bin/env bash
# Takes the pictures of the window that README.md shows: builds the program, starts it under a
# virtual X server as a portable copy holding a few favourite tasks, loads a task file through the
# page "Fichier" as a user would (xdotool clicks and types), saves the page "Liste des tâches"
# (docs/quernel-liste.png), then clicks "Vérifier" and saves the page "Fichier" showing the
# favourites and the check's answer (docs/quernel.png). Run it again whenever the window changes;
# the clicks go to the places of the controls at the window's usual size.
# `windows` does the same with quernel.exe under wine (the cross build of ./test.sh windows, as
# installed, with Qt's `windows` platform and style), Windows paths in the task files, and saves
# docs/quernel-windows.png and docs/quernel-windows-liste.png.
#   scripts/screenshot.sh [windows] [FOLDER]      (docs by default)
set -euo pipefail
cd "$(dirname "$0")/.."
windows=""
if [ "${1:-}" = windows ]; then
  windows=1
  shift
fi
images="$(realpath -m "${1:-docs}")"
. scripts/deps.sh
quernel_install_deps >&2
# The virtual X server, the tool that finds the window, the one that clicks and types in it and
# the one that saves it.
quernel_install_packages xvfb xauth x11-utils xdotool imagemagick >&2

work="$(mktemp -d /tmp/quernel.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ -n "$windows" ]; then
  quernel_install_windows_deps >&2
  qt="$(scripts/qt-windows.sh)"
  build=build-windows
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_PREFIX_PATH="$qt" -DQUERNEL_WINDOW=ON -DCMAKE_BUILD_TYPE= >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quernel >&2
  # A wine prefix of its own, kept between runs; the portable copy on its drive C:.
  export WINEPREFIX="$PWD/$build/wine-apercu" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    (unset DISPLAY; wineboot -i >/dev/null 2>&1 || true; wineserver -w)
  fi
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$work" "$WINEPREFIX/drive_c/quernel" "$WINEPREFIX/drive_c/maison"' EXIT
  racine="$WINEPREFIX/drive_c"
  rm -rf "$racine/quernel" "$racine/maison"
  cmake --install "$build" --prefix "$racine/quernel" >/dev/null
  # Windows paths in the task files, C:\maison for the file the page loads.
  d='C:\Users\claire'
  sauvegarde="CopieDossier|$d\Documents|Inclure les sous-dossiers|*|MiseAJour|E:\Sauvegarde|Créer dossier date-heure"
  nettoyage="SupprimeFichiers|$d\Téléchargements||*.tmp;*.part|-43200"
  photos='Exec|C:\Windows\System32\robocopy.exe|"C:\Users\claire\Photos" "E:\Sauvegarde\Photos" /MIR'
  musique="copiedossier|$d\Musique||*|TousAges|E:\Sauvegarde\Musique|"
  programme=(wine "C:\quernel\quernel.exe")
  fichier='C:\maison\sauvegardes.txt'
  suffixe=-windows
  # Where the controls are with the Windows style and fonts: the field "Nom du fichier" and the
  # button of "Fichier ouvrir", the tab "Liste des tâches", the button "Vérifier".
  places="885 76 697 104 110 25 64 558"
else
  build=build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quernel >&2
  racine="$work"
  mkdir -p "$racine/quernel"
  cp "$build/app/quernel" "$racine/quernel/"
  sauvegarde='CopieDossier|/home/claire/Documents|Inclure les sous-dossiers|*|MiseAJour|/media/sauvegarde|Créer dossier date-heure'
  nettoyage='SupprimeFichiers|/home/claire/Téléchargements||*.tmp;*.part|-43200'
  photos='Exec|/usr/bin/rsync|-a /home/claire/Photos /media/sauvegarde'
  musique='copiedossier|/home/claire/Musique||*|TousAges|/media/sauvegarde/Musique|'
  programme=("$racine/quernel/quernel")
  fichier="$racine/maison/sauvegardes.txt"
  suffixe=""
  places="885 88 706 116 119 28 66 545"
fi

# A portable copy: its task folders beside it, with favourites to list. Its report and choosers'
# start folder stay in the temporary folder.
mkdir -p "$racine/quernel/Tâches/favorites" "$racine/maison"
printf '%s' "$sauvegarde" >"$racine/quernel/Tâches/favorites/1-sauvegarde.txt"
printf '%s' "$nettoyage" >"$racine/quernel/Tâches/favorites/2-nettoyage.txt"
printf '%s' "$photos" >"$racine/quernel/Tâches/favorites/3-photos.txt"
# The task file loaded into the list: the favourites' lines, and a line the check finds wrong.
for favori in "$racine/quernel/Tâches/favorites/"*.txt; do
  cat "$favori"
  echo
done >"$racine/maison/sauvegardes.txt"
printf '%s\n' "$musique" >>"$racine/maison/sauvegardes.txt"
mkdir -p "$images"

export HOME="$work/maison" XDG_DATA_HOME="$work/donnees" LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  set -euo pipefail
  fichier="$1"
  images="$2"
  suffixe="$3"
  read -r champ_x champ_y ouvrir_x ouvrir_y onglet_x onglet_y verifier_x verifier_y <<<"$4"
  shift 4
  "$@" &
  programme=$!
  fenetre=""
  for _ in $(seq 300); do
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
  clic "$champ_x" "$champ_y"
  xdotool type --delay 5 "$fichier"
  clic "$ouvrir_x" "$ouvrir_y"
  # Page "Liste des tâches", with the lines loaded and the button "Vérifier".
  clic "$onglet_x" "$onglet_y"
  sleep 1
  import -window "$fenetre" "$images/quernel$suffixe-liste.png"
  # "Vérifier" answers on page "Fichier".
  clic "$verifier_x" "$verifier_y"
  sleep 1
  import -window "$fenetre" "$images/quernel$suffixe.png"
  kill "$programme"
  wait "$programme" || true
' bash "$fichier" "$images" "$suffixe" "$places" "${programme[@]}"
echo "$images/quernel$suffixe.png"
echo "$images/quernel$suffixe-liste.png"
