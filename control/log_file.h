// Writing a line into the monitor's log, rotated at 10 MB: the monitor's own lines and those the
// console and the folder commands add go through here.
#pragma once

#include <cstdint>
#include <string>

#include "control/monitor_paths.h"

namespace brenvolt {

inline constexpr std::uintmax_t kLogRotationBytes = 10u * 1024u * 1024u;

// Appends lines, each ending in CR LF; a log past kLogRotationBytes becomes the rotated log
// first. False when they could not be written.
bool AppendLogLine(const MonitorPaths& paths, const std::string& line);

}  // namespace brenvolt
