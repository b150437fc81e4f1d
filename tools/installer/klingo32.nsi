; The Windows installer of Klingo-Guard, one per architecture (made by tools/package):
;   makensis -DVERSION=1.4.0 -DARCH=x64|win32 -DSTAGE=<folder> -DOUTFILE=<setup.exe> klingo32.nsi
; (makensis works in the script's folder: the icon is found from there.)
; STAGE holds what the zip holds: klingo32.exe, klingo32e.dll, klingo32d.dll, README.TXT,
; LIESMICH.TXT and simulator\ (CAPI2032.DLL, SIMULATOR.TXT).
;
; It installs for the user alone, without administrator rights, into the user's own programs
; folder: the program keeps its files (Klingo.dat, Klingo.Act, Klingo.tel, Klingo.txt) beside
; itself, so it must live where the user can write. A Start-menu entry, the user's Run entry
; (start at log-on, on by default), the entry in "Apps & features"; the installer's language
; answers the program's first-start language question. An upgrade stops a running monitor
; (WM_CLOSE: it saves first), leaves the data files alone and starts the monitor again.
; The uninstaller keeps the data files unless asked to remove them. Silent: /S (and, for the
; uninstaller, /REMOVEDATA to remove the data files too).

Unicode true
!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!ifndef VERSION | ARCH | STAGE | OUTFILE
  !error "VERSION, ARCH, STAGE and OUTFILE must be defined"
!endif

!define PRODUCT "Klingo-Guard"
!define PUBLISHER "The Klingo-Guard team"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Klingo-Guard"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Klingo-Guard"
!define UNINSTALLER "Uninstall.exe"

!if "${ARCH}" == "x64"
  !define ARCH_TEXT "64-bit"
!else
  !define ARCH_TEXT "32-bit"
!endif

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} (${ARCH_TEXT}) Setup"
UninstallCaption "${PRODUCT} ${VERSION} (${ARCH_TEXT})"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Klingo-Guard"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"
; the same bytes for the same input
SetDateSave off

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${ARCH_TEXT} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var Restart  ; 1: a monitor ran before the files were replaced; it is started again

!define MUI_ICON "../../resources/art/phone1.ico"
!define MUI_UNICON "../../resources/art/phone1.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
; the choice of language is kept for the uninstaller
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINST_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\klingo32.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunNow)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString SecProgramName ${LANG_ENGLISH} "Klingo-Guard (program, Start menu)"
LangString SecProgramName ${LANG_GERMAN} "Klingo-Wache (Programm, Startmenü)"
LangString SecAutostartName ${LANG_ENGLISH} "Start the monitor when I log on"
LangString SecAutostartName ${LANG_GERMAN} "Die Wache beim Anmelden starten"
LangString SecDataName ${LANG_ENGLISH} "Also remove my directory, settings and call log"
LangString SecDataName ${LANG_GERMAN} "Auch Verzeichnis, Einstellungen und Anrufliste entfernen"
LangString RunNow ${LANG_ENGLISH} "Start Klingo-Guard now"
LangString RunNow ${LANG_GERMAN} "Die Klingo-Wache jetzt starten"
LangString Stopping ${LANG_ENGLISH} "Ending the running Klingo-Guard (it saves its settings first)..."
LangString Stopping ${LANG_GERMAN} "Die laufende Klingo-Wache wird beendet (sie speichert vorher ihre Einstellungen)..."
LangString StillRunning ${LANG_ENGLISH} "Klingo-Guard is still running and did not end. End it (Exit!) and try again."
LangString StillRunning ${LANG_GERMAN} "Die Klingo-Wache läuft noch und hat sich nicht beendet. Beenden Sie sie (Ende!) und versuchen Sie es erneut."
LangString Need64 ${LANG_ENGLISH} "This is the 64-bit Klingo-Guard. On 32-bit Windows, install klingo32-${VERSION}-win32-setup.exe."
LangString Need64 ${LANG_GERMAN} "Dies ist die 64-Bit-Klingo-Wache. Unter 32-Bit-Windows installieren Sie klingo32-${VERSION}-win32-setup.exe."

