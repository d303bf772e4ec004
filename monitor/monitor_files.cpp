#include "monitor/monitor_files.h"

#include <filesystem>
#include <fstream>

#include "settings/paths.h"

namespace brenvolt {

namespace stdfs = std::filesystem;

MonitorPaths MonitorPaths::Fixed() {
    return In(kSettingsFolder);
}

MonitorPaths MonitorPaths::In(const std::string& folder) {
    return {folder + "brenvolt.txt", folder + "brenvoltlog.txt", folder + "brenvoltlog.1.txt",
            folder + "brenvolt-reboot.txt"};
}

void AppendLogLine(const MonitorPaths& paths, const std::string& line) {
    std::error_code error;
    const auto size = stdfs::file_size(paths.logFile, error);
    if (!error && size > kLogRotationBytes) {
        stdfs::remove(paths.rotatedLogFile, error);
        stdfs::rename(paths.logFile, paths.rotatedLogFile, error);
    }
    std::ofstream log(paths.logFile, std::ios::binary | std::ios::app);
    log << line << "\r\n";
}

std::optional<std::string> SettingsFileStamp(const std::string& path) {
    std::error_code error;
    const auto written = stdfs::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto size = stdfs::file_size(path, error);
    if (error) return std::nullopt;
    return std::to_string(written.time_since_epoch().count()) + "/" + std::to_string(size);
}

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths) {
    std::ifstream record(paths.rebootRecord);
    std::int64_t seconds = 0;
    if (record >> seconds) return seconds;
    return std::nullopt;
}

void RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds) {
    std::ofstream(paths.rebootRecord, std::ios::trunc) << utcSeconds << "\n";
}

}  // namespace brenvolt
