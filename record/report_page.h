// The site report's page in the record's folder, which the console opens.
#pragma once

#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

// Writes the page (UTF-8) in one step: never half a file. False when it could not.
[[nodiscard]] bool WriteReportPage(const MonitorPaths& paths, const std::string& page);

}  // namespace brenvolt
