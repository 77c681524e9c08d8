; The uninstaller proper of the Sentova Alarm System, uninstall-core.exe in
; the program folder, started by uninstall.exe (uninstall.c), which waits for
; it and then removes it, itself and the folder: NSIS keeps its own program
; file open while it runs, so it can't move or delete itself. Built by
; scripts/package-windows before the installer, which carries it.
;
; Removes exactly the files the installer put in place; the data folder and
; its sentova\ stay, and so does the record of the data folder
; (HKLM\Software\Sentova), for the next install. The Start-menu shortcut and
; the entry in the installed programs go only when they are this folder's:
; a copy left in another folder doesn't remove the live installation's.
;
; Defines given by scripts/package-windows:
;   VERSION   the program's version
;   REMOVE    include file: Delete and RMDir lines of the program's files
;   ICON      the program's icon
;   OUTFILE   the uninstaller to write
;
; Silent: /S. Exit codes: 0 done, 1 cancelled, 3 the program is running
; (nothing changed), 3010 done, some files go at the next restart.
; An installer runs uninstall.exe with _?=<its folder>, which is ignored.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "common.nsh"

Name "${PRODUCT}"
Caption "${PRODUCT} uninstall"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
!insertmacro VERSION_INFO "${PRODUCT} uninstaller"

!define MUI_ICON "${ICON}"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Uninstall complete"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "${PRODUCT} was removed; the data folder stays."
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  StrCpy $INSTDIR $EXEDIR
  StrCpy $OtherDir ""
  Call EnsureNotRunning
  ${IfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION "Remove ${PRODUCT} from $INSTDIR?$\r$\n$\r$\nThe data folder and its sentova\ folder stay." IDYES +3
    SetErrorLevel 1
    Quit
  ${EndIf}
FunctionEnd

Section "Remove"
  ; The shortcut and the entry are this folder's when the entry names it.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $2 0
  ${If} $1 != ""
    Push $1
    Call FullPath
    Call LongPath
    Pop $1
    Push $INSTDIR
    Call LongPath
    Pop $3
    ${If} $1 == $3
      StrCpy $2 1
    ${EndIf}
  ${EndIf}
  ${If} $2 == 1
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    DetailPrint "The Start-menu shortcut and the installed programs' entry belong to $1; they stay."
  ${EndIf}

  !include "${REMOVE}"

  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART}
  ${EndIf}
SectionEnd
