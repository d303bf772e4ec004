// Whether maintenance holds now: an order of --maintenance under way, else a window of the
// schedule. Only a file out of others' reach may hold actions back. The loop and --check-once
// both ask it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_time.h"
#include "record/monitor_paths.h"
#include "settings/maintenance_schedule.h"

namespace brenvolt {

struct MaintenanceHold {
    std::string until;  // "03:30", or "03:30（原因）" for an order with its reason
    std::int64_t endUtc = 0;
    std::string reason;  // the order's, or what holds it
};

struct MaintenanceLook {
    std::optional<MaintenanceHold> holding;
    std::string said;  // a word on a file that others could change, which holds nothing
};

// reachableByOthers: the file, or a folder above it, that non-administrators could change.
MaintenanceLook LookForMaintenance(
    const MonitorPaths& paths, const std::vector<MaintenanceWindow>& schedule, const Timestamp& now,
    const std::function<std::optional<std::string>(const std::string&)>& reachableByOthers);

}  // namespace brenvolt
