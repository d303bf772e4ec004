// Whether maintenance holds now: an order of --maintenance under way, else a window of the
// schedule. Only a file out of others' reach may hold actions back. The loop and --check-once
// both ask it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/ports/clock.h"
#include "monitor/settings/monitor_settings.h"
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

// The moment as the schedule reads it: in the zone it was saved in, whatever the machine's zone
// is now (any signed-in user may change that). A schedule saved before its zone was kept is
// read in the machine's.
struct ScheduleMoment {
    std::optional<Timestamp> at;  // nothing: the saved zone is unknown here, no window holds
    std::string said;             // the machine's zone is another, or the saved one is unknown
};
// savedZoneOffset: local time minus UTC now in the saved zone, as the system knows it.
ScheduleMoment ScheduleMomentOf(const Timestamp& now, const std::string& savedZone,
                                const std::string& machineZone, std::optional<int> savedZoneOffset);

// The same, as the clock tells the zones.
ScheduleMoment ScheduleMomentNow(Clock& clock, const Timestamp& now, const MoreSettings& more);

// scheduleNow: the moment in the schedule's zone. reachableByOthers: the file, or a folder above
// it, that non-administrators could change.
MaintenanceLook LookForMaintenance(
    const MonitorPaths& paths, const std::vector<MaintenanceWindow>& schedule, const Timestamp& now,
    const std::optional<Timestamp>& scheduleNow,
    const std::function<std::optional<std::string>(const std::string&)>& reachableByOthers);

}  // namespace brenvolt
