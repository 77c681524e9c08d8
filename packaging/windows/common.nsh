; What the installer (sentova.nsi) and the uninstaller (uninstall.nsi) share:
; names, registry keys, exit codes, and the checks of folders and of a
; running program.
;
; Register use: the functions whose comment says "stack" keep every register
; as they found it; the others use $0 to $9 freely.

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Sentova Alarm System"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sentova"
; Outlives an uninstall: the data folder of the last install, which the next
; install offers again.
!define SETTINGS_KEY "Software\Sentova"

; Exit codes besides 0 (done) and 1 (cancelled by the user).
!define EXIT_REFUSED 2      ; unusable data folder or option; nothing changed
!define EXIT_RUNNING 3      ; the program runs from the folder; nothing changed
!define EXIT_OLD_COPY 4     ; the earlier copy in another folder could not be removed
!define EXIT_RESTART 3010   ; done; some files go only at the next restart

!macro VERSION_INFO DESCRIPTION
  VIProductVersion "${VERSION}.0"
  VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=1033 "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=1033 "CompanyName" "Sentova"
  VIAddVersionKey /LANG=1033 "LegalCopyright" "Sentova"
!macroend

; A second installation folder to check for a running program ("" for none).
Var OtherDir

; Stack: a folder as given -> its full path: backslashes for forward
; slashes, "." and ".." resolved, no trailing backslash but a drive's
; ("C:\"). "" when it names no folder by a full path of a drive or a share
; ("Data", "\Data", "C:Data", "\\server", "\\?\C:\Data").
Function FullPath
  Exch $R0
  Push $R1
  Push $R2
  ${WordReplace} $R0 "/" "\" "+" $R0
  StrCpy $R1 $R0 2 1
  StrCpy $R2 $R0 2
  ${If} $R1 == ":\"
    ; a drive
  ${ElseIf} $R2 == "\\"
    ; \\server\share at least, and no device path (\\?\, \\.\).
    StrCpy $R1 $R0 "" 2
    ClearErrors
    ${WordFind} $R1 "\" "E#" $R2
    ${If} ${Errors}
    ${OrIf} $R2 < 2
      StrCpy $R0 ""
    ${EndIf}
    StrCpy $R1 $R0 4
    ${If} $R1 == "\\?\"
    ${OrIf} $R1 == "\\.\"
      StrCpy $R0 ""
    ${EndIf}
  ${Else}
    StrCpy $R0 ""
  ${EndIf}
  ${If} $R0 != ""
    System::Call 'kernel32::GetFullPathNameW(w R0, i ${NSIS_MAX_STRLEN}, w .R1, p 0) i .R2'
    ${If} $R2 > 0
    ${AndIf} $R2 < ${NSIS_MAX_STRLEN}
      StrCpy $R0 $R1
    ${Else}
      StrCpy $R0 ""
    ${EndIf}
  ${EndIf}
  ; No trailing backslash, but after a drive.
  ${Do}
    StrCpy $R1 $R0 1 -1
    StrLen $R2 $R0
    ${If} $R1 != "\"
    ${OrIf} $R2 <= 3
      ${Break}
    ${EndIf}
    StrCpy $R0 $R0 -1
  ${Loop}
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Stack: a full path -> the form in which it is compared with other folders:
; its longest existing part with long names instead of 8.3 ones and links,
; junctions and substituted drives followed; the part that doesn't exist as
; it is. Reaches the disk, but never needs to: a folder that can't be
; reached comes back as it went in.
Function LongPath
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R1 $R0   ; the part looked up
  StrCpy $R2 ""    ; the part below it that doesn't exist, from a backslash
  ${Do}
    System::Call 'kernel32::GetLongPathNameW(w R1, w .R3, i ${NSIS_MAX_STRLEN}) i .R4'
    ${If} $R4 > 0
    ${AndIf} $R4 < ${NSIS_MAX_STRLEN}
      StrCpy $R1 $R3
      ${Break}
    ${EndIf}
    ${GetFileName} $R1 $R5
    ${GetParent} $R1 $R6
    ${If} $R5 == ""
    ${OrIf} $R6 == ""
    ${OrIf} $R6 == $R1
      StrCpy $R1 ""
      ${Break}
    ${EndIf}
    StrCpy $R2 "\$R5$R2"
    StrCpy $R1 $R6
    StrCpy $R3 $R1 1 1
    StrLen $R4 $R1
    ${If} $R3 == ":"
    ${AndIf} $R4 == 2
      StrCpy $R1 "$R1\"
    ${EndIf}
  ${Loop}
  ${If} $R1 != ""
    ; FILE_FLAG_BACKUP_SEMANTICS opens folders as well.
    System::Call 'kernel32::CreateFileW(w R1, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .R3'
    ${If} $R3 P<> -1
      System::Call 'kernel32::GetFinalPathNameByHandleW(p R3, w .R4, i ${NSIS_MAX_STRLEN}, i 0) i .R5'
      System::Call 'kernel32::CloseHandle(p R3)'
      ${If} $R5 > 0
      ${AndIf} $R5 < ${NSIS_MAX_STRLEN}
        StrCpy $R6 $R4 8
        StrCpy $R3 $R4 4
        ${If} $R6 == "\\?\UNC\"
          StrCpy $R1 $R4 "" 8
          StrCpy $R1 "\\$R1"
        ${ElseIf} $R3 == "\\?\"
          StrCpy $R1 $R4 "" 4
        ${EndIf}
      ${EndIf}
    ${EndIf}
    StrCpy $R3 $R1 1 -1
    ${If} $R3 == "\"
    ${AndIf} $R2 != ""
      StrCpy $R1 $R1 -1
    ${EndIf}
    StrCpy $R0 "$R1$R2"
  ${EndIf}
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Stack: a folder -> the path of a sentova.exe from that folder that is
; running now, or "". Any process on the machine counts, whoever runs it.
Function FindRunningProgram
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  Push $R8
  Push $R9
  Push $R0
  Call LongPath
  Pop $R0
  StrCpy $R9 ""
  System::Alloc 65536
  Pop $R1
  System::Call 'kernel32::K32EnumProcesses(p R1, i 65536, *i .R2) i .R3'
  ${If} $R3 <> 0
    IntOp $R2 $R2 / 4
    StrCpy $R3 0
    ${DoWhile} $R3 < $R2
      IntOp $R4 $R3 * 4
      IntPtrOp $R4 $R1 + $R4
      System::Call '*$R4(i .R5)'
      ; PROCESS_QUERY_LIMITED_INFORMATION
      System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R5) p .R6'
      ${If} $R6 P<> 0
        System::Call 'kernel32::QueryFullProcessImageNameW(p R6, i 0, w .R7, *i ${NSIS_MAX_STRLEN}) i .R8'
        System::Call 'kernel32::CloseHandle(p R6)'
        ${If} $R8 <> 0
          ${GetFileName} $R7 $R8
          ${If} $R8 == "sentova.exe"
            ${GetParent} $R7 $R8
            Push $R8
            Call LongPath
            Pop $R8
            ${If} $R8 == $R0
              StrCpy $R9 $R7
              ${Break}
            ${EndIf}
          ${EndIf}
        ${EndIf}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
  ${EndIf}
  System::Free $R1
  StrCpy $R0 $R9
  Pop $R9
  Pop $R8
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Returns only when no sentova.exe runs from $INSTDIR or $OtherDir. While
; one does, a silent run ends with EXIT_RUNNING; otherwise the user is asked
; to close it and may cancel (EXIT_RUNNING as well). Changes nothing.
Function EnsureNotRunning
  ${Do}
    Push $INSTDIR
    Call FindRunningProgram
    Pop $1
    ${If} $1 == ""
    ${AndIf} $OtherDir != ""
      Push $OtherDir
      Call FindRunningProgram
      Pop $1
    ${EndIf}
    ${If} $1 == ""
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running ($1).$\r$\n$\r$\nClose it, on every desktop of this computer, then click Retry." IDRETRY +3
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${Loop}
FunctionEnd
