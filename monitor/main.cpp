// brenvolt-monitor: watches the site as the settings file says, until told to stop.
//   (no arguments)        as the process of the user who started it
//   --service             as the service BrenvoltMonitor (the service control manager's call)
//   --install-service     creates the service, or updates it, for this program
//   --uninstall-service   stops and removes the service
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "monitor/monitor_program.h"
#include "monitor/monitor_service.h"
#include "monitor/service_manager_win32.h"
#include "monitor/service_setup.h"
#include "monitor/wide_text.h"

namespace {

// One line for whoever ran the command: on its console, or into the file or pipe it gave.
void PrintLine(const std::string& line) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    bool attached = false;
    if (!output || output == INVALID_HANDLE_VALUE) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        attached = true;
        output = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
        const std::wstring wide = brenvolt::Wide(line + "\r\n");
        WriteConsoleW(output, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        const std::string bytes = line + "\r\n";
        WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    if (attached) {
        CloseHandle(output);
        FreeConsole();
    }
}

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

int Finish(const brenvolt::SetupResult& result) {
    PrintLine(result.line);
    return result.exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring command = arguments && count > 1 ? arguments[1] : L"";
    const bool extra = count > 2;
    if (arguments) LocalFree(arguments);

    if (command.empty()) {
        return static_cast<int>(
            brenvolt::RunMonitor(brenvolt::MonitorMode::Process, nullptr, [](HANDLE) {}));
    }
    if (command == L"--service" && !extra) {
        return static_cast<int>(brenvolt::RunMonitorService());
    }
    brenvolt::WindowsServiceManager manager;
    if (command == L"--install-service" && !extra) {
        return Finish(brenvolt::InstallMonitorService(manager, ProgramPath()));
    }
    if (command == L"--uninstall-service" && !extra) {
        return Finish(brenvolt::UninstallMonitorService(manager));
    }
    PrintLine("用法：brenvolt-monitor.exe [--install-service | --uninstall-service]");
    return ERROR_INVALID_PARAMETER;
}
