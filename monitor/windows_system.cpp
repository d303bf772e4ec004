/*
 * Turns the monitor's requests into Win32 calls and hands back plain values: load percentages, a
 * result with its text, UTF-8. Page requests, event reports and account checks go straight on to
 * helpers, while load sampling, program starts, restarts and waiting are worked out here. Load is
 * a difference between two calls, so the object carries the last idle and total times from one
 * sample to the next. The instance's stop event is shared: the HTTP member receives it at
 * construction and waitForStop waits on it.
 */
#include "monitor/windows_system.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "monitor/administrators.h"
#include "monitor/local_time.h"
#include "monitor/wide_text.h"
#include "settings/file_system.h"

namespace brenvolt {
namespace {

// A count of 100 ns units, 10,000,000 to the second. The cast must come before the shift: a 32-bit
// value cannot be shifted by 32.
ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds even when the account does not hold the privilege; only
    // GetLastError tells, so it is read at once, before another call can change it.
    const bool enabled =
        LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    // std::equal gets no end for text, so the size test above keeps it from running past the start
    // of a shorter one.
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

WindowsSystem::WindowsSystem(const MonitorInstance& instance, EventLog* events)
    : instance_(instance), events_(events), http_(instance.stopEvent()) {}

HttpAnswer WindowsSystem::get(const std::string& url, int timeoutSeconds) {
    return http_.get(url, timeoutSeconds);
}

void WindowsSystem::reportEvent(EventSeverity severity, const std::string& text) {
    // Without an event log the report is dropped.
    if (events_) events_->report(severity, text);
}

bool WindowsSystem::runsAsAdministrator() {
    return RunsAsAdministrator();
}

std::optional<std::string> WindowsSystem::accessRules(const std::string& path) {
    return fs::AccessRulesOf(path);
}

std::vector<std::string> WindowsSystem::administratorAccounts() {
    return AdministratorAccounts();
}

MachineLoad WindowsSystem::sampleLoad() {
    MachineLoad load;
    FILETIME idle{}, kernel{}, user{};
    if (GetSystemTimes(&idle, &kernel, &user)) {
        const ULONGLONG idleTicks = Ticks(idle);
        const ULONGLONG total = Ticks(kernel) + Ticks(user);  // kernel time includes idle time
        const ULONGLONG totalDelta = total - previousTotal_;
        // At least 100 ms of processor time, or the figure says nothing.
        if (previousTotal_ != 0 && totalDelta >= 1000000) {
            // If total grew by 20,000,000 and idle by 15,000,000, busy is 5,000,000 and the load
            // 25%. The min keeps the unsigned subtraction from wrapping when idle grew more than
            // total.
            const ULONGLONG busy = totalDelta - std::min(totalDelta, idleTicks - previousIdle_);
            load.cpuPercent = static_cast<int>((busy * 100 + totalDelta / 2) / totalDelta);
        }
        // Moved on even when no percentage was given, so the next sample covers only the time
        // since this one.
        previousIdle_ = idleTicks;
        previousTotal_ = total;
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) load.memoryPercent = static_cast<int>(memory.dwMemoryLoad);
    return load;
}

ActionResult WindowsSystem::startProgram(const std::string& path) {
    // The whole text is the program: quoted, so that a path with blanks cannot start another.
    std::string application = path;
    std::string commandLine = "\"" + path + "\"";
    if (EndsWithIgnoringCase(path, ".bat") || EndsWithIgnoringCase(path, ".cmd")) {
        char shell[MAX_PATH] = {};
        GetSystemDirectoryA(shell, MAX_PATH);
        application = std::string(shell) + "\\cmd.exe";
        // cmd strips the outer pair of quotes after /c, which leaves the path still quoted:
        // ""C:\my tools\fix.bat"" runs "C:\my tools\fix.bat".
        commandLine = "cmd.exe /c \"" + commandLine + "\"";
    }
    // The program starts in its own folder; with none in the path it inherits the monitor's.
    const std::string folder = fs::FolderOf(path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return {false, "失败：" + fs::SystemErrorText(static_cast<int>(GetLastError()))};
    }
    ActionResult result{true, "已启动（进程 " + std::to_string(process.dwProcessId) + "）"};
    // Closing the handles does not end the program; nobody waits for it, so success means started,
    // not finished.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

ActionResult WindowsSystem::restartMachine(const std::string& reason) {
    if (!EnableShutdownPrivilege()) {
        return {false, "失败：没有重启权限（" +
                           fs::SystemErrorText(static_cast<int>(GetLastError())) + "）"};
    }
    std::string message = reason;
    // The 30 is the countdown in seconds, repeated in the text below; the two TRUEs force
    // applications closed and restart afterwards.
    if (!InitiateSystemShutdownExA(
            nullptr, message.data(), 30, TRUE, TRUE,
            SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_HUNG | SHTDN_REASON_FLAG_PLANNED)) {
        return {false, "失败：" + fs::SystemErrorText(static_cast<int>(GetLastError()))};
    }
    return {true, "已发出重启命令，30 秒后重启"};
}

Timestamp WindowsSystem::now() {
    return TimestampNow();
}

bool WindowsSystem::waitForStop(std::int64_t milliseconds) {
    ULONGLONG remaining = static_cast<ULONGLONG>(std::max<std::int64_t>(milliseconds, 0));
    do {
        // Long waits go in steps, as a DWORD cannot hold them and 0xFFFFFFFF would mean forever:
        // 3,000,000,000 ms becomes 2,147,483,647 and 852,516,353. Zero or less still checks the
        // event once.
        const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(remaining, 0x7FFFFFFF));
        if (WaitForSingleObject(instance_.stopEvent(), step) == WAIT_OBJECT_0) return true;
        remaining -= step;
    } while (remaining > 0);
    return false;
}

std::int64_t WindowsSystem::steadyMilliseconds() {
    return static_cast<std::int64_t>(GetTickCount64());
}

std::string WindowsSystem::toUtf8(const std::string& ansi) {
    return Narrow(Wide(ansi, CP_ACP), CP_UTF8);
}

}  // namespace brenvolt
