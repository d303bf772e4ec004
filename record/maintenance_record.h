// Maintenance in the record: each spell, from the check that found it holding to the one that
// found it over (or the monitor's stop), in a CSV file per year of its start, for the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/csv.h"
#include "record/monitor_paths.h"

namespace brenvolt {

struct MaintenanceSpell {
    std::string startLocal;  // "2026-12-16 03:00:10 +08:00"
    std::string endLocal;    // empty while it holds
    std::int64_t seconds = 0;
    std::string reason;  // the order's reason, or what holds it ("维护时段")
};

// Appends it to its year's file (made with a header). False when it could not be written.
bool RecordMaintenanceSpell(const MonitorPaths& paths, const MaintenanceSpell& spell);
// The spells of these years' files, newest first, at most limit; damaged lines skipped, and
// added to damaged when given.
std::vector<MaintenanceSpell> ReadMaintenanceSpells(const MonitorPaths& paths,
                                                    const std::vector<std::string>& years,
                                                    std::size_t limit,
                                                    DamagedFiles* damaged = nullptr);

}  // namespace brenvolt
