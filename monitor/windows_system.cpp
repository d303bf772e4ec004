#include "monitor/windows_system.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "settings/file_system.h"

namespace brenvolt {
namespace {

constexpr std::size_t kMaxBody = 8u << 20;

std::wstring Wide(const std::string& text, UINT codePage) {
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::string HttpErrorText(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_TIMEOUT:
            return "超时";
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return "无法连接";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "无法解析主机名";
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return "连接中断";
        case ERROR_WINHTTP_SECURE_FAILURE:
            return "安全连接失败";
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return "网址无效";
        default:
            return "网络错误 " + std::to_string(code);
    }
}

class InternetHandle {
  public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle_) WinHttpCloseHandle(handle_);
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    HINTERNET handle_;
};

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

}  // namespace

WindowsSystem::WindowsSystem(const MonitorInstance& instance)
    : instance_(instance),
      session_(WinHttpOpen(L"Brenvolt-Monitor/6.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {}

WindowsSystem::~WindowsSystem() {
    if (session_) WinHttpCloseHandle(session_);
}

HttpAnswer WindowsSystem::get(const std::string& url, int timeoutSeconds) {
    HttpAnswer answer;
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG deadline = start + static_cast<ULONGLONG>(timeoutSeconds) * 1000u;
    const auto fail = [&](DWORD code) {
        answer.answered = false;
        answer.error = HttpErrorText(code);
        answer.milliseconds = static_cast<int>(GetTickCount64() - start);
        return answer;
    };
    if (!session_) return fail(GetLastError());

    const std::wstring address = Wide(url, CP_ACP);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return fail(GetLastError());
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    InternetHandle connection(WinHttpConnect(session_, host.c_str(), parts.nPort, 0));
    if (!connection) return fail(GetLastError());
    InternetHandle request(
        WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return fail(GetLastError());
    const int limit = std::max(1, timeoutSeconds) * 1000;
    WinHttpSetTimeouts(request.get(), limit, limit, limit, limit);
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
        return fail(GetLastError());
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.get(), &available)) return fail(GetLastError());
        if (available == 0 || answer.body.size() >= kMaxBody) break;
        if (GetTickCount64() > deadline) return fail(ERROR_WINHTTP_TIMEOUT);
        const std::size_t offset = answer.body.size();
        answer.body.resize(offset + available);
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), answer.body.data() + offset, available, &read)) {
            return fail(GetLastError());
        }
        answer.body.resize(offset + read);
        if (read == 0) break;
    }
    answer.answered = true;
    answer.status = static_cast<int>(status);
    answer.milliseconds = static_cast<int>(GetTickCount64() - start);
    return answer;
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

std::string WindowsSystem::startProgram(const std::string& path) {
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
        return "失败：" + fs::SystemErrorText(static_cast<int>(GetLastError()));
    }
    const std::string result = "已启动（进程 " + std::to_string(process.dwProcessId) + "）";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

std::string WindowsSystem::restartMachine(const std::string& reason) {
    if (!EnableShutdownPrivilege()) {
        return "失败：没有重启权限（" + fs::SystemErrorText(static_cast<int>(GetLastError())) +
               "）";
    }
    std::string message = reason;
    if (!InitiateSystemShutdownExA(
            nullptr, message.data(), 30, TRUE, TRUE,
            SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_HUNG | SHTDN_REASON_FLAG_PLANNED)) {
        return "失败：" + fs::SystemErrorText(static_cast<int>(GetLastError()));
    }
    return "已发出重启命令，30 秒后重启";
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

bool WindowsSystem::waitForStop(int seconds) {
    ULONGLONG remaining = static_cast<ULONGLONG>(std::max(seconds, 0)) * 1000u;
    do {
        const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(remaining, 0x7FFFFFFF));
        if (WaitForSingleObject(instance_.stopEvent(), step) == WAIT_OBJECT_0) return true;
        remaining -= step;
    } while (remaining > 0);
    return false;
}

std::string WindowsSystem::toUtf8(const std::string& ansi) {
    return Narrow(Wide(ansi, CP_ACP), CP_UTF8);
}

}  // namespace brenvolt
