// The time of the monitor's last restart of the machine, which must outlive the restart: a
// number of UTC seconds in a file of its own.
#pragma once

#include <cstdint>
#include <optional>

#include "record/monitor_paths.h"

namespace brenvolt {

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths);
// Whether there is a restart record at all, readable or not.
bool RestartRecordExists(const MonitorPaths& paths);
// In one step, never through a link. False when the time could not be written (and read back).
bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds);

}  // namespace brenvolt
