// brenvolt-monitor: watches the site as the settings file says, until told to stop.
//   (no arguments)        as the process of the user who started it
//   --service             as the service BrenvoltMonitor (the service control manager's call)
//   --install-service ["program"]
//                         creates the service, or updates it, for this program or the one
//                         named (setup runs its own copy of this program for its commands)
//   --uninstall-service   stops and removes the service
//   --start-service       starts the installed service
//   --stop-service        stops the service (exit code 1062 when it was not running)
//   --stop                stops the monitor that runs, the service or a process
//   --prepare-settings-folder
//                         creates the settings folder that only administrators may change,
//                         or gives an existing one those rules
//   --protect-program-folder
//                         gives this program's folder those rules when others could change it
//   --report              makes c:\qelconfig\brenvoltreport.html from the record now
//   --check-once [-]      one check as the monitor takes it, told line by line: 0 when it
//                         passed, 1 when not, 2 without settings
//   --test-alert [-]      sends a test message through each gateway of the settings and says
//                         what each answered: 0 when all took it, 1 when one did not, 2 when
//                         there is none to send through
//   (with "-" both take the settings, as the file's bytes, from the standard input)
//   --check-program-folder "folder"
//                         0 when the programs may be put there: only administrators could
//                         change it, the folders above or what it holds; 3 when it is not there
//   --maintenance 30m ["reason"] | --maintenance end
//                         maintenance now, for a while (90s, 30m, 2h, up to a week), or no more
#include <windows.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "monitor_link/exit_codes.h"
#include "record/log_file.h"
#include "platform/program_reach_win32.h"
#include "setup/service_manager_win32.h"
#include "setup/service_setup.h"
#include "setup/setup_commands_win32.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/program/check_once_command.h"
#include "monitor/loop/maintenance_command.h"
#include "monitor_link/named_objects.h"
#include "platform/administrators.h"
#include "platform/local_time.h"
#include "monitor/program/command_texts.h"
#include "monitor/program/monitor_program.h"
#include "monitor/program/monitor_service.h"
#include "monitor/program/report_command.h"
#include "monitor/program/test_alert.h"
#include "brenvolt/product.h"
#include "platform/file_system.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace {

// One line for whoever ran the command: on its console, or into the file or pipe it gave.
void PrintLine(const std::string& line) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    brenvolt::UniqueHandle console;
    const bool attached = !output || output == INVALID_HANDLE_VALUE;
    if (attached) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        console.reset(CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
        output = console.get();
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
        console.close();
        FreeConsole();
    }
}

// The words after the program's name. Quotes hold a path with blanks together; a backslash is
// a backslash (no path here ends in one before a quote).
std::vector<std::wstring> Arguments() {
    const std::wstring line = GetCommandLineW();
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        at = line.find(L'"', 1);
        at = at == std::wstring::npos ? line.size() : at + 1;
    } else {
        at = std::min(line.find_first_of(L" \t"), line.size());
    }
    std::vector<std::wstring> words;
    while (at < line.size()) {
        at = line.find_first_not_of(L" \t", at);
        if (at == std::wstring::npos) break;
        std::wstring word;
        bool quoted = false;
        for (; at < line.size() && (quoted || (line[at] != L' ' && line[at] != L'\t')); ++at) {
            if (line[at] == L'"') {
                quoted = !quoted;
            } else {
                word.push_back(line[at]);
            }
        }
        words.push_back(word);
    }
    return words;
}

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

constexpr const wchar_t* kCommands[] = {L"--service",
                                        L"--install-service",
                                        L"--uninstall-service",
                                        L"--start-service",
                                        L"--stop-service",
                                        L"--stop",
                                        L"--prepare-settings-folder",
                                        L"--report",
                                        L"--protect-program-folder",
                                        L"--check-program-folder",
                                        L"--check-once",
                                        L"--maintenance",
                                        L"--test-alert"};

int Finish(const brenvolt::SetupResult& result) {
    PrintLine(result.line);
    return result.exitCode;
}

