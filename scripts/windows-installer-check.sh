#!/usr/bin/env bash
# Checks the Windows installer under wine, in a wine prefix of its own made afresh
# (build-windows/wine-installation), as a user would meet it:
#  - `/S` installs silently for the user alone: every file of the installer's folder is in
#    %LOCALAPPDATA%\Programs\Quernel and nothing else, the Start-menu shortcut "Quernel", the entry
#    of the user's installed programs (HKCU) and quernel-cli.exe's folder added to the user's PATH,
#    the entries already there kept as they were;
#  - the installed quernel-cli.exe, found through that PATH, runs a task file;
#  - the shortcut opens the installed quernel.exe, whose window titled "Quernel" shows under Xvfb,
#    its favourites in the local application data, not in the program's folder;
#  - the uninstaller that the entry names, run silently, removes every file, the folder, the
#    shortcut, the entry and the PATH entry, and leaves the user's favourites;
#  - a PATH too long for the installer to read whole is left as it was, and `/NOPATH` leaves it.
#   scripts/windows-installer-check.sh INSTALLER FOLDER
# FOLDER is what the installer holds (BUILD/Quernel, which scripts/windows-installer.sh fills).
set -euo pipefail
cd "$(dirname "$0")/.."
installeur="$(realpath "$1")"
contenu="$(realpath "$2")"
. scripts/deps.sh
quernel_install_packages xvfb xauth xdotool >&2

export WINEPREFIX="$PWD/build-windows/wine-installation"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
unset DISPLAY WAYLAND_DISPLAY
# Any server of an earlier check goes with its prefix.
if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
trap 'wineserver -k 2>/dev/null || true' EXIT

echec=0
ko() {
  echo "FAILED: $*" >&2
  echec=1
}

# A Windows variable of the prefix, and a Windows path as a path here.
variable() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
ici() { winepath -u "$1" 2>/dev/null; }
locale_w="$(variable LOCALAPPDATA)"
appdata_w="$(variable APPDATA)"
dossier_w="$locale_w\\Programs\\Quernel"
dossier="$(ici "$dossier_w")"
raccourci_w="$appdata_w\\Microsoft\\Windows\\Start Menu\\Programs\\Quernel.lnk"
raccourci="$(ici "$raccourci_w")"
favorites="$(ici "$locale_w")/quernel/Tâches/favorites"
cle='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quernel'

# A registry key as text (reg.exe writes its console in another code page: exported instead).
cle_texte() {
  local f="$WINEPREFIX/drive_c/cle.reg"
  rm -f "$f"
  wine reg export "$1" 'C:\cle.reg' /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$f" | tr -d '\r'
}
# A value of a key as .reg writes it ("..." for a string, hex(2):... for an expandable one).
valeur() { cle_texte "$1" | sed -n "s/^\"$2\"=//p"; }
# The user's PATH as the installer leaves it, whatever its type.
path_utilisateur() {
  wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
path_type() {
  wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *\(REG_[A-Z_]*\) .*/\1/p'
}
definit_path() {
  wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
}
# Runs the uninstaller as Windows does, by the command line of the entry, and waits for the copy
# of itself that it leaves running to finish.
desinstalle() {
  local commande
  commande="$(valeur "$cle" QuietUninstallString)"
  [ -n "$commande" ] || { ko "no QuietUninstallString in $cle"; return; }
  # "\"C:\\...\\Désinstaller Quernel.exe\" /S" as .reg writes it.
  local exe
  exe="$(printf '%s' "$commande" | sed 's/^"\\"//; s/\\" \/S"$//; s/\\\\/\\/g')"
  wine "$exe" /S
  wineserver -w
}

echo "Silent installation into $dossier_w" >&2
# Windows asks for no administrator: the installer's manifest says so.
grep -aq 'level="asInvoker"' "$installeur" || ko "the installer's manifest does not run as invoker"

path_avant='C:\outils;%USERPROFILE%\bin'
definit_path "$path_avant"
wine "$installeur" /S || ko "the installer failed: $?"
wineserver -w

# Exactly the installer's folder, plus the uninstaller.
attendu="$( (cd "$contenu" && find . -type f | sed 's|^\./||'; echo "Désinstaller Quernel.exe") | LC_ALL=C sort)"
installe="$( (cd "$dossier" 2>/dev/null && find . -type f | sed 's|^\./||') | LC_ALL=C sort)"
if [ "$installe" != "$attendu" ]; then
  ko "installed files differ:"
  diff <(echo "$attendu") <(echo "$installe") >&2 || true
fi
while IFS= read -r f; do
  cmp -s "$contenu/$f" "$dossier/$f" || ko "$f differs from the installer's copy"
done < <(cd "$contenu" && find . -type f | sed 's|^\./||')
for f in quernel.exe quernel-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
  libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
  translations/qtbase_fr.qm; do
  [ -f "$dossier/$f" ] || ko "$f missing"
done
[ -f "$raccourci" ] || ko "no Start-menu shortcut $raccourci"
entree="$(cle_texte "$cle" || true)"
for v in '"DisplayName"="Quernel"' "\"InstallLocation\"=\"${dossier_w//\\/\\\\}\"" \
  '"UninstallString"=' '"QuietUninstallString"=' '"DisplayVersion"=' '"DisplayIcon"='; do
  grep -qF "$v" <<<"$entree" || ko "the entry of the installed programs lacks $v"
done
[ "$(path_utilisateur)" = "$path_avant;$dossier_w" ] ||
  ko "PATH after the installation: $(path_utilisateur)"
[ "$(path_type)" = REG_EXPAND_SZ ] || ko "PATH type after the installation: $(path_type)"

echo "The installed quernel-cli.exe, through the PATH" >&2
mkdir -p "$WINEPREFIX/drive_c/essai/source été"
printf 'a' >"$WINEPREFIX/drive_c/essai/source été/a.txt"
printf 'CreateDirUTF8|C:\\essai\\créé\r\nCopieDossier|C:\\essai\\source été||*.txt|TousAges|C:\\essai\\copie|' \
  >"$WINEPREFIX/drive_c/essai/tâches.txt"
# A new process started here reads the user's environment from the registry, as a new console
# on Windows would.
sortie="$(cd "$WINEPREFIX/drive_c/essai" &&
  wine cmd /c 'quernel-cli.exe run --report rapport.txt tâches.txt' 2>&1 | tr -d '\r')" ||
  ko "quernel-cli.exe run failed: $sortie"
