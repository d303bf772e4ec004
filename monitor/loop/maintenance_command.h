// --maintenance 30m ["原因"] and --maintenance end: maintenance now, for a while, as a deploy or
// backup script orders it. Only an administrator may; the running monitor is told, and takes it
// at once. Plain C++: the machine is given.
#pragma once

#include <functional>
#include <string>

#include "monitor_link/maintenance_news.h"
#include "setup/service_setup.h"
#include "platform/local_time.h"
#include "record/monitor_paths.h"

namespace brenvolt {

struct MaintenanceCommandMachine {
    bool administrator = false;
    Timestamp now;
    std::function<MaintenanceNews()> tellMonitor;  // after the order was written or removed
};

// length: "90s", "30m", "2h" (up to a week) or "end". 0 once the order is written or removed; 5
// without administrator rights; 87 for a length it does not know; 29 when the order could not
// be written.
SetupResult OrderMaintenance(const MonitorPaths& paths, const std::string& length,
                             const std::string& reason, const MaintenanceCommandMachine& machine);

}  // namespace brenvolt
