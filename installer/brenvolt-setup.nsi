; brenvolt-setup.exe: the console and the monitor in %ProgramFiles%\Brenvolt, the settings
; folder with rules only administrators may change, the service registered but not started,
; Start-menu shortcuts and the entry under "Apps and Features". The uninstaller mirrors it.
; Both take /S. Built by the Windows build (installer/CMakeLists.txt), which writes product.nsh.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "product.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

; The version resource of the console is the version shown everywhere.
!getdllversion "${STAGE}/Project2.exe" FILE_VERSION_
!define VERSION "${FILE_VERSION_1}.${FILE_VERSION_2}.${FILE_VERSION_3}.${FILE_VERSION_4}"
!define PRODUCT "Brenvolt网站运行监控精灵"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brenvolt"
!define SETTINGS_FOLDER "C:\qelconfig"
!define SETTINGS_FILE "${SETTINGS_FOLDER}\brenvolt.txt"
!define LOG_FILE "${SETTINGS_FOLDER}\brenvoltlog.txt"
!define MONITOR "brenvolt-monitor.exe"
!define MENU_FOLDER "$SMPROGRAMS\Brenvolt"
!define CONSOLE_SHORTCUT "${MENU_FOLDER}\Brenvolt控制台.lnk"
!define LOG_SHORTCUT "${MENU_FOLDER}\监控日志.lnk"
; Setup and uninstall take turns: one of them at a time on the machine.
!define SETUP_MUTEX "Global\Brenvolt.Setup"
; The monitor's answer to --stop-service when the service was running and is stopped now.
!define STOPPED 0

Name "${PRODUCT} ${FILE_VERSION_1}.${FILE_VERSION_2}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brenvolt"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${MAKER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© ${MAKER}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${FILE_VERSION_1}.${FILE_VERSION_2}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Project2.exe"
!define MUI_FINISHPAGE_RUN_TEXT "启动Brenvolt控制台"
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

Var ServiceRan
Var NewFolder

!macro RefuseSecondSetup
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $1 = 183  ; ERROR_ALREADY_EXISTS
        MessageBox MB_OK|MB_ICONSTOP "另一个Brenvolt安装或卸载程序正在运行，请等它结束后再试。" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
!macroend

; Runs a command of the monitor, shows its line in the details and leaves its exit code in $0.
!macro Monitor program command
    nsExec::ExecToLog '"${program}" ${command}'
    Pop $0
!macroend

Function .onInit
    SetShellVarContext all
    SetRegView 64
    !insertmacro RefuseSecondSetup
FunctionEnd

Section "Brenvolt" SectionPrograms
    SectionIn RO

    ; The new monitor stops whatever monitor runs, so that the programs can be replaced.
    InitPluginsDir
    File "/oname=$PLUGINSDIR\${MONITOR}" "${STAGE}/${MONITOR}"
    StrCpy $ServiceRan 0
    !insertmacro Monitor "$PLUGINSDIR\${MONITOR}" "--stop-service"
    ${If} $0 = ${STOPPED}
        StrCpy $ServiceRan 1
    ${EndIf}
    !insertmacro Monitor "$PLUGINSDIR\${MONITOR}" "--stop"
    ${If} $0 <> 0
        MessageBox MB_OK|MB_ICONSTOP "无法停止正在运行的监控程序（代码 $0），安装未进行。" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}

    StrCpy $NewFolder 1
    ${If} ${FileExists} "$INSTDIR\*.*"
        StrCpy $NewFolder 0
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "${STAGE}/Project2.exe"
    File "${STAGE}/${MONITOR}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; A folder made here for a program that runs as LocalSystem: only administrators may change it.
    ${If} $NewFolder = 1
        !insertmacro Monitor "$INSTDIR\${MONITOR}" "--protect-program-folder"
    ${EndIf}

    !insertmacro Monitor "$INSTDIR\${MONITOR}" "--prepare-settings-folder"
    !insertmacro Monitor "$INSTDIR\${MONITOR}" "--install-service"
    ${If} $0 <> 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "未能登记监控服务（代码 $0）：可以在控制台中勾选“作为系统服务运行”后按“开始”再试。" /SD IDOK
    ${ElseIf} $ServiceRan = 1
    ${AndIf} ${FileExists} "${SETTINGS_FILE}"
        !insertmacro Monitor "$INSTDIR\${MONITOR}" "--start-service"
    ${EndIf}

    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${CONSOLE_SHORTCUT}" "$INSTDIR\Project2.exe" "" "$INSTDIR\Project2.exe" 0
    CreateShortcut "${LOG_SHORTCUT}" "$WINDIR\notepad.exe" '"${LOG_FILE}"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${FILE_VERSION_1}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${FILE_VERSION_2}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_PAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Project2.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
    !insertmacro RefuseSecondSetup
FunctionEnd

Section "un.Brenvolt程序、服务和快捷方式" SectionUninstallPrograms
    SectionIn RO
    !insertmacro Monitor "$INSTDIR\${MONITOR}" "--stop"
    !insertmacro Monitor "$INSTDIR\${MONITOR}" "--uninstall-service"
    Delete "$INSTDIR\Project2.exe"
    Delete "$INSTDIR\${MONITOR}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${CONSOLE_SHORTCUT}"
    Delete "${LOG_SHORTCUT}"
    RMDir "${MENU_FOLDER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The administrator's data stay unless asked for here.
Section /o "un.设置文件和监控日志（${SETTINGS_FOLDER}）" SectionUninstallData
    RMDir /r "${SETTINGS_FOLDER}"
SectionEnd
