// Writing a line into the monitor's log, rotated at 10 MB: the monitor's own lines and those the
// console and the folder commands add go through here.
#pragma once

#include <cstdint>
#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

// The log holds no password: signed-in users may read it too.
inline constexpr char kLogFileSddl[] = "O:BAD:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;AU)";

inline constexpr std::uintmax_t kLogRotationBytes = 10u * 1024u * 1024u;

enum class LogAppend {
    Written,
    WrittenUnrotated,  // written, but the log is past the limit and could not be rotated
    Failed,
};

// Appends the line, ending in CR LF; a log past kLogRotationBytes becomes the rotated log first,
// in one step. A log that is not there is made readable by signed-in users (it never holds a
// password); a log that is a link is never written.
LogAppend AppendLogLine(const MonitorPaths& paths, const std::string& line);

}  // namespace brenvolt
