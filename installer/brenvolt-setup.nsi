; brenvolt-setup.exe: the console and the monitor in %ProgramFiles%\Brenvolt, the settings
; folder with rules only administrators may change, the service registered but not started,
; Start-menu shortcuts and the entry under "Apps and Features". The uninstaller mirrors it.
; Both take /S. Built by the Windows build (installer/CMakeLists.txt), which writes product.nsh.
; The service runs the monitor as LocalSystem: the programs go only into a folder that nobody
; but administrators can change, made with those rules before anything is put in it, and every
; command of setup is run from setup's own copy of the monitor, never from that folder.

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
; The program folder's rules: SYSTEM and Administrators full control, signed-in users read and
; run, inherited by all inside, nothing inherited from above.
!define PROGRAM_FOLDER_RULES "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;AU)"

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

; The lock is made owned by the Administrators, for them and SYSTEM only. A name made first by
; somebody else says nothing of another setup: only a lock owned by SYSTEM or the Administrators
; refuses this one.
!macro RefuseSecondSetup
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "O:BAD:(A;;GA;;;SY)(A;;GA;;;BA)", i 1, *p .r2, p 0) i .r3'
    ; SECURITY_ATTRIBUTES: its length, the descriptor, not inherited by child processes.
    System::Call '*(i 24, i 0, p r2, i 0, i 0) p .r4'
    System::Call 'kernel32::CreateMutexW(p r4, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
    Pop $1
    System::Free $4
    System::Call 'kernel32::LocalFree(p r2)'
    ${If} $1 = 183  ; ERROR_ALREADY_EXISTS
        ; GetSecurityInfo(handle, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, ...)
        System::Call 'advapi32::GetSecurityInfo(p r0, i 6, i 1, *p .r2, p 0, p 0, p 0, *p .r3) i .r4'
        StrCpy $5 0
        ${If} $4 = 0
            ; WinLocalSystemSid 22, WinBuiltinAdministratorsSid 26
            System::Call 'advapi32::IsWellKnownSid(p r2, i 22) i .r5'
            ${If} $5 = 0
                System::Call 'advapi32::IsWellKnownSid(p r2, i 26) i .r5'
            ${EndIf}
            System::Call 'kernel32::LocalFree(p r3)'
        ${EndIf}
        ${If} $5 <> 0
            MessageBox MB_OK|MB_ICONSTOP "另一个Brenvolt安装或卸载程序正在运行，请等它结束后再试。" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
!macroend

; Runs a command of setup's own copy of the monitor, shows its line in the details and leaves
; its exit code in $0 and its line in $1.
!macro Monitor command
    nsExec::ExecToStack '"$PLUGINSDIR\${MONITOR}" ${command}'
    Pop $0
    Pop $1
    DetailPrint $1
!macroend

; Stops setup with the monitor's line and the exit code it gave.
!macro StopWith what
    MessageBox MB_OK|MB_ICONSTOP "${what}$\r$\n$\r$\n$1（代码 $0）" /SD IDOK
    SetErrorLevel 2
    Abort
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
    !insertmacro Monitor "--stop-service"
    ${If} $0 = ${STOPPED}
        StrCpy $ServiceRan 1
    ${EndIf}
    !insertmacro Monitor "--stop"
    ${If} $0 <> 0
        !insertmacro StopWith "无法停止正在运行的监控程序，安装未进行。"
    ${EndIf}

    ; A drive's root gives its rules to all on it: the programs need a folder of their own.
    StrLen $2 "$INSTDIR"
    ${If} $2 <= 3
        MessageBox MB_OK|MB_ICONSTOP "不能安装到驱动器的根目录 $INSTDIR，请选择一个单独的文件夹，如 $PROGRAMFILES64\Brenvolt。" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\*.*"
        !insertmacro Monitor '--check-program-folder "$INSTDIR"'
        ${If} $0 <> 0
            !insertmacro StopWith "安装未进行。"
        ${EndIf}
    ${Else}
        ; Made with its rules, so that nothing put in it is ever open to others.
        ${GetParent} "$INSTDIR" $2
        CreateDirectory "$2"
        System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${PROGRAM_FOLDER_RULES}", i 1, *p .r2, p 0) i .r3'
        ${If} $3 = 0
            MessageBox MB_OK|MB_ICONSTOP "无法建立程序文件夹 $INSTDIR 的权限，安装未进行。" /SD IDOK
            SetErrorLevel 2
            Abort
        ${EndIf}
        ; SECURITY_ATTRIBUTES: its length, the descriptor, not inherited by child processes.
        System::Call '*(i 24, i 0, p r2, i 0, i 0) p .r4'
        System::Call 'kernel32::CreateDirectoryW(w "$INSTDIR", p r4) i .r3 ?e'
        Pop $5
        System::Free $4
        System::Call 'kernel32::LocalFree(p r2)'
        ${If} $3 = 0
            MessageBox MB_OK|MB_ICONSTOP "无法建立程序文件夹 $INSTDIR（代码 $5），安装未进行。" /SD IDOK
            SetErrorLevel 2
            Abort
        ${EndIf}
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "${STAGE}/Project2.exe"
    File "${STAGE}/${MONITOR}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    !insertmacro Monitor "--prepare-settings-folder"
    ${If} $0 <> 0
        !insertmacro StopWith "设置文件夹 ${SETTINGS_FOLDER} 不安全，监控服务未登记。"
    ${EndIf}
    !insertmacro Monitor '--install-service "$INSTDIR\${MONITOR}"'
    ${If} $0 <> 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "未能登记监控服务（代码 $0）：$1$\r$\n可以在控制台中勾选“作为系统服务运行”后按“开始”再试。" /SD IDOK
    ${ElseIf} $ServiceRan = 1
    ${AndIf} ${FileExists} "${SETTINGS_FILE}"
        !insertmacro Monitor "--start-service"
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
    ; The installed monitor, in the folder only administrators may change.
    nsExec::ExecToLog '"$INSTDIR\${MONITOR}" --stop'
    Pop $0
    nsExec::ExecToLog '"$INSTDIR\${MONITOR}" --uninstall-service'
    Pop $0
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
