// The metrics file that Prometheus' collectors read, and what the console reads back of it: the
// monitor's own word on whether it runs and when it last checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

// Writes the metrics' text in one step, without waiting for the disk: it is made anew after
// every check. False when it could not.
[[nodiscard]] bool WriteMetricsFile(const MonitorPaths& paths, const std::string& text);

struct MonitorStateInFile {
    bool running = false;
    std::optional<std::int64_t> lastCheckUtc;  // nothing before the first check
    int intervalSeconds = 0;
    int timeoutSeconds = 0;
    std::optional<bool> lastCheckClean;  // brenvolt_up
    bool outage = false;
    std::optional<std::int64_t> maintenanceEndUtc;  // while maintenance holds
    bool slow = false;                              // a slow spell is under way
};

// From brenvolt_monitor_running, brenvolt_last_check_timestamp_seconds, brenvolt_interval_seconds,
// brenvolt_timeout_seconds, brenvolt_up, brenvolt_outage, brenvolt_slow and
// brenvolt_maintenance_end_timestamp_seconds; nothing when
// there is no file or it is not the monitor's.
std::optional<MonitorStateInFile> ReadMonitorState(const MonitorPaths& paths);

}  // namespace brenvolt
