; The Windows installer of the Sentova Alarm System (scripts/package-windows).
;
; Installs the program with the Qt libraries and plug-ins it needs into
; Program Files, its uninstaller (uninstall.exe and uninstall-core.exe), and a Start-menu shortcut
; for all users whose "Start in" folder is the data folder: the program works
; on sentova\ below its working directory.
;
; The data folder is machine-wide: by default Sentova in the public
; Documents, which the installer opens to every user of the machine (Users
; may change it), so that an install by an administrator or by the system
; account gives every operator a folder they can save in. It is never below
; Program Files, the Windows folder or a drive's top folder (compared in its
; full, long form). The sample installation is copied there only when asked
; for and the folder holds no sentova\; an existing sentova\ is never touched,
; by the installer or the uninstaller. The folder is recorded under
; HKLM\Software\Sentova, which outlives an uninstall, and offered again by the
; next install.
;
; An upgrade that names no data folder and asks for no sample keeps the
; recorded one and checks only its path: the folder may lie on a drive that
; the installing account doesn't see. An install into another program folder
; first removes the copy in the recorded one. While the program runs from
; either folder, nothing is changed.
;
; Defines given by scripts/package-windows:
;   VERSION    the program's version
;   FILES      include file: SetOutPath and File lines of the program's files
;   UNINSTALL  uninstall.exe (uninstall.c) and
;   UNINSTALL_CORE  uninstall-core.exe (uninstall.nsi), built and signed
;              before the installer
;   SAMPLE     the sample installation's sentova folder
;   ICON       the program's icon
;   OUTFILE    the installer to write
;
; Silent install: setup.exe /S [/DATA=<data folder>] [/SAMPLE] [/D=<program folder>]
;   /DATA    the data folder; quoted when it holds spaces ("/DATA=C:\My Data"
;            or /DATA="C:\My Data"); forward slashes are taken as backslashes
;   /SAMPLE  copy the sample installation when the data folder holds none
;   /D       the program folder; must come last, without quotes
; Exit codes: 0 done, 1 cancelled, 2 data folder refused (nothing installed),
; 3 the program is running (nothing changed), 4 the earlier copy in another
; folder could not be removed, 3010 done, some files go at the next restart.

; A 64-bit installer for the 64-bit program.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "common.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Sentova"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
!insertmacro VERSION_INFO "${PRODUCT} setup"

Var DataDir        ; the data folder, as a full path once checked
Var DataLong       ; the same in its long form, for comparisons
Var DataGiven      ; 1 when /DATA= was given
Var DataOption     ; the folder given by /DATA=
Var CopySample     ; 1: copy the sample when the data folder holds none
Var Recorded       ; the data folder of the last install, or ""
Var KeepRecorded   ; 1: the recorded folder stays, unchecked but for its path
Var DataCreated    ; 1 when this install made the data folder

