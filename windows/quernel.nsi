; The Windows installer of Quernel, made on Linux by scripts/windows-installer.sh with NSIS
; (makensis -INPUTCHARSET UTF8). It installs for the current user alone, without administrator
; rights, into %LOCALAPPDATA%\Programs\Quernel: quernel.exe with the Qt and MinGW DLLs and plugins
; it loads, quernel-cli.exe, Qt's French texts; a Start-menu shortcut "Quernel"; an entry in the
; user's installed programs (HKCU) with its uninstaller; optionally the folder on the user's PATH,
; for quernel-cli.exe. `/S` installs and uninstalls silently; `/NOPATH` leaves the PATH alone;
; `/D=FOLDER` (last on the line) installs elsewhere.
;
; Defined by the script: VERSION (1.2.3), FILES and UNFILES (the File and Delete lines of the
; folder `cmake --install` filled), ICON, OUTFILE.
;
; NSIS rather than an MSI made by msitools' wixl: wixl knows no Environment element (msitools
; issues 9 and 39), so the optional PATH entry could not be written; here the per-user
; installation, the shortcut, the entry in HKCU and the PATH are a few plain lines, with a French
; interface and a silent mode that needs nothing of the system's installer service.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

; The runner knows an installed copy by this file beside the programs (kDesinstalleur in
; runner/dossiers_travail.h): it keeps the user's favourites in the local application data then,
; not in this folder, which the uninstaller removes.
!define UNINSTALLER "Désinstaller Quernel.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quernel"
!define ENVIRONMENT_KEY "Environment"

Name "Quernel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quernel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quernel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Quernel"
VIAddVersionKey /LANG=1036 "CompanyName" "Quernel"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Quernel"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
; No copyright line is claimed.
!pragma warning disable 9100

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\quernel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Ouvrir Quernel"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; NSIS reads a registry value of at most NSIS_MAX_STRLEN characters: a longer PATH would read as
; empty or cut, and writing it back would lose the user's entries. Such a PATH is left alone.
!define /math PATH_LIMIT ${NSIS_MAX_STRLEN} - 2

Section "Quernel" SectionProgrammes
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\Quernel.lnk" "$INSTDIR\quernel.exe" "" "$INSTDIR\quernel.exe" 0 \
    SW_SHOWNORMAL "" "Listes de tâches sur les fichiers et dossiers"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quernel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quernel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quernel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "quernel-cli.exe dans le PATH de l'utilisateur" SectionPath
  Call AjouteAuPath
SectionEnd

Function .onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; $0: whether HKCU\Environment holds a value named Path (any case), 1 or 0.
Function ValeurPathExiste
  StrCpy $0 0
  StrCpy $1 0
  ${Do}
    EnumRegValue $2 HKCU "${ENVIRONMENT_KEY}" $1
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} $2 == "Path"
      StrCpy $0 1
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
FunctionEnd

; $2: the PATH $1 without its entries naming the folder $0 (any case, with or without a final
; backslash), every other entry kept as it was, empty ones included; $3: 1 when one was found.
!macro FonctionsDuPath un
Function ${un}SansLeDossier
  StrCpy $2 ""
  StrCpy $3 0
  StrCpy $4 ""
  StrCpy $5 0
  StrLen $6 $1
  StrCpy $8 0
  ${Do}
    ${If} $5 >= $6
      StrCpy $7 ";"
    ${Else}
      StrCpy $7 $1 1 $5
    ${EndIf}
    ${If} $7 == ";"
      ${If} $4 == "$0"
      ${OrIf} $4 == "$0\"
        StrCpy $3 1
      ${ElseIf} $8 == 1
        StrCpy $2 "$2;$4"
      ${Else}
        StrCpy $2 "$4"
        StrCpy $8 1
      ${EndIf}
      StrCpy $4 ""
      ${If} $5 >= $6
        ${Break}
      ${EndIf}
    ${Else}
      StrCpy $4 "$4$7"
    ${EndIf}
    IntOp $5 $5 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro FonctionsDuPath ""
!insertmacro FonctionsDuPath "un."

; Adds $INSTDIR to the user's PATH unless it is there already (then the uninstaller leaves it).
Function AjouteAuPath
  ClearErrors
  ReadRegStr $1 HKCU "${ENVIRONMENT_KEY}" "Path"
  ${If} ${Errors}
    Call ValeurPathExiste
    ${If} $0 == 1
      ; There, but too long to be read whole, or not text.
      DetailPrint "Le PATH de l'utilisateur ne peut être lu en entier : quernel-cli.exe n'y est pas ajouté."
      Return
    ${EndIf}
    StrCpy $1 ""
  ${EndIf}
  StrCpy $0 "$INSTDIR"
  Call SansLeDossier
  ${If} $3 == 1
    Return
  ${EndIf}
  StrLen $2 $1
  StrLen $3 "$INSTDIR"
  IntOp $2 $2 + $3
  ${If} $2 >= ${PATH_LIMIT}
    DetailPrint "Le PATH de l'utilisateur est trop long : quernel-cli.exe n'y est pas ajouté."
    Return
  ${EndIf}
  StrCpy $2 $1 "" -1
  ${If} $1 == ""
  ${OrIf} $2 == ";"
    StrCpy $1 "$1$INSTDIR"
  ${Else}
    StrCpy $1 "$1;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$1"
  ; The entry as written, for the uninstaller to take out whatever folder it runs from.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "EntreeDuPath" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; Takes out of the user's PATH the entry the installer put there.
Function un.RetireDuPath
  ClearErrors
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "EntreeDuPath"
  ${If} ${Errors}
  ${OrIf} $0 == ""
    Return
  ${EndIf}
  ClearErrors
  ReadRegStr $1 HKCU "${ENVIRONMENT_KEY}" "Path"
  ${If} ${Errors}
    ; Gone, or grown too long to be read whole: not written back.
    Return
  ${EndIf}
  Call un.SansLeDossier
  ${If} $3 != 1
    Return
  ${EndIf}
  ${If} $2 == ""
    DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
  ${Else}
    WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$2"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; What the installer put there, one file at a time: whatever else the folder holds stays, and so
; the folder with it. The user's favourites and last report are in the local application data
; (quernel\), never here, and are kept.
Section "Uninstall"
  Call un.RetireDuPath
  !include "${UNFILES}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quernel.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
