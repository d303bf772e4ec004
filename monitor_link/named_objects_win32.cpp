#include "monitor_link/named_objects.h"

#include "monitor_link/link_texts.h"
#include "platform/unique_handle.h"
#include "record/monitor_paths.h"

#include <aclapi.h>
#include <sddl.h>

namespace brenvolt {
namespace {

// How long a new monitor waits for the lock: a console that looks whether one runs holds it
// for a moment.
constexpr DWORD kLockWaitMilliseconds = 1000;
constexpr DWORD kLockFilePollMilliseconds = 100;
constexpr DWORD kStopPollMilliseconds = 20;

bool Acquired(DWORD waited) {
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

// Whether SYSTEM or the Administrators own an object. One that somebody else made before the
// monitor may be a trap: whoever made it holds a handle the object's rules do not bind.
bool MadeByAdministrators(HANDLE object) {
    PSID owner = nullptr;
    UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, descriptor.receive()) != ERROR_SUCCESS) {
        return false;
    }
    return owner && (IsWellKnownSid(owner, WinLocalSystemSid) ||
                     IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
}

}  // namespace

MonitorInstance::MonitorInstance(MonitorMode mode, bool asAdministrator)
    : asAdministrator_(asAdministrator) {
    SecurityAttributesFromSddl waitable(kWaitableObjectSddl);
    SecurityAttributesFromSddl stopOnly(kStopObjectSddl);
    SecurityAttributesFromSddl lockOnly(kLockObjectSddl);
    if (!waitable.get() || !stopOnly.get() || !lockOnly.get()) {
        failure_ = GetLastError() ? GetLastError() : ERROR_INVALID_SECURITY_DESCR;
        return;
    }
    if (!takeLock(lockOnly.get()) || !makeStopEvent(mode, stopOnly.get())) return;
    makeSignals(waitable.get());
    makeMaintenanceEvent(stopOnly.get());
}

// With administrator rights nothing another account made under these names may keep the site
// from being watched: the monitor goes on without what it cannot trust, and says so. Without
// them a name it cannot make means it cannot work with the console: it ends.
// error: GetLastError right after the object was made or opened.
bool MonitorInstance::usable(UniqueHandle& object, DWORD error, const std::string& doneWithout) {
    if (object && !(error == ERROR_ALREADY_EXISTS && !MadeByAdministrators(object.get()))) {
        return true;
    }
    if (!object && !asAdministrator_) {
        failure_ = error;
        return false;
    }
    object.reset();
    warnings_.push_back(doneWithout);
    return false;
}

bool MonitorInstance::takeLock(SECURITY_ATTRIBUTES* onlyAdministrators) {
    running_.reset(CreateMutexA(onlyAdministrators, FALSE, kMonitorRunningName));
    const DWORD runningError = GetLastError();
    if (usable(running_, runningError, link_texts::LockTakenByOthers(kMonitorRunningName))) {
        // Whether a monitor runs is whether the lock is held, not whether its name exists.
        owned_ = Acquired(WaitForSingleObject(running_.get(), kLockWaitMilliseconds));
        return owned_;
    }
    if (failure_ != 0) return false;
    // The lock's name is somebody else's: a file only administrators may open stands in for
    // it, so that still only one monitor watches.
    owned_ = takeLockFile(onlyAdministrators);
    return owned_;
}

bool MonitorInstance::makeStopEvent(MonitorMode mode, SECURITY_ATTRIBUTES* onlyAdministrators) {
    // The service is stopped through the service control manager only.
    if (mode == MonitorMode::Service) {
        stop_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    } else {
        stop_.reset(CreateEventA(onlyAdministrators, TRUE, FALSE, kMonitorStopName));
        const DWORD stopError = GetLastError();
        if (!usable(stop_, stopError, link_texts::StopEventTakenByOthers(kMonitorStopName))) {
            if (failure_ != 0) return false;
            stop_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        }
    }
    if (!stop_) {
        failure_ = GetLastError();
        return false;
    }
    ResetEvent(stop_.get());  // a stop meant for an earlier monitor is not for this one
    return true;
}

void MonitorInstance::makeSignals(SECURITY_ATTRIBUTES* waitable) {
    ready_.reset(CreateEventA(waitable, TRUE, FALSE, kMonitorReadyName));
    const DWORD readyError = GetLastError();
    if (usable(ready_, readyError, link_texts::ReadyEventTakenByOthers(kMonitorReadyName))) {
        ResetEvent(ready_.get());
    }
    active_.reset(CreateEventA(waitable, TRUE, FALSE, kMonitorActiveName));
    const DWORD activeError = GetLastError();
    if (usable(active_, activeError, link_texts::ActiveEventTakenByOthers(kMonitorActiveName))) {
        SetEvent(active_.get());
    }
}

void MonitorInstance::makeMaintenanceEvent(SECURITY_ATTRIBUTES* onlyAdministrators) {
    // Auto-reset: each wait that sees it takes one order's news. Without it orders still reach
    // the monitor at its next check: no reason to end.
    const DWORD failureBefore = failure_;
    maintenance_.reset(CreateEventA(onlyAdministrators, FALSE, FALSE, kMonitorMaintenanceName));
    const DWORD error = GetLastError();
    if (usable(maintenance_, error,
               link_texts::MaintenanceEventTakenByOthers(kMonitorMaintenanceName))) {
        ResetEvent(maintenance_.get());
    }
    failure_ = failureBefore;
}

bool MonitorInstance::takeLockFile(SECURITY_ATTRIBUTES* onlyAdministrators) {
    const std::string path = MonitorPaths::Fixed().lockFile;
    for (DWORD waited = 0;; waited += kLockFilePollMilliseconds) {
        // A link of that name is opened, and deleted at the end, as what it is: never what it
        // points to.
        lockFile_.reset(CreateFileA(
            path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, onlyAdministrators, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
            nullptr));
        if (lockFile_) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION) {
            failure_ = error;
            return false;
        }
        if (waited >= kLockWaitMilliseconds) return false;  // another monitor holds it
        Sleep(kLockFilePollMilliseconds);
    }
}

