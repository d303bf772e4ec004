/*
 * Carries out service requests through the Windows service control manager, and event source
 * registration through the registry. A request on a service opens the manager, then the service
 * with the rights that step needs, and returns 0 or the error number of the call that failed.
 * Handles are opened anew for each request, and ServiceHandle keeps the error of a failed opening
 * beside the handle. A query answers with a state in place of an error number.
 */
#include "setup/service_manager_win32.h"

#include <windows.h>

#include <vector>

#include "platform/system_texts.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

// The closing backslash lets the source's name be appended directly.
const wchar_t kEventSourcesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

// A handle of the service control manager with the error of the call that did not give one.
class ServiceHandle {
  public:
    // The error is taken at construction, because later system calls may overwrite the thread's
    // last error.
    explicit ServiceHandle(SC_HANDLE handle)
        : handle_(handle), error_(handle ? 0 : GetLastError()) {}
    SC_HANDLE get() const { return handle_.get(); }
    explicit operator bool() const { return handle_.valid(); }
    std::uint32_t error() const { return error_; }

  private:
    UniqueServiceHandle handle_;
    std::uint32_t error_;
};

ServiceHandle OpenManager(DWORD access) {
    // The two nulls mean this computer and its active service database.
    return ServiceHandle(OpenSCManagerW(nullptr, nullptr, access));
}

// Does not check manager; callers return its error before they get here.
ServiceHandle OpenService(const ServiceHandle& manager, const std::string& name, DWORD access) {
    return ServiceHandle(OpenServiceW(manager.get(), Wide(name).c_str(), access));
}

// Call it directly on the system call's result, so that the last error still belongs to that call.
std::uint32_t Result(BOOL succeeded) {
    return succeeded ? 0 : GetLastError();
}

// The description, the delayed start and what to do on failure: the parts that CreateService
// does not take. Delayed start and the failure settings are not offered everywhere (Wine has
// neither); the service works without them, so their failure is not one of the installation.
std::uint32_t ConfigureMore(SC_HANDLE service, const ServiceDefinition& definition,
                            bool keepStartType) {
    // A named, writable string, because the structure takes a non-const pointer that must stay
    // valid during the call.
    std::wstring description = Wide(definition.description);
    SERVICE_DESCRIPTIONW text{description.data()};
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &text)) return GetLastError();

    if (!keepStartType) {
        // Windows accepts the delayed flag only for an automatic start, so a service started on
        // demand gets false.
        SERVICE_DELAYED_AUTO_START_INFO delayed{definition.automaticStart &&
                                                definition.delayedAutomaticStart};
        ChangeServiceConfig2W(service, SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &delayed);
    }

    // Seconds become milliseconds here: 60 gives 60000. The vector must live until the call below,
    // as the structure only points to its elements.
    std::vector<SC_ACTION> actions;
    for (const FailureAction& action : definition.failureActions) {
        actions.push_back({action.restart ? SC_ACTION_RESTART : SC_ACTION_NONE,
                           static_cast<DWORD>(action.delaySeconds) * 1000u});
    }
    SERVICE_FAILURE_ACTIONSW failure{};
    // The reset period stays in seconds, unlike the delays of the actions.
    failure.dwResetPeriod = static_cast<DWORD>(definition.failureResetSeconds);
    failure.cActions = static_cast<DWORD>(actions.size());
    failure.lpsaActions = actions.data();
    ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, &failure);
    SERVICE_FAILURE_ACTIONS_FLAG flag{definition.failureActionsOnNonCrashFailures};
    ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &flag);
    return 0;
}

// Delayed start is no start type of its own; ConfigureMore sets it as a separate flag.
DWORD StartType(const ServiceDefinition& definition) {
    return definition.automaticStart ? SERVICE_AUTO_START : SERVICE_DEMAND_START;
}

// The result points into account, so the string must outlive the call that uses it.
const wchar_t* Account(const std::wstring& account) {
    return account.empty() ? nullptr : account.c_str();  // nullptr: LocalSystem
}

}  // namespace

