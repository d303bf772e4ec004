/*
 * Builds a command line from a bare path, wraps batch files in cmd.exe and puts the outcome into
 * words, with the process id or the system's error text.
 */
#include "monitor/windows/program_start_win32.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "monitor/monitor_texts.h"
#include "settings/file_system.h"

namespace brenvolt {
namespace {

// The size check must come first: std::equal reads as many characters of text as ending has. The
// casts keep std::tolower from getting a negative char.
bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

ActionResult StartProgram(const std::string& path) {
    // The whole text is the program: quoted, so that a path with blanks cannot start another.
    std::string application = path;
    std::string commandLine = "\"" + path + "\"";
    if (EndsWithIgnoringCase(path, ".bat") || EndsWithIgnoringCase(path, ".cmd")) {
        char shell[MAX_PATH] = {};
        GetSystemDirectoryA(shell, MAX_PATH);
        application = std::string(shell) + "\\cmd.exe";
        // cmd.exe strips the outer pair of quotes and keeps the inner one: /c ""C:\my
        // jobs\run.bat"" runs "C:\my jobs\run.bat".
        commandLine = "cmd.exe /c \"" + commandLine + "\"";
    }
    const std::string folder = fs::FolderOf(path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // An empty folder becomes nullptr, which lets the program inherit this process's current
    // directory.
    if (!CreateProcessA(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return {false, texts::Failed(fs::SystemErrorText(static_cast<int>(GetLastError())))};
    }
    ActionResult result{true, texts::ProgramStarted(process.dwProcessId)};
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace brenvolt
