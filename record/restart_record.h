// The times of the monitor's restarts of the machine, which must outlive the restart: numbers
// of UTC seconds in a file of their own, the last first (what follows the first was not there
// in earlier versions, which read the first alone). Beside it, the times the repair ladder was
// climbed, by the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "record/monitor_paths.h"

namespace brenvolt {

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths);
// Whether there is a restart record at all, readable or not.
bool RestartRecordExists(const MonitorPaths& paths);
// In one step, never through a link, with the earlier restarts of the 24 hours before it. False
// when the time could not be written (and read back).
bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds);
// Every restart the record holds, the last first; none when it cannot be read.
std::vector<std::int64_t> ReadRestarts(const MonitorPaths& paths);

// How long the record keeps an earlier time: a day, or a longer window of climbs.
inline constexpr std::int64_t kRestartHistorySeconds = 24 * 60 * 60;

// The climbs of the repair ladder, the last first, kept as long as keepSeconds asks.
std::vector<std::int64_t> ReadRepairClimbs(const MonitorPaths& paths);
bool RecordRepairClimb(const MonitorPaths& paths, std::int64_t utcSeconds,
                       std::int64_t keepSeconds);

}  // namespace brenvolt
