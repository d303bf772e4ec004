// How the console and the monitor find each other: a named mutex held while a monitor runs, an
// event set as long as it holds it ("active"), an event that tells the user's process to stop
// (the service is stopped through the service control manager alone), and one the monitor sets
// once its settings are read and checked, and one that tells it a maintenance order was written
// or removed, so that it takes the order at once. They live in the Global\ namespace, so that a
// console in a user's session sees a service in session 0. Any signed-in user may wait on "active"
// and "ready"; only SYSTEM and Administrators may touch the lock (waiting on a mutex takes it) or
// signal "stop" and "maintenance". A name that somebody else made first is not trusted, by either
// side.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "monitor_link/link_texts.h"
#include "monitor_link/exit_codes.h"
#include "monitor_link/maintenance_news.h"
#include "monitor_link/monitor_mode.h"
#include "platform/unique_handle.h"

namespace brenvolt {

inline constexpr char kMonitorRunningName[] = "Global\\Brenvolt.Monitor.Running";
inline constexpr char kMonitorStopName[] = "Global\\Brenvolt.Monitor.Stop";
inline constexpr char kMonitorReadyName[] = "Global\\Brenvolt.Monitor.Ready";
inline constexpr char kMonitorActiveName[] = "Global\\Brenvolt.Monitor.Active";
inline constexpr char kMonitorMaintenanceName[] = "Global\\Brenvolt.Monitor.Maintenance";

// Their access rules, as security descriptor strings.
inline constexpr char kWaitableObjectSddl[] =
    "O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00120001;;;AU)";  // users: wait, query, read the rules
inline constexpr char kStopObjectSddl[] = "O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)";
inline constexpr const char* kLockObjectSddl = kStopObjectSddl;

inline constexpr const char* kMonitorAlreadyRunningMessage = link_texts::kServiceAlreadyRunning;

// The monitor's side: the instance lock and the four events.
class MonitorInstance {
  public:
    // As the service, the stop comes from the service control manager, never through a name.
    // asAdministrator: names it cannot make or trust are done without, not a reason to end.
    MonitorInstance(MonitorMode mode, bool asAdministrator);
    ~MonitorInstance();
    MonitorInstance(const MonitorInstance&) = delete;
    MonitorInstance& operator=(const MonitorInstance&) = delete;

    // 0 when the objects are there; else why they could not be made.
    DWORD failure() const { return failure_; }
    // False when another monitor runs: this one must end at once.
    bool isOnlyOne() const { return owned_; }
    HANDLE stopEvent() const { return stop_.get(); }
    // Set (and reset by the wait that sees it) when a maintenance order changed; none when the
    // name was somebody else's: then orders are taken at the next check.
    HANDLE maintenanceEvent() const { return maintenance_.get(); }
    void announceReady() const;
    // What the monitor found wrong with the names and worked around, for its log.
    const std::vector<std::string>& warnings() const { return warnings_; }

  private:
    bool usable(UniqueHandle& object, DWORD error, const std::string& doneWithout);
    // False when this monitor must end: another holds the lock, or failure_ says why.
    bool takeLock(SECURITY_ATTRIBUTES* onlyAdministrators);
    // Opens the lock file for this monitor alone; false when another holds it or it cannot be
    // made (then failure_ says why).
    bool takeLockFile(SECURITY_ATTRIBUTES* onlyAdministrators);
    bool makeStopEvent(MonitorMode mode, SECURITY_ATTRIBUTES* onlyAdministrators);
    // "Ready" and "active", which any signed-in user may wait on.
    void makeSignals(SECURITY_ATTRIBUTES* waitable);
    void makeMaintenanceEvent(SECURITY_ATTRIBUTES* onlyAdministrators);

    const bool asAdministrator_;
    UniqueHandle running_;
    UniqueHandle lockFile_;
    UniqueHandle stop_;
    UniqueHandle ready_;
    UniqueHandle active_;
    UniqueHandle maintenance_;
    bool owned_ = false;
    DWORD failure_ = 0;
    std::vector<std::string> warnings_;
};

// Whether a monitor of either kind holds the lock now.
bool IsMonitorRunning();
// Whether the running monitor has accepted its settings.
bool IsMonitorReady();

enum class MonitorStop { NotRunning, Stopped, StillRunning, NotAllowed };

// Tells a running monitor to stop through its event and waits for it to end.
MonitorStop StopMonitor(DWORD waitMilliseconds);

// Tells a running monitor that the maintenance order changed.
MaintenanceNews TellMonitorOfMaintenance();

}  // namespace brenvolt
