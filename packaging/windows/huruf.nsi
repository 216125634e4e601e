; The Windows installer: the game in Program Files\Huruf for every user of
; the PC, a Start-menu shortcut, and an entry in "Apps & features" whose
; uninstaller removes every file and registry key written here. /S installs
; and uninstalls silently (/D=FOLDER, last, installs elsewhere).
;
; Made by scripts/make-windows.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=<the game's folder> -DFILES=<files.nsh>
;            -DOUTFILE=<setup.exe> -DROOT=<source folder> huruf.nsi
; FILES lists the folder's files, as File (install) and Delete (uninstall)
; lines, so that the uninstaller removes exactly what was installed.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define PRODUCT "Huruf"
!define PRODUCT_AR "حروف"
!define PUBLISHER "The Huruf team"
!define HOMEPAGE "https://huruf.example.org"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Huruf"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_AR}.lnk"
!define TEACHER_SHORTCUT "$SMPROGRAMS\${PRODUCT_AR} - صفحة المعلم.lnk"

Name "${PRODUCT_AR} (${PRODUCT})"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ROOT}/src/assets/pictures/pencil.ico"
!define MUI_UNICON "${ROOT}/src/assets/pictures/pencil.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the language of Windows: Arabic where Windows does,
; English elsewhere.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Arabic"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section
    SetShellVarContext all
    ; An earlier version goes first, so that none of its files stays behind
    ; (installing the same version again repairs it).
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !define Install
    !include "${FILES}"
    !undef Install
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut is named in Arabic, as the game is; its description (the
    ; tooltip) gives the English name.
    SetOutPath "$INSTDIR"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\huruf.exe" "" "$INSTDIR\huruf.exe" 0 SW_SHOWNORMAL "" \
        "${PRODUCT}: Arabic alphabet drills for young children"
    ; The teacher's page (children, reports, activities), beside the game.
    CreateShortcut "${TEACHER_SHORTCUT}" "$INSTDIR\huruf.exe" "--teacher" "$INSTDIR\huruf.exe" 0 \
        SW_SHOWNORMAL "" "${PRODUCT}: Teacher's page"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_AR} (${PRODUCT})"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\huruf.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "${SHORTCUT}"
    Delete "${TEACHER_SHORTCUT}"
    ; The children's records and the settings, under each user's %APPDATA%,
    ; stay: a teacher who reinstalls loses nothing.
    !define Uninstall
    !include "${FILES}"
    !undef Uninstall
    Delete "$INSTDIR\uninstall.exe"
    ; Only emptied folders go: whatever else is in them was not ours.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
