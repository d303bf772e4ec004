#include "monitor/program/monitor_service.h"

#include <windows.h>

#include <mutex>

#include "monitor_link/exit_codes.h"
#include "setup/service_definition.h"
#include "monitor/program/monitor_program.h"
#include "monitor/loop/windows/event_log.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

// Settings held by another program are tried for up to 30 s before the service runs.
constexpr DWORD kStartWaitHint = 40000;
constexpr DWORD kStopWaitHint = 3000;

// The service while it runs: its state as the service control manager sees it, and the event
// that a stop request sets.
class MonitorService {
  public:
    void main() {
        status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        handle_ = RegisterServiceCtrlHandlerExW(name_.c_str(), &MonitorService::Control, this);
        if (!handle_) return;
        setStatus(SERVICE_START_PENDING, kStartWaitHint);
        EventLog events;
        // Running only once the settings are accepted: until then Start waits, and a service
        // that gives up on them is seen to end with its own code.
        const unsigned long code = RunMonitor(
            MonitorMode::Service, &events,
            [this](HANDLE stop) {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = stop;
            },
            [this] { setStatus(SERVICE_RUNNING); });
        std::lock_guard<std::mutex> lock(mutex_);
        status_.dwWin32ExitCode =
            code == kMonitorStoppedExit ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
        status_.dwServiceSpecificExitCode = code;
        setLocked(SERVICE_STOPPED, 0);
    }

    const std::wstring& name() const { return name_; }

  private:
    static DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID context) {
        auto& service = *static_cast<MonitorService*>(context);
        switch (control) {
            case SERVICE_CONTROL_STOP:
            case SERVICE_CONTROL_SHUTDOWN:
                service.requestStop();
                return NO_ERROR;
            case SERVICE_CONTROL_INTERROGATE:
                return NO_ERROR;
            default:
                return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    void requestStop() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stop_) return;
        setLocked(SERVICE_STOP_PENDING, kStopWaitHint);
        SetEvent(stop_);
    }

    void setStatus(DWORD state, DWORD waitHint = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        setLocked(state, waitHint);
    }

    void setLocked(DWORD state, DWORD waitHint) {
        status_.dwCurrentState = state;
        status_.dwWaitHint = waitHint;
        status_.dwControlsAccepted =
            state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        status_.dwCheckPoint = pending ? status_.dwCheckPoint + 1 : 0;
        SetServiceStatus(handle_, &status_);
    }

    const std::wstring name_ = Wide(kServiceName);
    SERVICE_STATUS_HANDLE handle_ = nullptr;
    std::mutex mutex_;
    SERVICE_STATUS status_{};
    HANDLE stop_ = nullptr;
};

// The service control manager calls ServiceMain without anything of ours: this is how it finds
// the one service this process runs.
MonitorService* theService = nullptr;

void WINAPI ServiceMain(DWORD, LPWSTR*) {
    if (theService) theService->main();
}

}  // namespace

unsigned long RunMonitorService() {
    MonitorService service;
    theService = &service;
    std::wstring name = service.name();
    SERVICE_TABLE_ENTRYW table[] = {{name.data(), ServiceMain}, {nullptr, nullptr}};
    const unsigned long result = StartServiceCtrlDispatcherW(table) ? 0 : GetLastError();
    theService = nullptr;
    return result;
}

}  // namespace brenvolt
