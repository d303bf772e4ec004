#include "control/log_file.h"

#include <filesystem>
#include <fstream>

namespace brenvolt {

namespace stdfs = std::filesystem;

bool AppendLogLine(const MonitorPaths& paths, const std::string& line) {
    std::error_code error;
    const auto size = stdfs::file_size(paths.logFile, error);
    if (!error && size > kLogRotationBytes) {
        // In one step: when the log cannot be moved, the rotated one is kept as it was.
        stdfs::rename(paths.logFile, paths.rotatedLogFile, error);
    }
    std::ofstream log(paths.logFile, std::ios::binary | std::ios::app);
    if (!log) return false;
    log << line << "\r\n";
    log.close();
    return static_cast<bool>(log);
}

}  // namespace brenvolt
