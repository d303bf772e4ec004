#include "monitor/windows_system.h"

#include <aclapi.h>
#include <lm.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "monitor/wide_text.h"
#include "settings/file_system.h"

namespace brenvolt {
namespace {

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
    const bool enabled =
        LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// A function of a library loaded at run time; nullptr when there is none.
template <class Pointer>
Pointer Function(HMODULE library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

WindowsSystem::WindowsSystem(const MonitorInstance& instance, EventLog* events)
    : instance_(instance), events_(events), http_(instance.stopEvent()) {}

HttpAnswer WindowsSystem::get(const std::string& url, int timeoutSeconds) {
    return http_.get(url, timeoutSeconds);
}

void WindowsSystem::reportEvent(EventSeverity severity, const std::string& text) {
    if (events_) events_->report(severity, text);
}

bool WindowsSystem::runsAsAdministrator() {
    BYTE group[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof group;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &size) &&
           CheckTokenMembership(nullptr, group, &member) && member;
}

std::optional<std::string> WindowsSystem::accessRules(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, parts, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    LPSTR text = nullptr;
    std::optional<std::string> rules;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, parts,
                                                             &text, nullptr)) {
        rules = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return rules;
}

std::vector<std::string> WindowsSystem::administratorAccounts() {
    std::vector<std::string> accounts;
    const auto add = [&](PSID sid) {
        LPSTR text = nullptr;
        if (sid && ConvertSidToStringSidA(sid, &text)) {
            accounts.push_back(text);
            LocalFree(text);
        }
    };
    // This very account, when it holds administrator rights.
    HANDLE token = nullptr;
    if (runsAsAdministrator() && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
            add(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
        }
        CloseHandle(token);
    }
    // The members of the Administrators group, under its name in this system's language.
    // netapi32 is loaded only here: actions are rare, and the monitor stays small meanwhile.
    using GetMembers = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*, DWORD, LPDWORD,
                                               LPDWORD, PDWORD_PTR);
    using FreeBuffer = NET_API_STATUS(WINAPI*)(LPVOID);
    HMODULE netapi = LoadLibraryExW(L"netapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const auto getMembers = Function<GetMembers>(netapi, "NetLocalGroupGetMembers");
    const auto freeBuffer = Function<FreeBuffer>(netapi, "NetApiBufferFree");
    BYTE group[SECURITY_MAX_SID_SIZE];
    DWORD groupSize = sizeof group;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (getMembers && freeBuffer &&
        CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &groupSize) &&
        LookupAccountSidW(nullptr, group, name, &nameSize, domain, &domainSize, &use)) {
        LPBYTE members = nullptr;
        DWORD read = 0;
        DWORD total = 0;
        if (getMembers(nullptr, name, 0, &members, MAX_PREFERRED_LENGTH, &read, &total, nullptr) ==
                NERR_Success &&
            members) {
            const auto* list = reinterpret_cast<LOCALGROUP_MEMBERS_INFO_0*>(members);
            for (DWORD i = 0; i < read; ++i) add(list[i].lgrmi0_sid);
        }
        if (members) freeBuffer(members);
    }
    if (netapi) FreeLibrary(netapi);
    return accounts;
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
            const ULONGLONG busy = totalDelta - std::min(totalDelta, idleTicks - previousIdle_);
            load.cpuPercent = static_cast<int>((busy * 100 + totalDelta / 2) / totalDelta);
        }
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
        commandLine = "cmd.exe /c \"" + commandLine + "\"";
    }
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
    if (!InitiateSystemShutdownExA(
            nullptr, message.data(), 30, TRUE, TRUE,
            SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_HUNG | SHTDN_REASON_FLAG_PLANNED)) {
        return {false, "失败：" + fs::SystemErrorText(static_cast<int>(GetLastError()))};
    }
    return {true, "已发出重启命令，30 秒后重启"};
}

Timestamp WindowsSystem::now() {
    FILETIME utcTime{};
    GetSystemTimeAsFileTime(&utcTime);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&utcTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    FILETIME localTime{};
    SystemTimeToFileTime(&local, &localTime);

    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;
    Timestamp stamp;
    stamp.utcSeconds = static_cast<std::int64_t>((Ticks(utcTime) - kUnixEpoch) / 10000000ULL);
    const long long offsetMinutes = (static_cast<long long>(Ticks(localTime) / 10000000ULL) -
                                     static_cast<long long>(Ticks(utcTime) / 10000000ULL) + 30) /
                                    60;
    const long long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u %c%02lld:%02lld", local.wYear,
                  local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                  offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    stamp.local = text;
    return stamp;
}

bool WindowsSystem::waitForStop(std::int64_t milliseconds) {
    ULONGLONG remaining = static_cast<ULONGLONG>(std::max<std::int64_t>(milliseconds, 0));
    do {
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
