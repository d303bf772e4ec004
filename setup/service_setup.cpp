/*
 * Turns requests to install, remove, start and stop the monitor's service into calls on a
 * ServiceManager, and answers with an exit code and one line of text. System error numbers pass
 * through as exit codes, and Failure words those that have no text of their own. Starting and
 * stopping go on after the manager has accepted the call: they poll its status, judged by
 * ServiceRuns, until the service settles or a limit passes. No state is kept here between calls.
 */
#include "setup/service_setup.h"

#include "monitor_link/link_texts.h"
#include "setup/setup_texts.h"

namespace brenvolt {
namespace {

// The waits add up this pause instead of reading a clock, so time spent inside query or ready
// comes on top of the limits below.
constexpr int kPollMilliseconds = 50;
constexpr int kStopMilliseconds = 10000;
// The service reports it runs once its settings are read: held by another program, they are
// tried for up to 30 s.
constexpr int kStartMilliseconds = 40000;
// The manager may have a service's end a moment after its process is gone.
constexpr int kSettleMilliseconds = 2000;

// Access denied replaces what with the administrator text, since missing rights explain the
// failure whichever step met it. Callers that have already tested for that code can therefore pass
// an empty what.
SetupResult Failure(ServiceManager& manager, std::uint32_t code, const std::string& what) {
    if (code == kErrorAccessDenied) return {static_cast<int>(code), kNeedsAdministratorMessage};
    return {static_cast<int>(code), what + "：" + manager.errorText(code)};
}

}  // namespace

SetupResult InstallMonitorService(ServiceManager& manager, const std::string& programPath,
                                  ExistingStart existingStart, PlaceRules& places) {
    // Judged before the manager is called, so a refusal leaves an existing service and its event
    // source as they were. A folder with too much in it to judge is refused too.
    if (const auto unsafe = ProgramReachableByOthers(programPath, places)) {
        return {static_cast<int>(kErrorUnsafeProgramPlace),
                unsafe->tooManyToJudge ? setup_texts::ServiceProgramFolderTooLarge(unsafe->path)
                                       : setup_texts::ServiceProgramOthersCanChange(unsafe->path)};
    }
    const ServiceDefinition service = MonitorServiceDefinition(programPath);
    std::uint32_t code = manager.create(service);
    // Creating first and falling back to reconfigure needs no query beforehand. The answer is kept
    // apart because code is overwritten next, and the closing text depends on it.
    const bool existed = code == kErrorServiceExists;
    if (existed) code = manager.reconfigure(service, existingStart == ExistingStart::Keep);
    if (code != 0) return Failure(manager, code, setup_texts::kCannotInstallService);
    // The program serves as the message file of its own event source. A failure here does not take
    // the service back out; installing again then goes through reconfigure.
    code = manager.registerEventSource(service.name, programPath);
    if (code != 0) return Failure(manager, code, setup_texts::kCannotRegisterSource);
    return {0, setup_texts::ServiceInstalled(existed, service.name, service.imagePath)};
}

SetupResult UninstallMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        // An event source may be left over without its service, so it is removed here as well.
        // Only access denied is reported; after any other outcome the command still gives 0.
        const std::uint32_t code = manager.removeEventSource(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        return {0, setup_texts::kServiceNotInstalled};
    }
    // Windows merely marks a running service for deletion, so it is stopped first. Apart from
    // access denied, neither a stop error nor a late end holds up the removal.
    if (ServiceRuns(manager, status)) {
        const std::uint32_t code = manager.stop(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        if (code == 0) WaitForServiceStop(manager, kStopMilliseconds);
    }
    std::uint32_t code = manager.remove(kServiceName);
    // A service that disappeared after the query counts as removed.
    if (code != 0 && code != kErrorServiceDoesNotExist) {
        return Failure(manager, code, setup_texts::kCannotRemoveService);
    }
    code = manager.removeEventSource(kServiceName);
    if (code != 0) return Failure(manager, code, setup_texts::kCannotRemoveSource);
    return {0, setup_texts::ServiceRemoved(kServiceName)};
}

SetupResult StartMonitorService(ServiceManager& manager) {
    std::uint32_t code = manager.start(kServiceName);
    if (code == kErrorServiceDoesNotExist) {
        return {static_cast<int>(code), setup_texts::kServiceNotInstalled};
    }
    if (code == kErrorServiceAlreadyRunning) {
        return {static_cast<int>(code), link_texts::kServiceAlreadyRunning};
    }
    if (code != 0) return Failure(manager, code, setup_texts::kCannotStartService);
    // The manager accepts a start before the service has finished starting, so the outcome has to
    // be waited for.
    const ServiceStartWait wait = WaitForServiceStart(manager);
    switch (wait.end) {
        case StartWaitEnd::Running:
            return {0, setup_texts::ServiceStarted(kServiceName)};
        case StartWaitEnd::StillStarting:
            return {static_cast<int>(kErrorServiceRequestTimeout),
                    setup_texts::ServiceStillStarting(kServiceName)};
        case StartWaitEnd::Vanished:
            // Gone without saying so: its exit code is nobody's to tell.
            return {static_cast<int>(kErrorProcessAborted), setup_texts::ServiceEndedAtStart("")};
        case StartWaitEnd::Ended:
            break;
    }
    const ServiceStatus& status = wait.status;
    // A service that ended during its start must not yield 0, even if it reported no error. Exit
    // code 0 with service code 3 gives kErrorServiceSpecific and a text naming 3; exit code 5
    // gives 5 and the system's text for it.
    code = status.exitCode == 0 ? kErrorServiceSpecific : status.exitCode;
    const std::string own = code == kErrorServiceSpecific
                                ? setup_texts::OwnExitCode(status.serviceExitCode)
                                : "：" + manager.errorText(code);
    return {static_cast<int>(code), setup_texts::ServiceEndedAtStart(own)};
}

SetupResult StopMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        return {static_cast<int>(kErrorServiceDoesNotExist), setup_texts::kServiceNotInstalled};
    }
    if (!ServiceRuns(manager, status)) {
        return {static_cast<int>(kErrorServiceNotActive), setup_texts::kServiceNotRunning};
    }
    const std::uint32_t code = manager.stop(kServiceName);
    // Not active means the service ended between the query and this call, which is the result
    // wanted, so it goes on to the wait and can still give 0.
    if (code != 0 && code != kErrorServiceNotActive) {
        return Failure(manager, code, setup_texts::kCannotStopService);
    }
    if (!WaitForServiceStop(manager, kStopMilliseconds)) {
        return {static_cast<int>(kErrorServiceRequestTimeout), setup_texts::kServiceStopLate};
    }
    return {0, setup_texts::ServiceStopped(kServiceName)};
}

bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status) {
    switch (status.state) {
        case ServiceState::Running:
        case ServiceState::StartPending:
        case ServiceState::StopPending:
            // The manager's state can outlast the process, so the process is looked up too. With
            // no process id (0) the state alone decides.
            return status.processId == 0 || manager.processRuns(status.processId);
        default:
            return false;
    }
}

ServiceStartWait WaitForServiceStart(ServiceManager& manager, const std::function<bool()>& ready) {
    ServiceStatus status = manager.query(kServiceName);
    for (int waited = 0;; waited += kPollMilliseconds) {
        // Asked before the state is looked at, so the returned status may still say StartPending.
        if (ready && ready()) return {StartWaitEnd::Running, status};
        const bool runs = ServiceRuns(manager, status);
        if (status.state == ServiceState::Running && runs) return {StartWaitEnd::Running, status};
        // Only a living process in StartPending is worth more waiting; everything else goes on to
        // the settling loop below.
        if (status.state != ServiceState::StartPending || !runs) break;
        // Reached after 800 pauses of 50 ms, and tested after the state so that the last query
        // still counts.
        if (waited >= kStartMilliseconds) return {StartWaitEnd::StillStarting, status};
        manager.pause(kPollMilliseconds);
        status = manager.query(kServiceName);
    }
    // Exit codes are reported only from a Stopped status, so up to 40 more queries (2000 / 50)
    // give the manager time to show it. A status that is Stopped already skips the loop.
    for (int waited = 0; status.state != ServiceState::Stopped && waited < kSettleMilliseconds;
         waited += kPollMilliseconds) {
        manager.pause(kPollMilliseconds);
        status = manager.query(kServiceName);
    }
    return {status.state == ServiceState::Stopped ? StartWaitEnd::Ended : StartWaitEnd::Vanished,
            status};
}

bool WaitForServiceStop(ServiceManager& manager, int milliseconds) {
    for (int waited = 0;; waited += kPollMilliseconds) {
        // Looked at before the limit, so a limit of 0 still checks once; 10000 allows 201 checks
        // with 200 pauses between them.
        if (!ServiceRuns(manager, manager.query(kServiceName))) return true;
        if (waited >= milliseconds) return false;
        manager.pause(kPollMilliseconds);
    }
}

}  // namespace brenvolt
