/*
 * Gives the shared repair logic its Windows hands: one adapter drives the service control manager,
 * the other runs appcmd.exe and collects its output. The two functions at the end build the
 * adapter they need for a single call and pass it on with the name. Service stops and starts are
 * only requests to the system, so that adapter polls until the state is reached or the time is up.
 */
#include "monitor/outage/windows/repair_steps_win32.h"

#include <windows.h>

#include <vector>

#include "monitor/outage/repair_steps.h"
#include "platform/file_system.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

constexpr int kPollMilliseconds = 100;

class WindowsServiceControl final : public ServiceControl {
  public:
    WindowsServiceControl() : manager_(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)) {}

    bool exists(const std::string& name) override {
        // A service that cannot be opened for a status query counts as absent, whatever the cause.
        return manager_.valid() && open(name, SERVICE_QUERY_STATUS).valid();
    }
    std::vector<std::string> runningDependents(const std::string& name) override {
        std::vector<std::string> names;
        const UniqueServiceHandle service = open(name, SERVICE_ENUMERATE_DEPENDENTS);
        if (!service.valid()) return names;
        DWORD needed = 0;
        DWORD count = 0;
        // Called without a buffer, this only tells the bytes needed; zero leaves nothing to list.
        EnumDependentServicesW(service.get(), SERVICE_ACTIVE, nullptr, 0, &needed, &count);
        if (needed == 0) return names;
        // Sized in bytes, not entries: the names that the entries point to lie in the same buffer,
        // so they are copied out before it goes.
        std::vector<unsigned char> buffer(needed);
        auto* entries = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
        if (!EnumDependentServicesW(service.get(), SERVICE_ACTIVE, entries, needed, &needed,
                                    &count)) {
            return names;
        }
        // The system gives them in the reverse of their start order: the order to stop them.
        for (DWORD i = 0; i < count; ++i) names.push_back(Narrow(entries[i].lpServiceName));
        return names;
    }
    bool stop(const std::string& name, int milliseconds) override {
        const UniqueServiceHandle service = open(name, SERVICE_STOP | SERVICE_QUERY_STATUS);
        if (!service.valid()) return false;
        SERVICE_STATUS status{};
        // A service that is already stopped is no failure: the first query of the wait finds it
        // stopped and returns true.
        if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
            GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
            return false;
        }
        return waitFor(service.get(), SERVICE_STOPPED, milliseconds);
    }
    bool start(const std::string& name, int milliseconds) override {
        const UniqueServiceHandle service = open(name, SERVICE_START | SERVICE_QUERY_STATUS);
        if (!service.valid()) return false;
        // Likewise, a service already running, or still starting, goes on to the wait.
        if (!StartServiceW(service.get(), 0, nullptr) &&
            GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
            return false;
        }
        return waitFor(service.get(), SERVICE_RUNNING, milliseconds);
    }

  private:
    UniqueServiceHandle open(const std::string& name, DWORD access) {
        return UniqueServiceHandle(OpenServiceW(manager_.get(), Wide(name).c_str(), access));
    }
    // Queries before it sleeps, so a state already reached costs no wait and 0 milliseconds still
    // gives one look. The limit rounds up to whole polls: 250 means queries at 0, 100, 200 and
    // 300. Time is counted in sleeps, not read from a clock.
    static bool waitFor(SC_HANDLE service, DWORD state, int milliseconds) {
        for (int waited = 0;; waited += kPollMilliseconds) {
            SERVICE_STATUS status{};
            if (!QueryServiceStatus(service, &status)) return false;
            if (status.dwCurrentState == state) return true;
            if (waited >= milliseconds) return false;
            Sleep(kPollMilliseconds);
        }
    }

    UniqueServiceHandle manager_;
};

// appcmd.exe of the system's own folder, never one found by a search path; each run bounded.
class WindowsAppcmd final : public Appcmd {
  public:
    std::optional<AppcmdRun> run(const std::vector<std::string>& arguments) override {
        wchar_t system[MAX_PATH];
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        // A length of MAX_PATH or more means the buffer was too small and holds no path. Nothing
        // is returned when there is no appcmd.exe to run; a failed start gives a run with the
        // error code instead.
        if (length == 0 || length >= MAX_PATH) return std::nullopt;
        const std::wstring program = std::wstring(system) + L"\\inetsrv\\appcmd.exe";
        if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        std::wstring commandLine = L"\"" + program + L"\"";
        // The names hold no quote (the settings refuse one): each argument quoted whole.
        for (const std::string& argument : arguments)
            commandLine += L" \"" + Wide(argument) + L"\"";

        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return AppcmdRun{GetLastError(), ""};
        UniqueHandle reader(readEnd);
        UniqueHandle writer(writeEnd);
        // The pipe's ends are both created inheritable, but the child needs only the one it writes
        // to.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                            CREATE_NO_WINDOW, nullptr, system, &startup, &process)) {
            return AppcmdRun{GetLastError(), ""};
        }
        UniqueHandle thread(process.hThread);
        UniqueHandle child(process.hProcess);
        // The child has its own copy of the write end. With this one still open, the reads below
        // would never see the end of the output.
        writer.close();
        AppcmdRun run;
        const DWORD waited = WaitForSingleObject(child.get(), kServiceStepMilliseconds);
        if (waited != WAIT_OBJECT_0) {
            TerminateProcess(child.get(), ERROR_TIMEOUT);
            // TerminateProcess only begins the end of the process, so it gets up to a second to
            // finish.
            WaitForSingleObject(child.get(), 1000);
        }
        char buffer[4096];
        DWORD read = 0;
        // The size is tested before each read, so the output can pass 65536 by at most 4095 bytes.
        while (run.output.size() < 65536 &&
               ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
            run.output.append(buffer, read);
        }
        DWORD code = 0;
        GetExitCodeProcess(child.get(), &code);
        // A run cut short reports ERROR_TIMEOUT, whatever exit code the process shows.
        run.exitCode = waited == WAIT_OBJECT_0 ? code : ERROR_TIMEOUT;
        return run;
    }
};

}  // namespace

ActionResult RestartWindowsService(const std::string& name) {
    WindowsServiceControl services;
    return RestartServiceWithDependents(services, name);
}

ActionResult RecycleIisPool(const std::string& name) {
    WindowsAppcmd appcmd;
    return RecycleApplicationPool(appcmd, name);
}

}  // namespace brenvolt