; Ends a running monitor, found by its single-instance mark (the desktop property
; "hKlingoWnd32" holds its main window): WM_CLOSE, on which it saves; then waits for its
; process to end. Sets $Restart to 1 when one ran.
!macro STOP_MONITOR un
Function ${un}StopMonitor
  StrCpy $Restart 0
  System::Call 'user32::GetDesktopWindow() p .r0'
  System::Call 'user32::GetPropW(p r0, w "hKlingoWnd32") p .r1'
  ${If} $1 P<> 0
    System::Call 'user32::IsWindow(p r1) i .r2'
    ${If} $2 <> 0
      DetailPrint "$(Stopping)"
      StrCpy $3 0
      System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r3) i'
      ; SYNCHRONIZE
      System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4'
      SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=30000
      ${If} $4 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r4, i 30000) i .r5'
        System::Call 'kernel32::CloseHandle(p r4)'
      ${Else}
        Sleep 2000
      ${EndIf}
      System::Call 'user32::IsWindow(p r1) i .r2'
      ${If} $2 <> 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDOK
        Abort
      ${EndIf}
      StrCpy $Restart 1
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro STOP_MONITOR ""
!insertmacro STOP_MONITOR "un."

Function .onInit
!if "${ARCH}" == "x64"
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(Need64)" /SD IDOK
    Abort
  ${EndIf}
!endif
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Section "!$(SecProgramName)" SecProgram
  SectionIn RO
  SetShellVarContext current
  Call StopMonitor
  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${STAGE}/klingo32.exe"
  File "${STAGE}/klingo32e.dll"
  File "${STAGE}/klingo32d.dll"
  File "${STAGE}/README.TXT"
  File "${STAGE}/LIESMICH.TXT"
  SetOutPath "$INSTDIR\simulator"
  File "${STAGE}/simulator/CAPI2032.DLL"
  File "${STAGE}/simulator/SIMULATOR.TXT"
  SetOutPath "$INSTDIR"

  ; The first start's language question, answered with the installer's language: a
  ; Klingo.dat holding only the language (the program reads "$N 0" German, "$N 1" English;
  ; every other setting keeps its default). An existing Klingo.dat is never touched.
  ${IfNot} ${FileExists} "$INSTDIR\Klingo.dat"
    FileOpen $0 "$INSTDIR\Klingo.dat" w
    ${If} $LANGUAGE = ${LANG_GERMAN}
      FileWrite $0 "$$N 0$\r$\n"
    ${Else}
      FileWrite $0 "$$N 1$\r$\n"
    ${EndIf}
    FileClose $0
  ${EndIf}

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\klingo32.exe" "" "$INSTDIR\klingo32.exe" 0

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\klingo32.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "$(SecAutostartName)" SecAutostart
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\klingo32.exe"'
SectionEnd

Section "-finish"
  ${IfNot} ${SectionIsSelected} ${SecAutostart}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" "$0"
  ${If} $Restart = 1
    Exec '"$INSTDIR\klingo32.exe"'
  ${EndIf}
SectionEnd

; The program, its shortcut, its Run entry and its registry entries; the data files stay.
Section "!un.$(SecProgramName)" SecUnProgram
  SectionIn RO
  SetShellVarContext current
  Call un.StopMonitor
  Delete "$INSTDIR\klingo32.exe"
  Delete "$INSTDIR\klingo32e.dll"
  Delete "$INSTDIR\klingo32d.dll"
  Delete "$INSTDIR\README.TXT"
  Delete "$INSTDIR\LIESMICH.TXT"
  Delete "$INSTDIR\simulator\CAPI2032.DLL"
  Delete "$INSTDIR\simulator\SIMULATOR.TXT"
  RMDir "$INSTDIR\simulator"
  ; the simulated line beside the program (SIMULATOR.TXT tells to copy it there) and its files
  Delete "$INSTDIR\CAPI2032.DLL"
  Delete "$INSTDIR\capisim.in"
  Delete "$INSTDIR\capisim.log"
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINST_KEY}"
  RMDir "$INSTDIR"
SectionEnd

; Unticked unless the user asks: the caller directory and settings (Klingo.dat), the ring
; alerts and actions (Klingo.Act), the call log (Klingo.tel), the notes (Klingo.txt), traces.
Section /o "un.$(SecDataName)" SecData
  Delete "$INSTDIR\Klingo.dat"
  Delete "$INSTDIR\Klingo.dat.new"
  Delete "$INSTDIR\Klingo.Act"
  Delete "$INSTDIR\Klingo.Act.new"
  Delete "$INSTDIR\Klingo.tel"
  Delete "$INSTDIR\Klingo.txt"
  Delete "$INSTDIR\Klingo.trc"
  Delete "$INSTDIR\Klingo.tr0"
  Delete "$INSTDIR\Klingo.tr1"
  RMDir "$INSTDIR"
SectionEnd

; (after the sections it selects)
Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVEDATA" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecData}
  ${EndIf}
FunctionEnd
