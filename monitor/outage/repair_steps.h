// Restarting a service with its dependents and recycling an IIS application pool, over seams to
// the service control manager and to appcmd.exe: the order of stops and starts and what each
// outcome says are decided here, and tested natively; the Windows sides are in windows/.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/ports/machine.h"

namespace brenvolt {

// Each stop and each start waits at most this long.
inline constexpr int kServiceStepMilliseconds = 30 * 1000;

class ServiceControl {
  public:
    virtual ~ServiceControl() = default;
    virtual bool exists(const std::string& name) = 0;
    // Its running dependents, in the order they are to stop (those that depend on them first).
    virtual std::vector<std::string> runningDependents(const std::string& name) = 0;
    // Each false when the service did not reach the state within milliseconds.
    virtual bool stop(const std::string& name, int milliseconds) = 0;
    virtual bool start(const std::string& name, int milliseconds) = 0;
};

// Stops the running dependents, then the service, and starts them again in reverse order.
ActionResult RestartServiceWithDependents(ServiceControl& services, const std::string& name);

// appcmd.exe of IIS, run with its arguments: its output and exit code, or nothing when it is not
// there (no IIS).
struct AppcmdRun {
    unsigned long exitCode = 0;
    std::string output;
};
class Appcmd {
  public:
    virtual ~Appcmd() = default;
    virtual std::optional<AppcmdRun> run(const std::vector<std::string>& arguments) = 0;
};

// A started pool is recycled, a stopped one started (a stopped pool cannot be recycled; IIS
// stops a pool after repeated crashes).
ActionResult RecycleApplicationPool(Appcmd& appcmd, const std::string& name);

}  // namespace brenvolt