std::uint32_t WindowsServiceManager::create(const ServiceDefinition& definition) {
    // Creating needs a right of its own at the manager; the other requests only connect.
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE);
    if (!manager) return manager.error();
    const std::wstring account = Wide(definition.account);
    // A name already taken fails here with kErrorServiceExists. The full access asked for covers
    // the changes ConfigureMore makes through the same handle.
    const ServiceHandle service(CreateServiceW(
        manager.get(), Wide(definition.name).c_str(), Wide(definition.displayName).c_str(),
        SERVICE_ALL_ACCESS,
        definition.ownProcess ? SERVICE_WIN32_OWN_PROCESS : SERVICE_WIN32_SHARE_PROCESS,
        StartType(definition), SERVICE_ERROR_NORMAL, Wide(definition.imagePath).c_str(), nullptr,
        nullptr, nullptr, Account(account), nullptr));
    if (!service) return service.error();
    return ConfigureMore(service.get(), definition, false);
}

std::uint32_t WindowsServiceManager::reconfigure(const ServiceDefinition& definition,
                                                 bool keepStartType) {
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return manager.error();
    // Setting a restart as failure action needs the right to start the service besides the right
    // to change it; full access includes both.
    const ServiceHandle service = OpenService(manager, definition.name, SERVICE_ALL_ACCESS);
    if (!service) return service.error();
    // In a change, a null account means "leave as it is", so LocalSystem must be named to replace
    // an account set earlier.
    const std::wstring account =
        Wide(definition.account.empty() ? "LocalSystem" : definition.account);
    // The nulls leave the load order group, tag, dependencies and password unchanged.
    if (!ChangeServiceConfigW(
            service.get(),
            definition.ownProcess ? SERVICE_WIN32_OWN_PROCESS : SERVICE_WIN32_SHARE_PROCESS,
            keepStartType ? SERVICE_NO_CHANGE : StartType(definition), SERVICE_ERROR_NORMAL,
            Wide(definition.imagePath).c_str(), nullptr, nullptr, nullptr, account.c_str(), nullptr,
            Wide(definition.displayName).c_str())) {
        return GetLastError();
    }
    // Passes keepStartType on, so that the start type and its delayed flag are kept or replaced
    // together.
    return ConfigureMore(service.get(), definition, keepStartType);
}

std::uint32_t WindowsServiceManager::remove(const std::string& name) {
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return manager.error();
    const ServiceHandle service = OpenService(manager, name, DELETE);
    if (!service) return service.error();
    // Windows only marks the service for deletion; it disappears once it has stopped and the open
    // handles to it are closed.
    return Result(DeleteService(service.get()));
}

std::uint32_t WindowsServiceManager::start(const std::string& name) {
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return manager.error();
    const ServiceHandle service = OpenService(manager, name, SERVICE_START);
    if (!service) return service.error();
    // Success means the start was accepted: the service may still be StartPending, so a caller
    // that needs it running has to query. A service already running gives
    // kErrorServiceAlreadyRunning.
    return Result(StartServiceW(service.get(), 0, nullptr));
}

std::uint32_t WindowsServiceManager::stop(const std::string& name) {
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return manager.error();
    const ServiceHandle service = OpenService(manager, name, SERVICE_STOP);
    if (!service) return service.error();
    // The call requires this structure, though its contents are not used.
    SERVICE_STATUS status{};
    // Success only means the request was delivered; the service may stay StopPending for a while.
    // One that is not running gives kErrorServiceNotActive.
    return Result(ControlService(service.get(), SERVICE_CONTROL_STOP, &status));
}