[ -d "$WINEPREFIX/drive_c/essai/créé" ] || ko "the task file's folder was not created: $sortie"
[ "$(cat "$WINEPREFIX/drive_c/essai/copie/a.txt" 2>/dev/null)" = a ] || ko "the copy was not made"
grep -q '^Tâche 1 exécutée: CreateDirUTF8( "C:\\essai\\créé" )\.$' <<<"$sortie" ||
  ko "unexpected output: $sortie"
[ "$(head -1 "$WINEPREFIX/drive_c/essai/rapport.txt" 2>/dev/null | tr -d '\r')" = "Tâche 1" ] ||
  ko "no report"

echo "The installed quernel.exe, through the shortcut, under Xvfb" >&2
# A wine session started without a display keeps its desktop there: the window would open
# nowhere. The session of the X server starts afresh.
wineserver -k 2>/dev/null || true
fenetre="$(xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  wine start "$1" >/dev/null 2>&1
  for _ in $(seq 300); do
    id="$(xdotool search --name "^Quernel$" 2>/dev/null | head -1)"
    if [ -n "$id" ]; then
      echo "$id"
      break
    fi
    sleep 0.2
  done
  wineserver -k 2>/dev/null || true
 ' bash "$raccourci_w")" || true
[ -n "$fenetre" ] || ko "no window titled \"Quernel\" opened from the shortcut"
wineserver -w
[ -d "$favorites" ] || ko "the favourites are not in the local application data ($favorites)"
[ ! -e "$dossier/Tâches" ] || ko "the installed window made \"Tâches\" in its program folder"
mkdir -p "$favorites"
printf 'CreateDirUTF8|C:\\fait' >"$favorites/garde.txt"

echo "Silent uninstallation" >&2
desinstalle
[ ! -e "$dossier" ] || { ko "the program folder is left:"; find "$dossier" >&2; }
[ ! -e "$raccourci" ] || ko "the shortcut is left"
cle_texte "$cle" >/dev/null 2>&1 && ko "the entry of the installed programs is left"
[ "$(path_utilisateur)" = "$path_avant" ] || ko "PATH after the uninstallation: $(path_utilisateur)"
[ -f "$favorites/garde.txt" ] || ko "the user's favourites went with the program"

echo "A PATH too long to be read whole, then /NOPATH" >&2
long='C:\outils'
for i in $(seq 200); do long="$long;C:\\dossier $i"; done
definit_path "$long"
wine "$installeur" /S || ko "the installer failed with a long PATH"
wineserver -w
[ "$(path_utilisateur)" = "$long" ] || ko "a PATH too long to be read whole was changed"
[ -f "$dossier/quernel-cli.exe" ] || ko "not installed beside a long PATH"
desinstalle
[ "$(path_utilisateur)" = "$long" ] || ko "a PATH too long to be read whole was changed"
definit_path "$path_avant"
wine "$installeur" /S /NOPATH || ko "the installer failed with /NOPATH"
wineserver -w
[ "$(path_utilisateur)" = "$path_avant" ] || ko "/NOPATH changed the PATH: $(path_utilisateur)"
[ -f "$dossier/quernel-cli.exe" ] || ko "not installed with /NOPATH"
desinstalle
[ "$(path_utilisateur)" = "$path_avant" ] || ko "PATH after the uninstallation: $(path_utilisateur)"
[ ! -e "$dossier" ] || ko "the program folder is left after /NOPATH"

if [ "$echec" -ne 0 ]; then
  echo "The installer failed its check." >&2
  exit 1
fi
echo "Installer checked: $installeur" >&2
