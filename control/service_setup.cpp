/*
 * Carries out each service command as a series of calls to the service manager and turns the
 * outcome into an exit code and one line of text. A step that fails ends the command, except where
 * the failure means the goal is already reached. The manager's state is not taken alone:
 * ServiceRuns also asks for the process, and starting and stopping poll until the two settle or
 * time runs out.
 */
#include "control/service_setup.h"

#include "control/control_texts.h"

namespace brenvolt {
namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kStopMilliseconds = 10000;
// The service reports it runs once its settings are read: held by another program, they are
// tried for up to 30 s.
constexpr int kStartMilliseconds = 40000;
// The manager may have a service's end a moment after its process is gone.
constexpr int kSettleMilliseconds = 2000;

// Denied access gets the same message whatever the step was, which is why callers that handle just
// this case pass an empty text.
SetupResult Failure(ServiceManager& manager, std::uint32_t code, const std::string& what) {
    if (code == kErrorAccessDenied) return {static_cast<int>(code), kNeedsAdministratorMessage};
    return {static_cast<int>(code), what + "：" + manager.errorText(code)};
}

}  // namespace

SetupResult InstallMonitorService(ServiceManager& manager, const std::string& programPath,
                                  ExistingStart existingStart, PlaceRules& places) {
    // Judged before the manager is called, so a refused program leaves the system as it was.
    if (const auto unsafe = ProgramReachableByOthers(programPath, places)) {
        return {static_cast<int>(kErrorUnsafeProgramPlace),
                unsafe->tooManyToJudge
                    ? control_texts::ServiceProgramFolderTooLarge(unsafe->path)
                    : control_texts::ServiceProgramOthersCanChange(unsafe->path)};
    }
    const ServiceDefinition service = MonitorServiceDefinition(programPath);
    std::uint32_t code = manager.create(service);
    // Creating is tried first and an existing service is then reconfigured, so no separate query
    // is needed. Its start type is kept if the caller asks for it.
    const bool existed = code == kErrorServiceExists;
    if (existed) code = manager.reconfigure(service, existingStart == ExistingStart::Keep);
    if (code != 0) return Failure(manager, code, control_texts::kCannotInstallService);
    // Also done for an existing service. If it fails, the service stays installed and the error is
    // returned.
    code = manager.registerEventSource(service.name, programPath);
    if (code != 0) return Failure(manager, code, control_texts::kCannotRegisterSource);
    return {0, control_texts::ServiceInstalled(existed, service.name, service.imagePath)};
}

SetupResult UninstallMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        // An event source may be left without its service, so it is removed here too; failures
        // other than denied access do not matter.
        const std::uint32_t code = manager.removeEventSource(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        return {0, control_texts::kServiceNotInstalled};
    }
    if (ServiceRuns(manager, status)) {
        const std::uint32_t code = manager.stop(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        // The result of the wait is not used: removal goes on even when the service is slow to
        // end.
        if (code == 0) WaitForServiceStop(manager, kStopMilliseconds);
    }
    std::uint32_t code = manager.remove(kServiceName);
    // A service that has vanished since the query counts as removed.
    if (code != 0 && code != kErrorServiceDoesNotExist) {
        return Failure(manager, code, control_texts::kCannotRemoveService);
    }
    code = manager.removeEventSource(kServiceName);
    if (code != 0) return Failure(manager, code, control_texts::kCannotRemoveSource);
    return {0, control_texts::ServiceRemoved(kServiceName)};
}

// A successful start call does not yet mean that the service runs, so its state is followed until
// it leaves StartPending.
SetupResult StartMonitorService(ServiceManager& manager) {
    std::uint32_t code = manager.start(kServiceName);
    if (code == kErrorServiceDoesNotExist) {
        return {static_cast<int>(code), control_texts::kServiceNotInstalled};
    }
    if (code == kErrorServiceAlreadyRunning) {
        return {static_cast<int>(code), control_texts::kServiceAlreadyRunning};
    }
    if (code != 0) return Failure(manager, code, control_texts::kCannotStartService);
    ServiceStatus status = manager.query(kServiceName);
    // Time is counted in pauses: 40000 / 50 allows up to 800 of them, and the time spent in the
    // queries comes on top.
    for (int waited = 0; status.state == ServiceState::StartPending && waited < kStartMilliseconds;
         waited += kPollMilliseconds) {
        manager.pause(kPollMilliseconds);
        status = manager.query(kServiceName);
    }
    // The manager may still say Running for a process that has just died, so the process is
    // checked as well.
    if (status.state == ServiceState::Running && ServiceRuns(manager, status)) {
        return {0, control_texts::ServiceStarted(kServiceName)};
    }
    // The exit codes read below are meaningful once the state is Stopped, so the manager gets up
    // to 2 s to reach it.
    for (int waited = 0; status.state != ServiceState::Stopped && waited < kSettleMilliseconds;
         waited += kPollMilliseconds) {
        manager.pause(kPollMilliseconds);
        status = manager.query(kServiceName);
    }
    if (status.state != ServiceState::Stopped) {
        // Gone without saying so: its exit code is nobody's to tell.
        return {static_cast<int>(kErrorProcessAborted), control_texts::ServiceEndedAtStart("")};
    }
    // Ending during the start is a failure even with exit code 0; passing on the 0 would tell the
    // caller that it had worked.
    code = status.exitCode == 0 ? kErrorServiceSpecific : status.exitCode;
    // For a service-specific error the service's own number is shown; other codes have a text from
    // the system.
    const std::string own = code == kErrorServiceSpecific
                                ? control_texts::OwnExitCode(status.serviceExitCode)
                                : "：" + manager.errorText(code);
    return {static_cast<int>(code), control_texts::ServiceEndedAtStart(own)};
}

SetupResult StopMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        return {static_cast<int>(kErrorServiceDoesNotExist), control_texts::kServiceNotInstalled};
    }
    if (!ServiceRuns(manager, status)) {
        return {static_cast<int>(kErrorServiceNotActive), control_texts::kServiceNotRunning};
    }
    const std::uint32_t code = manager.stop(kServiceName);
    // Not active means that the service ended between the query and this call, which is what was
    // wanted; the wait below confirms it.
    if (code != 0 && code != kErrorServiceNotActive) {
        return Failure(manager, code, control_texts::kCannotStopService);
    }
    if (!WaitForServiceStop(manager, kStopMilliseconds)) {
        return {static_cast<int>(kErrorServiceRequestTimeout), control_texts::kServiceStopLate};
    }
    return {0, control_texts::ServiceStopped(kServiceName)};
}

// A service that is stopping still counts as running, so waiting goes on until it has ended.
// Without a process id the manager's state decides alone.
bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status) {
    switch (status.state) {
        case ServiceState::Running:
        case ServiceState::StartPending:
        case ServiceState::StopPending:
            return status.processId == 0 || manager.processRuns(status.processId);
        default:
            return false;
    }
}

bool WaitForServiceStop(ServiceManager& manager, int milliseconds) {
    // The state is asked before the time is checked, so there is one query even for 0 ms and one
    // more after the last pause: 10000 ms give up to 200 pauses and 201 queries.
    for (int waited = 0;; waited += kPollMilliseconds) {
        if (!ServiceRuns(manager, manager.query(kServiceName))) return true;
        if (waited >= milliseconds) return false;
        manager.pause(kPollMilliseconds);
    }
}

}  // namespace brenvolt