std::uint32_t WindowsServiceManager::setAutomaticStart(const std::string& name, bool automatic) {
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return manager.error();
    const ServiceHandle service = OpenService(manager, name, SERVICE_CHANGE_CONFIG);
    if (!service) return service.error();
    // Changes the start type alone; the delayed start flag is a separate setting and stays as it
    // was.
    return Result(ChangeServiceConfigW(
        service.get(), SERVICE_NO_CHANGE, automatic ? SERVICE_AUTO_START : SERVICE_DEMAND_START,
        SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

ServiceStatus WindowsServiceManager::query(const std::string& name) {
    ServiceStatus result;
    const ServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return result;
    const ServiceHandle service =
        OpenService(manager, name, SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG);
    if (!service) {
        // Installed, but this user may not ask how it is.
        if (service.error() != ERROR_SERVICE_DOES_NOT_EXIST) result.state = ServiceState::Other;
        return result;
    }
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO,
                              reinterpret_cast<BYTE*>(&status), sizeof status, &needed)) {
        result.state = ServiceState::Other;
        return result;
    }
    switch (status.dwCurrentState) {
        case SERVICE_STOPPED:
            result.state = ServiceState::Stopped;
            break;
        case SERVICE_START_PENDING:
            result.state = ServiceState::StartPending;
            break;
        case SERVICE_STOP_PENDING:
            result.state = ServiceState::StopPending;
            break;
        case SERVICE_RUNNING:
            result.state = ServiceState::Running;
            break;
        // Covers a paused service and the changes into and out of pause.
        default:
            result.state = ServiceState::Other;
            break;
    }
    result.processId = status.dwProcessId;
    result.exitCode = status.dwWin32ExitCode;
    result.serviceExitCode = status.dwServiceSpecificExitCode;

    // Expected to fail: without a buffer it only reports the size needed.
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    // Bytes rather than one structure, because the strings it points to are stored behind it in
    // the same buffer.
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    // If the configuration cannot be read, automaticStart stays false and the status read above is
    // still returned.
    if (needed && QueryServiceConfigW(service.get(), config, needed, &needed)) {
        // True for a delayed automatic start as well, since that has the same start type.
        result.automaticStart = config->dwStartType == SERVICE_AUTO_START;
    }
    return result;
}

bool WindowsServiceManager::processRuns(std::uint32_t processId) {
    const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // An id that no process has gives another error and so false.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to see
    // A process handle is signalled once the process has ended, so a timeout of the zero wait
    // means it still runs. Windows reuses ids, so ask about one queried recently.
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::uint32_t WindowsServiceManager::registerEventSource(const std::string& name,
                                                         const std::string& messageFile) {
    HKEY key = nullptr;
    const std::wstring path = kEventSourcesKey + Wide(name);
    // Opens the key if it exists, so registering again overwrites the values. Registry functions
    // return their error directly, not through GetLastError.
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return static_cast<std::uint32_t>(status);
    const std::wstring file = Wide(messageFile);
    const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
    // The size is in bytes and includes the closing null: a path of 8 characters gives (8 + 1) * 2
    // = 18.
    status = RegSetValueExW(key, L"EventMessageFile", 0, REG_EXPAND_SZ,
                            reinterpret_cast<const BYTE*>(file.c_str()),
                            static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    // Written only after the first value succeeded, so status holds the first failure; the key is
    // closed either way.
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, L"TypesSupported", 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&types), sizeof types);
    }
    RegCloseKey(key);
    return static_cast<std::uint32_t>(status);
}

std::uint32_t WindowsServiceManager::removeEventSource(const std::string& name) {
    const std::wstring path = kEventSourcesKey + Wide(name);
    const LSTATUS status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    // A source that is not registered counts as removed, so removal can be repeated.
    return status == ERROR_FILE_NOT_FOUND ? 0 : static_cast<std::uint32_t>(status);
}

std::string WindowsServiceManager::errorText(std::uint32_t code) {
    return fs::SystemErrorText(static_cast<int>(code));
}

void WindowsServiceManager::pause(int milliseconds) {
    // The number must not be negative: -1 would become INFINITE and the wait would not end.
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace brenvolt