!define MUI_ICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Choose the data folder"
!define MUI_PAGE_HEADER_SUBTEXT "The folder that holds the installation's configuration, sentova\."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The program reads and writes the configuration in the folder sentova\ below this folder; the Start-menu shortcut of every user starts it here. Choose a folder all operators of this computer can reach, such as the one suggested or a shared network folder; not one below Program Files or Windows."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Data folder"
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DataFolderLeave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The options /DATA= and /SAMPLE. An option starts the command line or
; follows a space or a quote. /DATA='s folder runs to the closing quote when
; it is quoted ("/DATA=..." or /DATA="..."), else to the next " /" or the end.
Function ReadOptions
  StrCpy $DataGiven 0
  StrCpy $CopySample 0
  ${GetParameters} $1
  StrLen $2 $1
  StrCpy $3 0
  ${DoWhile} $3 < $2
    StrCpy $4 " "
    ${If} $3 > 0
      IntOp $5 $3 - 1
      StrCpy $4 $1 1 $5
    ${EndIf}
    ${If} $4 == " "
    ${OrIf} $4 == '"'
      StrCpy $5 $1 6 $3
      StrCpy $6 $1 7 $3
      IntOp $7 $3 + 7
      StrCpy $7 $1 1 $7
      ${If} $5 == "/DATA="
        IntOp $5 $3 + 6
        StrCpy $6 $1 1 $5
        StrCpy $8 " /"
        ${If} $4 == '"'
          StrCpy $8 '"'
        ${ElseIf} $6 == '"'
          StrCpy $8 '"'
          IntOp $5 $5 + 1
        ${EndIf}
        StrLen $9 $8
        StrCpy $6 $5
        ${Do}
          StrCpy $7 $1 $9 $6
          ${If} $7 == $8
          ${OrIf} $6 >= $2
            ${Break}
          ${EndIf}
          IntOp $6 $6 + 1
        ${Loop}
        IntOp $7 $6 - $5
        StrCpy $DataOption $1 $7 $5
        StrCpy $DataGiven 1
        StrCpy $3 $6
      ${ElseIf} $6 == "/SAMPLE"
        ${If} $7 == ""
        ${OrIf} $7 == " "
        ${OrIf} $7 == '"'
          StrCpy $CopySample 1
        ${EndIf}
      ${EndIf}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  ; Trailing spaces are no part of a folder's name.
  ${Do}
    StrCpy $1 $DataOption 1 -1
    ${If} $1 != " "
      ${Break}
    ${EndIf}
    StrCpy $DataOption $DataOption -1
  ${Loop}
FunctionEnd

; Stack: a path, then a folder -> 1 when the path is the folder or lies
; below it, else 0. Both in the same form; letter case is ignored.
Function IsBelow
  Exch $R1
  Exch
  Exch $R0
  Push $R2
  Push $R3
  StrLen $R2 $R1
  StrCpy $R3 $R0 $R2
  ${If} $R1 != ""
  ${AndIf} $R3 == $R1
    StrCpy $R3 $R0 1 $R2
    StrCpy $R2 $R1 1 -1
    ${If} $R3 == ""
    ${OrIf} $R3 == "\"
    ${OrIf} $R2 == "\"
      StrCpy $R0 1
    ${Else}
      StrCpy $R0 0
    ${EndIf}
  ${Else}
    StrCpy $R0 0
  ${EndIf}
  Pop $R3
  Pop $R2
  Exch $R0
  Exch
  Pop $R1
FunctionEnd

!macro REFUSE_BELOW FOLDER
  ${If} $0 == ""
    Push "${FOLDER}"
    Call RefuseIfBelow
  ${EndIf}
!macroend

; Stack: a folder. Sets $0 to the reason when $DataLong is that folder or
; lies below it.
Function RefuseIfBelow
  Pop $1
  ${If} $1 != ""
    Push $1
    Call FullPath
    Pop $1
  ${EndIf}
  ${If} $1 != ""
    Push $1
    Call LongPath
    Pop $1
    Push $DataLong
    Push $1
    Call IsBelow
    Pop $2
    ${If} $2 == 1
      StrCpy $0 "The data folder $DataDir lies in $1: operators could not save there. Choose another folder."
    ${EndIf}
  ${EndIf}
FunctionEnd

