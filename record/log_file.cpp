#include "record/log_file.h"

#include "platform/access_rules.h"
#include "platform/file_system.h"

namespace brenvolt {

LogAppend AppendLogLine(const MonitorPaths& paths, const std::string& line) {
    const auto size = fs::FileSize(paths.logFile);
    // In one step: when the log cannot be moved, the rotated one is kept as it was.
    const bool unrotated = size && *size > kLogRotationBytes &&
                           !fs::MoveReplacing(paths.logFile, paths.rotatedLogFile);
    if (!fs::AppendToFile(paths.logFile, line + "\r\n", kLogFileSddl)) return LogAppend::Failed;
    return unrotated ? LogAppend::WrittenUnrotated : LogAppend::Written;
}

}  // namespace brenvolt
