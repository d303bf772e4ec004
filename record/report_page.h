// The report page in the record's folder, which the console opens, and the metrics file that
// Prometheus' collectors read.
#pragma once

#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

// Writes the page (UTF-8) in one step: never half a file. False when it could not.
[[nodiscard]] bool WriteReportPage(const MonitorPaths& paths, const std::string& page);

// Writes the metrics' text in one step, without waiting for the disk: it is made anew after
// every check. False when it could not.
[[nodiscard]] bool WriteMetricsFile(const MonitorPaths& paths, const std::string& text);

}  // namespace brenvolt