// --help, --version, or what was not understood, named: the first unknown word, or the word
// after a command that takes none.
int AnswerTheRest(const std::vector<std::wstring>& arguments) {
    const std::wstring& command = arguments[0];
    if (command == L"--help" || command == L"-h" || command == L"/?") {
        PrintLine(brenvolt::texts::kUsage);
        for (const char* line : brenvolt::texts::kHelpLines) PrintLine(line);
        return 0;
    }
    if (command == L"--version" && arguments.size() == 1) {
        PrintLine(brenvolt::texts::VersionLine(BRENVOLT_PRODUCT_VERSION_TEXT));
        return 0;
    }
    const bool known =
        std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
    PrintLine(brenvolt::texts::UnknownArgument(
        brenvolt::Narrow(known && arguments.size() > 1 ? arguments[1] : command)));
    PrintLine(brenvolt::texts::kUsage);
    return ERROR_INVALID_PARAMETER;
}

int Run() {
    const std::vector<std::wstring> arguments = Arguments();
    std::wstring command = arguments.empty() ? L"" : arguments[0];
    const bool extra = arguments.size() > 1;

    if (arguments.empty()) {
        return static_cast<int>(
            brenvolt::RunMonitor(brenvolt::MonitorMode::Process, nullptr, [](HANDLE) {}));
    }
    if (command == L"--service" && !extra) {
        return static_cast<int>(brenvolt::RunMonitorService());
    }
    brenvolt::WindowsServiceManager manager;
    // The two commands that name a place take it as their one argument.
    const std::string named = arguments.size() == 2 ? brenvolt::Narrow(arguments[1]) : "";
    if (command == L"--install-service" && arguments.size() <= 2) {
        const std::string program = extra ? named : ProgramPath();
        if (!brenvolt::fs::FileExists(program)) {
            return Finish({ERROR_FILE_NOT_FOUND, brenvolt::setup_texts::NoSuchProgram(program)});
        }
        brenvolt::WindowsPlaceRules places;
        return Finish(brenvolt::InstallMonitorService(manager, program,
                                                      brenvolt::ExistingStart::Keep, places));
    }
    if (command == L"--maintenance" && arguments.size() <= 3) {
        const brenvolt::MaintenanceCommandMachine machine{brenvolt::RunsAsAdministrator(),
                                                          brenvolt::TimestampNow(),
                                                          brenvolt::TellMonitorOfMaintenance};
        return Finish(brenvolt::OrderMaintenance(
            brenvolt::MonitorPaths::Fixed(),
            named.empty() && arguments.size() > 1 ? brenvolt::Narrow(arguments[1]) : named,
            arguments.size() == 3 ? brenvolt::Narrow(arguments[2]) : "", machine));
    }
    if (command == L"--check-program-folder" && arguments.size() == 2) {
        return Finish(brenvolt::CheckProgramFolder(named));
    }
    // The commands on demand take the settings from the standard input after "-".
    const bool fromInput = arguments.size() == 2 && arguments[1] == L"-";
    if (command == L"--check-once" && (!extra || fromInput)) {
        return brenvolt::CheckOnceCommand(fromInput, PrintLine);
    }
    if (command == L"--test-alert" && (!extra || fromInput)) {
        return brenvolt::SendTestAlert(fromInput, PrintLine);
    }
    if (extra) command.clear();
    if (command == L"--uninstall-service") {
        return Finish(brenvolt::UninstallMonitorService(manager));
    }
    if (command == L"--start-service") return Finish(brenvolt::StartMonitorService(manager));
    if (command == L"--stop-service") return Finish(brenvolt::StopMonitorService(manager));
    if (command == L"--stop") return Finish(brenvolt::StopAnyMonitor(manager));
    if (command == L"--prepare-settings-folder") return Finish(brenvolt::PrepareSettingsFolder());
    if (command == L"--report") return Finish(brenvolt::WriteReportNow(manager));
    if (command == L"--protect-program-folder") {
        return Finish(brenvolt::ProtectProgramFolder(ProgramPath()));
    }
    return AnswerTheRest(arguments);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // What escapes is logged, and the exit code says so.
    try {
        return Run();
    } catch (const std::exception& error) {
        brenvolt::AppendLogLine(brenvolt::MonitorPaths::Fixed(),
                                brenvolt::texts::InternalError(error.what()));
    } catch (...) {
        brenvolt::AppendLogLine(brenvolt::MonitorPaths::Fixed(),
                                brenvolt::texts::kUnknownInternalError);
    }
    return static_cast<int>(brenvolt::kMonitorInternalErrorExit);
}