; Checks the data folder's path, without reaching the folder: sets $DataDir
; to its full path and $DataLong to its long form, and $0 to "" when it may
; be used, else to the reason why not.
Function CheckDataPath
  StrCpy $0 ""
  ${If} $DataDir == ""
    StrCpy $0 "Choose a data folder."
    Return
  ${EndIf}
  Push $DataDir
  Call FullPath
  Pop $1
  ${If} $1 == ""
    StrCpy $0 "The data folder $DataDir is not a full path. Give one such as C:\Sentova Data or \\server\share\Sentova."
    Return
  ${EndIf}
  StrCpy $DataDir $1
  Push $DataDir
  Call LongPath
  Pop $DataLong
  ; The top folder of a drive ("C:\") or of a share ("\\server\share").
  StrCpy $1 0
  StrLen $2 $DataLong
  ${If} $2 <= 3
    StrCpy $1 1
  ${EndIf}
  StrCpy $2 $DataLong 2
  ${If} $2 == "\\"
    StrCpy $2 $DataLong "" 2
    ClearErrors
    ${WordFind} $2 "\" "E#" $3
    ${If} ${Errors}
    ${OrIf} $3 <= 2
      StrCpy $1 1
    ${EndIf}
  ${EndIf}
  ${If} $1 == 1
    StrCpy $0 "The data folder must not be the top folder of a drive or a share ($DataDir). Choose a folder in it."
    Return
  ${EndIf}
  ; Below Program Files or Windows an operator can't save. Each folder as
  ; every source of this system names it: NSIS's own, the registry's and the
  ; environment's (a 64-bit installer's 32-bit Program Files is the 64-bit one).
  !insertmacro REFUSE_BELOW "$PROGRAMFILES64"
  !insertmacro REFUSE_BELOW "$PROGRAMFILES32"
  ReadRegStr $5 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir"
  !insertmacro REFUSE_BELOW $5
  ReadRegStr $5 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir (x86)"
  !insertmacro REFUSE_BELOW $5
  ReadRegStr $5 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramW6432Dir"
  !insertmacro REFUSE_BELOW $5
  ReadEnvStr $5 "ProgramFiles"
  !insertmacro REFUSE_BELOW $5
  ReadEnvStr $5 "ProgramFiles(x86)"
  !insertmacro REFUSE_BELOW $5
  ReadEnvStr $5 "ProgramW6432"
  !insertmacro REFUSE_BELOW $5
  !insertmacro REFUSE_BELOW "$WINDIR"
  ReadEnvStr $5 "SystemRoot"
  !insertmacro REFUSE_BELOW $5
FunctionEnd

; Makes the data folder when it is missing and checks that it can be written
; (by the installing account). Sets $0 to "" or to the reason why not, and
; $DataCreated.
Function PrepareDataFolder
  StrCpy $0 ""
  StrCpy $DataCreated 0
  ${If} ${FileExists} "$DataDir\*.*"
    ; a folder already
  ${ElseIf} ${FileExists} "$DataDir"
    StrCpy $0 "$DataDir is a file. Choose a folder."
    Return
  ${Else}
    ClearErrors
    CreateDirectory "$DataDir"
    ${If} ${Errors}
    ${OrIfNot} ${FileExists} "$DataDir\*.*"
      StrCpy $0 "The folder $DataDir can't be made. Choose another folder."
      Return
    ${EndIf}
    StrCpy $DataCreated 1
  ${EndIf}
  ClearErrors
  FileOpen $1 "$DataDir\sentova-write-check.tmp" w
  ${If} ${Errors}
    StrCpy $0 "The folder $DataDir can't be written. Choose a folder you can write to."
    Return
  ${EndIf}
  FileClose $1
  Delete "$DataDir\sentova-write-check.tmp"
FunctionEnd

; The recorded program folder when it isn't $INSTDIR (an install into
; another folder), else "".
Function FindOtherCopy
  StrCpy $OtherDir ""
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    Push $1
    Call LongPath
    Pop $2
    Push $INSTDIR
    Call FullPath
    Call LongPath
    Pop $3
    ${If} $2 != $3
      StrCpy $OtherDir $1
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes the copy in $OtherDir with its own uninstaller, run in its folder
; so that it ends before this goes on.
Function RemoveOtherCopy
  ${If} $OtherDir == ""
  ${OrIfNot} ${FileExists} "$OtherDir\uninstall.exe"
    Return
  ${EndIf}
  DetailPrint "Removing the earlier installation in $OtherDir"
  ClearErrors
  ExecWait '"$OtherDir\uninstall.exe" /S _?=$OtherDir' $1
  ${If} ${Errors}
    StrCpy $1 "not started"
  ${ElseIf} $1 == ${EXIT_RESTART}
    SetRebootFlag true
    StrCpy $1 0
  ${EndIf}
  ${If} $1 != 0
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONSTOP "The earlier installation in $OtherDir could not be removed (uninstaller: $1). Nothing more was changed."
    ${EndIf}
    SetErrorLevel ${EXIT_OLD_COPY}
    Quit
  ${EndIf}
  ; Run in its folder, an uninstaller of an earlier version leaves itself.
  Delete "$OtherDir\uninstall.exe"
  RMDir "$OtherDir"
