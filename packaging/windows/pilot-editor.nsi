; The Windows installer: the programs into Program Files, a Start-menu entry, .spt files
; opening in the editor, and an uninstaller registered with the system. Per machine (HKLM):
; the programs go where every user of the machine finds them, which needs an administrator
; once, as programs in Program Files do. Each user's settings (%APPDATA%\pilot-editor) are the
; user's and stay when the programs go. scripts/windows_package.sh makes it:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder of the files> -DFILES=<files.nsh> -DOUTFILE=<exe>
; FILES defines the macros InstallFiles and RemoveFiles (the staged files, one by one);
; EDITOR is defined when the editor is among them.
; A 64-bit installer for 64-bit programs (and a Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION must be defined (see the top of this file)"
!endif
!ifndef STAGE
  !error "STAGE must be defined (see the top of this file)"
!endif
!ifndef FILES
  !error "FILES must be defined (see the top of this file)"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined (see the top of this file)"
!endif

!include "MUI2.nsh"
!include "x64.nsh"
!include "${FILES}"

!define PRODUCT "Pilot Editor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PilotEditor"
!define PROGID "PilotEditor.Script"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT License"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; a Japanese system gets the second.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef EDITOR
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pilot-editor.exe"
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Pilot script"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\pilot-editor.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\pilot-editor.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.spt" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\.spt\OpenWithProgids" "${PROGID}" ""
  ; SHCNE_ASSOCCHANGED: Explorer shows the new association without a new session.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pilot-editor.exe,0"
!endif

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT} project"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the user put there stays.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; .spt goes back to no program only while it is still ours.
  ReadRegStr $0 HKLM "Software\Classes\.spt" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegValue HKLM "Software\Classes\.spt" ""
  DeleteRegValue HKLM "Software\Classes\.spt\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.spt\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.spt"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The settings under %APPDATA%\pilot-editor are each user's own and stay.
SectionEnd
