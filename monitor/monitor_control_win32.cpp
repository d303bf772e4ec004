/*
 * Signals between two processes through named kernel objects. The constructor takes the mutex and
 * then makes the two events; StopMonitor opens the same names from outside, sets the stop event
 * and waits on the mutex, which comes free when its owner releases it or ends.
 */
#include "monitor/monitor_control.h"

namespace brenvolt {

// running_ is declared first and owned_ last, so no other API call stands between CreateMutexA and
// GetLastError.
MonitorInstance::MonitorInstance()
    : running_(CreateMutexA(nullptr, TRUE, kMonitorRunningName)),
      stop_(nullptr),
      ready_(nullptr),
      owned_(running_ && GetLastError() != ERROR_ALREADY_EXISTS) {
    if (!owned_) return;
    stop_ = CreateEventA(nullptr, TRUE, FALSE, kMonitorStopName);
    ResetEvent(stop_);  // a stop meant for an earlier monitor is not for this one
    ready_ = CreateEventA(nullptr, TRUE, FALSE, kMonitorReadyName);
}

MonitorInstance::~MonitorInstance() {
    if (ready_) CloseHandle(ready_);
    if (stop_) CloseHandle(stop_);
    if (running_) {
        if (owned_) ReleaseMutex(running_);
        CloseHandle(running_);
    }
}

void MonitorInstance::announceReady() const {
    if (ready_) SetEvent(ready_);
}

bool IsMonitorRunning() {
    HANDLE running = OpenMutexA(SYNCHRONIZE, FALSE, kMonitorRunningName);
    if (!running) return false;
    CloseHandle(running);
    return true;
}

MonitorStop StopMonitor(DWORD waitMilliseconds) {
    HANDLE running = OpenMutexA(SYNCHRONIZE, FALSE, kMonitorRunningName);
    if (!running) return MonitorStop::NotRunning;
    if (HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, kMonitorStopName)) {
        SetEvent(stop);
        CloseHandle(stop);
    }
    const DWORD waited = WaitForSingleObject(running, waitMilliseconds);
    // WAIT_ABANDONED means the monitor ended without releasing the mutex; either way this thread
    // now owns it and must release it.
    const bool ended = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (ended) ReleaseMutex(running);
    CloseHandle(running);
    return ended ? MonitorStop::Stopped : MonitorStop::StillRunning;
}

}  // namespace brenvolt
