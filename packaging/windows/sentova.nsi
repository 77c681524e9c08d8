; The Windows installer of the Sentova Alarm System (scripts/package-windows).
;
; Installs the program with the Qt libraries and plug-ins it needs into
; Program Files, and a Start-menu shortcut whose "Start in" folder is the
; data folder: the program works on sentova\ below its working directory.
; The data folder is the operator's to write (never below Program Files);
; the sample installation is offered there only when it holds no sentova\,
; and an existing sentova\ is never touched, by the installer or the
; uninstaller.
;
; Defines given by scripts/package-windows:
;   VERSION   the program's version
;   STAGE     the folder holding the installed files
;   FILES     include file: File lines of STAGE (install-files.nsh)
;   REMOVE    include file: Delete and RMDir lines of the same (remove-files.nsh)
;   SAMPLE    the sample installation's sentova folder
;   ICON      the program's icon
;   OUTFILE   the installer to write
;
; Silent install: setup.exe /S [/DATA=<data folder>] [/SAMPLE] [/D=<program folder>]
;   /DATA    the data folder (default: Documents\Sentova)
;   /SAMPLE  copy the sample installation when the data folder holds none
;   /D       the program folder; must come last, without quotes
; Silent uninstall: uninstall.exe /S

; A 64-bit installer for the 64-bit program.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Sentova Alarm System"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sentova"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Sentova"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Sentova"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Sentova"

Var DataDir
Var CopySample

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Choose the data folder"
!define MUI_PAGE_HEADER_SUBTEXT "The folder that holds the installation's configuration, sentova\."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The program reads and writes the configuration in the folder sentova\ below this folder; the Start-menu shortcut starts it here. Choose a folder you can write to, such as one in Documents or a shared network folder, not one below Program Files."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Data folder"
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DataFolderLeave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Sets $0 to an empty string when the data folder $DataDir can be used, or
; to the reason why not. Creates the folder.
Function CheckDataFolder
  StrCpy $0 ""
  ${If} $DataDir == ""
    StrCpy $0 "Choose a data folder."
    Return
  ${EndIf}
  ; Below Program Files an operator without administrator rights can't save.
  StrCpy $2 "$PROGRAMFILES64"
  Call CheckNotBelow
  StrCmp $0 "" 0 done
  StrCpy $2 "$PROGRAMFILES32"
  Call CheckNotBelow
  StrCmp $0 "" 0 done
  ClearErrors
  CreateDirectory "$DataDir"
  FileOpen $1 "$DataDir\sentova-write-check.tmp" w
  ${If} ${Errors}
    StrCpy $0 "The folder $DataDir can't be written. Choose a folder you can write to."
    Return
  ${EndIf}
  FileClose $1
  Delete "$DataDir\sentova-write-check.tmp"
done:
FunctionEnd

; Sets $0 to the reason why $DataDir can't be used when it is the folder $2
; or lies below it (names compared without regard to letter case).
Function CheckNotBelow
  StrLen $3 $2
  StrCpy $4 $DataDir $3
  StrCpy $5 $DataDir 1 $3
  ${If} $4 == $2
    ${If} $5 == ""
    ${OrIf} $5 == "\"
      StrCpy $0 "The data folder must not lie below $2: operators could not save there. Choose another folder."
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DataFolderLeave
  Call CheckDataFolder
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
  StrCpy $CopySample 0
  ${IfNot} ${FileExists} "$DataDir\sentova"
    MessageBox MB_YESNO|MB_ICONQUESTION "The folder $DataDir holds no Sentova installation yet.$\r$\n$\r$\nCopy the sample installation there (four surveillance units and an alarm unit), to try the program?" IDNO +2
    StrCpy $CopySample 1
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext current
  ReadRegStr $DataDir HKLM "${UNINSTALL_KEY}" "DataFolder"
  ${If} $DataDir == ""
    StrCpy $DataDir "$DOCUMENTS\Sentova"
  ${EndIf}
  StrCpy $CopySample 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DATA=" $R1
  ${IfNot} ${Errors}
    StrCpy $DataDir $R1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/SAMPLE" $R1
  ${IfNot} ${Errors}
    StrCpy $CopySample 1
  ${EndIf}
  ${If} ${Silent}
    Call CheckDataFolder
    ${If} $0 != ""
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Sentova" SecProgram
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Never over an existing sentova\ (nor a file of that name).
  ${If} $CopySample == 1
  ${AndIfNot} ${FileExists} "$DataDir\sentova"
    SetOverwrite off
    SetOutPath "$DataDir\sentova"
    File /r "${SAMPLE}/*"
    SetOverwrite on
  ${EndIf}

  ; The shortcut's "Start in" folder is the output folder at its creation.
  CreateDirectory "$DataDir"
  SetOutPath "$DataDir"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\sentova.exe" "" "$INSTDIR\sentova.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Sentova"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sentova.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DataFolder" "$DataDir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; Removes exactly the files the installer put in place; the data folder and
; its sentova\ stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
