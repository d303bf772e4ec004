// What the monitor asks of the server it runs on: its load, the program it starts, the restart,
// the look at the server when the site fails, and the code page its texts are in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/ports/server_state.h"
#include "monitor/request/web_address.h"

namespace brenvolt {

// What an action did, as the log tells it.
struct ActionResult {
    bool done = false;
    std::string text;
};

struct MachineLoad {
    std::optional<int> cpuPercent;  // nothing when too little time has passed to tell
    int memoryPercent = 0;
};

class Machine {
  public:
    virtual ~Machine() = default;

    // Processor load since the last call, and memory load now.
    virtual MachineLoad sampleLoad() = 0;
    // Starts a program without waiting.
    virtual ActionResult startProgram(const std::string& path) = 0;
    // Whether the program started last is still running.
    virtual bool programStillRunning() { return false; }
    // Whether the program to run is there at all.
    virtual bool programExists(const std::string& /*path*/) { return true; }
    // Asks the machine to restart.
    virtual ActionResult restartMachine(const std::string& reason) = 0;
    // Restarts a Windows service with its running dependents, each stop and start bounded.
    virtual ActionResult restartService(const std::string& name) = 0;
    // Recycles an IIS application pool, or starts it when it is stopped.
    virtual ActionResult recyclePool(const std::string& name) = 0;
    // What the server shows now, for the diagnosis of a failing site: the listener on the site's
    // port when its host is this machine, the processes, the disks of the system and of the
    // program, the crashes of the last minutes; within milliseconds of wall time.
    virtual ServerState lookAtServer(const std::optional<HostAndPort>& /*site*/,
                                     const std::string& /*programPath*/,
                                     std::int64_t /*withinMilliseconds*/) {
        return {};
    }
    // Whether the machine belongs to a domain, whose account it could offer a page that asks
    // for Windows authentication; nothing when it cannot be told.
    virtual std::optional<bool> joinedToDomain() { return std::nullopt; }
    // An ANSI text as UTF-8, and back.
    virtual std::string toUtf8(const std::string& ansi) = 0;
    virtual std::string fromUtf8(const std::string& utf8) = 0;
};

}  // namespace brenvolt
