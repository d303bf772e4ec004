#include "monitor/outage/windows/program_start_win32.h"

#include <windows.h>

#include <cctype>
#include <cstring>

#include "platform/program_reach.h"
#include "monitor/words/monitor_texts.h"
#include "platform/ascii_text.h"
#include "platform/file_system.h"
#include "platform/system_texts.h"

namespace brenvolt {
namespace {

// This process's environment with PATH set to the system's own folders and the program's: a
// folder that others can change, named in the PATH the monitor inherited, must not decide what
// a command in a batch file starts.
std::string EnvironmentFor(const std::string& programFolder) {
    char system[MAX_PATH] = {};
    char windows[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string path = "PATH=" + std::string(system) + ";" + windows + ";" + system + "\\Wbem;" +
                       system + "\\WindowsPowerShell\\v1.0";
    if (!programFolder.empty()) path += ";" + programFolder.substr(0, programFolder.size() - 1);

    std::string block;
    LPCH strings = GetEnvironmentStringsA();
    for (const char* entry = strings; entry && *entry; entry += std::strlen(entry) + 1) {
        if (!StartsWithIgnoringAsciiCase(entry, "PATH=")) block.append(entry).push_back('\0');
    }
    if (strings) FreeEnvironmentStringsA(strings);
    block.append(path).push_back('\0');
    block.push_back('\0');
    return block;
}

}  // namespace

StartedProgram StartProgram(const std::string& path) {
    // The whole text is the program: quoted, so that a path with blanks cannot start another.
    std::string application = path;
    std::string commandLine = "\"" + path + "\"";
    if (IsBatchFile(path)) {
        char shell[MAX_PATH] = {};
        GetSystemDirectoryA(shell, MAX_PATH);
        application = std::string(shell) + "\\cmd.exe";
        commandLine = "cmd.exe /c \"" + commandLine + "\"";
    }
    const std::string folder = fs::FolderOf(path);
    std::string environment = EnvironmentFor(folder);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return {{false, texts::Failed(fs::SystemErrorText(static_cast<int>(GetLastError())))},
                UniqueHandle()};
    }
    UniqueHandle(process.hThread).close();
    return {{true, texts::ProgramStarted(process.dwProcessId)}, UniqueHandle(process.hProcess)};
}

}  // namespace brenvolt
