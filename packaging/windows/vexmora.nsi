; The Windows installer: both bitnesses of every format, each where its hosts
; scan, the host tools, and an uninstaller in the system's list of programs.
; Built on Linux by make_windows_installer.sh, which defines VERSION, OUTPUT,
; the source folder SOURCE_DIR and the two build folders WIN32_BUILD and
; WIN64_BUILD. /S installs silently with the defaults.
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

Name "Vexmora ${VERSION}"
OutFile "${OUTPUT}"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES64\Vexmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexmora"
!define SETTINGS_KEY "Software\Orbanel\Vexmora Installer"

Var Vst2Folder64
Var Vst2Folder32

; The two VST 2 folders are the user's choice: hosts differ in where they
; look. Defaults are the shared folders most hosts scan; a folder chosen
; before is offered again.
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Vexmora needs 64-bit Windows (its 32-bit plug-ins are installed beside the 64-bit ones)." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ReadRegStr $Vst2Folder64 HKLM "${SETTINGS_KEY}" "Vst2Folder64"
  ReadRegStr $Vst2Folder32 HKLM "${SETTINGS_KEY}" "Vst2Folder32"
  ${If} $Vst2Folder64 == ""
    StrCpy $Vst2Folder64 "$COMMONFILES64\VST2"
  ${EndIf}
  ${If} $Vst2Folder32 == ""
    StrCpy $Vst2Folder32 "$COMMONFILES32\VST2"
  ${EndIf}
FunctionEnd

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_HEADER_TEXT "64-bit VST 2 folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 64-bit host looks for VST 2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the 64-bit Vexmora.dll into this folder. Choose the folder your 64-bit host (REAPER, Bitwig Studio, Cubase, Live, FL Studio) scans for VST 2 plug-ins."
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Folder64
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst2Folder64
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "32-bit VST 2 folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 32-bit host looks for VST 2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the 32-bit Vexmora.dll into this folder, for 32-bit hosts. It must not be the 64-bit folder: both files are called Vexmora.dll."
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Folder32
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst2Folder32
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Host tools and documents" SectionTools
  SectionIn RO
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "/oname=vexmora-host.exe" "${WIN64_BUILD}/host/vexmora-host.exe"
  File "/oname=vexmora-host-32.exe" "${WIN32_BUILD}/host/vexmora-host.exe"
  File "/oname=README.txt" "${SOURCE_DIR}/README.md"
  File "/oname=CHANGELOG.txt" "${SOURCE_DIR}/CHANGELOG.md"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vexmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orbanel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "VST 2 (64-bit)" SectionVst2x64
  SetRegView 64
  SetOutPath "$Vst2Folder64"
  File "${WIN64_BUILD}/plugin/Vexmora.dll"
  WriteRegStr HKLM "${SETTINGS_KEY}" "Vst2Folder64" "$Vst2Folder64"
SectionEnd

Section "VST 2 (32-bit)" SectionVst2x86
  SetRegView 64
  SetOutPath "$Vst2Folder32"
  File "${WIN32_BUILD}/plugin/Vexmora.dll"
  WriteRegStr HKLM "${SETTINGS_KEY}" "Vst2Folder32" "$Vst2Folder32"
SectionEnd

; One bundle per bitness, in the folder each bitness's hosts scan.
Section "VST 3" SectionVst3
  SetOutPath "$COMMONFILES64\VST3\Vexmora.vst3\Contents\x86_64-win"
  File "${WIN64_BUILD}/Vexmora.vst3/Contents/x86_64-win/Vexmora.vst3"
  SetOutPath "$COMMONFILES32\VST3\Vexmora.vst3\Contents\x86-win"
  File "${WIN32_BUILD}/Vexmora.vst3/Contents/x86-win/Vexmora.vst3"
SectionEnd

Section "CLAP" SectionClap
  SetOutPath "$COMMONFILES64\CLAP"
  File "${WIN64_BUILD}/clap/Vexmora.clap"
  SetOutPath "$COMMONFILES32\CLAP"
  File "${WIN32_BUILD}/clap/Vexmora.clap"
SectionEnd

Function SkipVst2Folder64
  ${IfNot} ${SectionIsSelected} ${SectionVst2x64}
    Abort
  ${EndIf}
FunctionEnd

Function SkipVst2Folder32
  ${IfNot} ${SectionIsSelected} ${SectionVst2x86}
    Abort
  ${EndIf}
FunctionEnd

; The uninstaller removes what the installer put down, from the folders it
; recorded, and leaves the user's own files (a Vexmora.bnk saved beside a
; module, the learned controllers in the registry) alone.
Section "Uninstall"
  SetRegView 64
  ReadRegStr $Vst2Folder64 HKLM "${SETTINGS_KEY}" "Vst2Folder64"
  ReadRegStr $Vst2Folder32 HKLM "${SETTINGS_KEY}" "Vst2Folder32"
  ${If} $Vst2Folder64 != ""
    Delete "$Vst2Folder64\Vexmora.dll"
  ${EndIf}
  ${If} $Vst2Folder32 != ""
    Delete "$Vst2Folder32\Vexmora.dll"
  ${EndIf}
  Delete "$COMMONFILES64\VST3\Vexmora.vst3\Contents\x86_64-win\Vexmora.vst3"
  RMDir "$COMMONFILES64\VST3\Vexmora.vst3\Contents\x86_64-win"
  RMDir "$COMMONFILES64\VST3\Vexmora.vst3\Contents"
  RMDir "$COMMONFILES64\VST3\Vexmora.vst3"
  Delete "$COMMONFILES32\VST3\Vexmora.vst3\Contents\x86-win\Vexmora.vst3"
  RMDir "$COMMONFILES32\VST3\Vexmora.vst3\Contents\x86-win"
  RMDir "$COMMONFILES32\VST3\Vexmora.vst3\Contents"
  RMDir "$COMMONFILES32\VST3\Vexmora.vst3"
  Delete "$COMMONFILES64\CLAP\Vexmora.clap"
  Delete "$COMMONFILES32\CLAP\Vexmora.clap"
  Delete "$INSTDIR\vexmora-host.exe"
  Delete "$INSTDIR\vexmora-host-32.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\CHANGELOG.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
SectionEnd
