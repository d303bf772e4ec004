// What the monitor asks of the machine it runs on. The Windows side is windows_system.cpp;
// tests give a scripted one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_reach.h"
#include "monitor/server_diagnosis.h"
#include "monitor/web_address.h"
#include "monitor/web_requests.h"
#include "platform/local_time.h"

namespace brenvolt {

// What an action did, as the log tells it.
struct ActionResult {
    bool done = false;
    std::string text;
};

// How much an entry of the system's event log weighs.
enum class EventSeverity { Information, Warning, Error };

struct MachineLoad {
    std::optional<int> cpuPercent;  // nothing when too little time has passed to tell
    int memoryPercent = 0;
};

class MonitorSystem : public WebRequests {
  public:
    // Processor load since the last call, and memory load now.
    virtual MachineLoad sampleLoad() = 0;
    // Starts a program without waiting.
    virtual ActionResult startProgram(const std::string& path) = 0;
    // Asks the machine to restart.
    virtual ActionResult restartMachine(const std::string& reason) = 0;
    virtual Timestamp now() = 0;
    // Waits up to milliseconds; true when the monitor was told to stop.
    virtual bool waitForStop(std::int64_t milliseconds) = 0;
    enum class Wake { TimeUp, Stop, MaintenanceOrdered };
    // The wait between checks: up to milliseconds, or until the monitor is told to stop or that
    // a maintenance order was written or removed.
    virtual Wake waitForNextCheck(std::int64_t milliseconds) {
        return waitForStop(milliseconds) ? Wake::Stop : Wake::TimeUp;
    }
    // A clock that only goes forward, in milliseconds: how long a check took.
    virtual std::int64_t steadyMilliseconds() = 0;
    // An ANSI text as UTF-8, and back.
    virtual std::string toUtf8(const std::string& ansi) = 0;
    virtual std::string fromUtf8(const std::string& utf8) = 0;
    // The settings were read and checked, and monitoring begins.
    virtual void announceStarted() {}
    // A check ended (or, the first time, monitoring began): unless the next one ends within
    // milliseconds, the monitor no longer checks and must end so that it is started again.
    virtual void checkEnded(std::int64_t /*nextWithinMilliseconds*/) {}
    // A part of a check begins (a request, judging a program, the report): the watch counts the
    // silence it allows from now on, so that a part that hangs is caught as soon after its start
    // as a check would be.
    virtual void partBegins() {}
    // The page asked of this machine itself (127.0.0.1 or ::1, with the page's host name),
    // when its host is this machine; nothing when it is not, or that cannot be told.
    virtual std::optional<HttpAnswer> getFromThisMachine(const std::string& /*url*/,
                                                         int /*timeoutSeconds*/) {
        return std::nullopt;
    }
    // Starts asking a heartbeat address beside the checks, within timeoutSeconds; false while
    // the last one is still under way (nothing is started then).
    virtual bool startHeartbeat(const std::string& /*url*/, int /*timeoutSeconds*/) {
        return false;
    }
    // The answer of the heartbeat last started, once it came; given once.
    virtual std::optional<HttpAnswer> heartbeatAnswer() { return std::nullopt; }
    // Waits up to milliseconds for the heartbeat under way: at the stop, before the end.
    virtual void waitForHeartbeat(std::int64_t /*milliseconds*/) {}
    // Whether the program started last is still running.
    virtual bool programStillRunning() { return false; }
    // Whether the program to run is there at all.
    virtual bool programExists(const std::string& /*path*/) { return true; }
    // Whether the monitor runs with administrator rights (elevated, or as the service): then
    // what it runs and trusts must be out of non-administrators' reach.
    virtual bool runsAsAdministrator() { return false; }
    // The owner and DACL of a file or folder as SDDL text; nothing when they cannot be read.
    virtual std::optional<std::string> accessRules(const std::string& /*path*/) {
        return std::nullopt;
    }
    // What a folder holds; nothing when it cannot be listed.
    virtual std::optional<std::vector<FolderEntry>> folderEntries(const std::string& /*folder*/) {
        return std::vector<FolderEntry>{};
    }
    // Accounts that count as administrators besides SYSTEM and the Administrators group: the
    // group's members.
    virtual std::vector<std::string> administratorAccounts() { return {}; }
    // An entry for the system's event log, beside the monitoring log.
    virtual void writeEvent(EventSeverity /*severity*/, const std::string& /*text*/) {}
    // What the server shows now, for the diagnosis of a failing site: the listener on the site's
    // port when its host is this machine, the processes, the disks of the system and of the
    // program, the crashes of the last minutes; within milliseconds of wall time.
    virtual ServerState lookAtServer(const std::optional<HostAndPort>& /*site*/,
                                     const std::string& /*programPath*/,
                                     std::int64_t /*withinMilliseconds*/) {
        return {};
    }
};

}  // namespace brenvolt
