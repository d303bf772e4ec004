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
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(),
                        &startup, &process)) {
        return "无法启动监控程序：" + fs::SystemErrorText(static_cast<int>(GetLastError()));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::nullopt;
}

}  // namespace brenvolt