// "Active" is let go first, the lock last.
MonitorInstance::~MonitorInstance() {
    if (active_) ResetEvent(active_.get());
    active_.close();
    if (ready_) ResetEvent(ready_.get());
    ready_.close();
    maintenance_.close();
    stop_.close();
    if (running_ && owned_) ReleaseMutex(running_.get());
    running_.close();
    lockFile_.close();
}

void MonitorInstance::announceReady() const {
    if (ready_) SetEvent(ready_.get());
}

namespace {

// Whether a named event made by SYSTEM or the Administrators is set; one that somebody else
// made under the name says nothing.
bool TrustedEventIsSet(const char* name) {
    const UniqueHandle event(OpenEventA(SYNCHRONIZE | READ_CONTROL, FALSE, name));
    if (!event) return false;
    return MadeByAdministrators(event.get()) &&
           WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace

bool IsMonitorRunning() {
    return TrustedEventIsSet(kMonitorActiveName);
}

bool IsMonitorReady() {
    return TrustedEventIsSet(kMonitorReadyName);
}

MonitorStop StopMonitor(DWORD waitMilliseconds) {
    if (!IsMonitorRunning()) return MonitorStop::NotRunning;
    const UniqueHandle stop(OpenEventA(EVENT_MODIFY_STATE | READ_CONTROL, FALSE, kMonitorStopName));
    if (!stop) {
        return GetLastError() == ERROR_ACCESS_DENIED ? MonitorStop::NotAllowed
                                                     : MonitorStop::StillRunning;
    }
    // One that somebody else made is not the monitor's: setting it would stop nothing.
    if (!MadeByAdministrators(stop.get())) return MonitorStop::StillRunning;
    SetEvent(stop.get());
    // "Active" is let go last, just before the lock.
    for (DWORD waited = 0; waited < waitMilliseconds; waited += kStopPollMilliseconds) {
        if (!IsMonitorRunning()) return MonitorStop::Stopped;
        Sleep(kStopPollMilliseconds);
    }
    return IsMonitorRunning() ? MonitorStop::StillRunning : MonitorStop::Stopped;
}

MaintenanceNews TellMonitorOfMaintenance() {
    if (!IsMonitorRunning()) return MaintenanceNews::NoMonitor;
    const UniqueHandle event(
        OpenEventA(EVENT_MODIFY_STATE | READ_CONTROL, FALSE, kMonitorMaintenanceName));
    if (!event || !MadeByAdministrators(event.get()) || !SetEvent(event.get())) {
        return MaintenanceNews::AtNextCheck;
    }
    return MaintenanceNews::Taken;
}

}  // namespace brenvolt
