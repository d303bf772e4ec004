// The metrics file that Prometheus' collectors read.
#pragma once

#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

// Writes the metrics' text in one step, without waiting for the disk: it is made anew after
// every check. False when it could not.
[[nodiscard]] bool WriteMetricsFile(const MonitorPaths& paths, const std::string& text);

}  // namespace brenvolt
