#include "console/console_environment.h"

#include <shellapi.h>

#include "settings/file_system.h"

namespace brenvolt {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return fs::FolderOf(std::string(path, length));
}

void WindowsConsoleEnvironment::shellOpen(HWND owner, const std::string& target) {
    ShellExecuteA(owner, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::string> WindowsConsoleEnvironment::startMonitor() {
    const std::string folder = ProgramFolder();
    const std::string program = folder + kMonitorProgram;
    if (!fs::FileExists(program)) {
        return "找不到监控程序" + program + "，无法启动监控";
    }
    // The monitor says when its settings passed; until then the console waits for that or its end.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kMonitorReadyName);
    if (ready) ResetEvent(ready);
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(),
                        &startup, &process)) {
        const std::string text = fs::SystemErrorText(static_cast<int>(GetLastError()));
        if (ready) CloseHandle(ready);
        return "无法启动监控程序：" + text;
    }
    CloseHandle(process.hThread);
    std::optional<std::string> outcome;
    const HANDLE waitFor[] = {ready, process.hProcess};
    const DWORD woke = ready ? WaitForMultipleObjects(2, waitFor, FALSE, 10000)
                             : WaitForSingleObject(process.hProcess, 2000);
    if (woke == (ready ? WAIT_OBJECT_0 + 1 : WAIT_OBJECT_0)) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        outcome = code == kMonitorAlreadyRunningExit
                      ? std::string(kMonitorAlreadyRunningMessage)
                      : "监控程序已退出：设置文件缺失或不正确，详情请查看监控日志";
    }
    CloseHandle(process.hProcess);
    if (ready) CloseHandle(ready);
    return outcome;
}

MonitorStop WindowsConsoleEnvironment::stopMonitor() {
    return StopMonitor(10000);
}

}  // namespace brenvolt