FunctionEnd

Function DataFolderLeave
  Call CheckDataPath
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
  ; The recorded folder, unchanged, stays as it is.
  StrCpy $KeepRecorded 0
  ${If} $Recorded != ""
    Push $Recorded
    Call FullPath
    Pop $1
    ${If} $1 == $DataDir
      StrCpy $KeepRecorded 1
    ${EndIf}
  ${EndIf}
  StrCpy $CopySample 0
  ${If} $KeepRecorded == 1
  ${AndIfNot} ${FileExists} "$DataDir\*.*"
    Return
  ${EndIf}
  ${If} $KeepRecorded == 1
  ${AndIf} ${FileExists} "$DataDir\sentova"
    Return
  ${EndIf}
  StrCpy $KeepRecorded 0
  Call PrepareDataFolder
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
  ${IfNot} ${FileExists} "$DataDir\sentova"
    MessageBox MB_YESNO|MB_ICONQUESTION "The folder $DataDir holds no Sentova installation yet.$\r$\n$\r$\nCopy the sample installation there (four surveillance units and an alarm unit), to try the program?" IDNO +2
    StrCpy $CopySample 1
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call ReadOptions
  ReadRegStr $Recorded HKLM "${SETTINGS_KEY}" "DataFolder"
  ${If} $Recorded == ""
    ; where installers before this one kept it
    ReadRegStr $Recorded HKLM "${UNINSTALL_KEY}" "DataFolder"
  ${EndIf}
  StrCpy $KeepRecorded 0
  ${If} $DataGiven == 1
    StrCpy $DataDir $DataOption
  ${ElseIf} $Recorded != ""
    StrCpy $DataDir $Recorded
    ${If} $CopySample == 0
      StrCpy $KeepRecorded 1
    ${EndIf}
  ${Else}
    StrCpy $DataDir "$DOCUMENTS\Sentova"
  ${EndIf}
  ${If} ${Silent}
    Call CheckDataPath
    ${If} $0 != ""
      SetErrorLevel ${EXIT_REFUSED}
      Quit
    ${EndIf}
    Call FindOtherCopy
    Call EnsureNotRunning
    ${If} $KeepRecorded == 0
      Call PrepareDataFolder
      ${If} $0 != ""
        SetErrorLevel ${EXIT_REFUSED}
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Sentova" SecProgram
  Call FindOtherCopy
  Call EnsureNotRunning
  Call RemoveOtherCopy

  !include "${FILES}"
  SetOutPath "$INSTDIR"
  File "/oname=uninstall.exe" "${UNINSTALL}"
  File "/oname=uninstall-core.exe" "${UNINSTALL_CORE}"

  ; A folder this install made, and the default one, every user may change;
  ; the files in it (the sample's too) take that from it.
  ${If} $KeepRecorded == 0
    ${If} $DataCreated == 1
    ${OrIf} $DataDir == "$DOCUMENTS\Sentova"
      nsExec::Exec '"$SYSDIR\icacls.exe" "$DataDir" /grant *S-1-5-32-545:(OI)(CI)M /Q'
      Pop $1
      DetailPrint "Rights of Users on $DataDir: $1"
    ${EndIf}
    ; Never over an existing sentova\ (nor a file of that name).
    ${If} $CopySample == 1
    ${AndIfNot} ${FileExists} "$DataDir\sentova"
      SetOverwrite off
      SetOutPath "$DataDir\sentova"
      File /r "${SAMPLE}/*"
      SetOverwrite on
    ${EndIf}
  ${EndIf}

  ; The shortcut's "Start in" folder is $OUTDIR, set without making the
  ; folder: a recorded one need not be reachable now.
  StrCpy $OUTDIR "$DataDir"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\sentova.exe" "" "$INSTDIR\sentova.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${SETTINGS_KEY}" "DataFolder" "$DataDir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Sentova"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sentova.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "DataFolder"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART}
  ${EndIf}
SectionEnd
