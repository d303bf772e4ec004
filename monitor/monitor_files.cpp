#include "monitor/monitor_files.h"

#include "monitor/monitor_texts.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace brenvolt {

void MonitorLog::append(const std::string& line) {
    if (flush() && AppendLogLine(paths_, line)) return;
    if (waiting_.size() < kMaxWaitingLogLines) {
        waiting_.push_back(line);
    } else {
        ++dropped_;
    }
}

bool MonitorLog::flush() {
    while (!waiting_.empty()) {
        if (!AppendLogLine(paths_, waiting_.front())) return false;
        waiting_.pop_front();
    }
    if (dropped_ > 0) {
        if (!AppendLogLine(paths_, texts::LinesLost(dropped_))) {
            return false;
        }
        dropped_ = 0;
    }
    return true;
}

std::optional<std::string> SettingsFileFingerprint(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) return std::nullopt;
    const std::string bytes = contents.str();
    return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
}

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths) {
    std::ifstream record(paths.rebootRecord);
    std::int64_t seconds = 0;
    if (record >> seconds) return seconds;
    return std::nullopt;
}

bool RestartRecordExists(const MonitorPaths& paths) {
    std::error_code error;
    return std::filesystem::exists(paths.rebootRecord, error);
}

bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds) {
    {
        std::ofstream record(paths.rebootRecord, std::ios::trunc);
        record << utcSeconds << "\n";
        record.close();
        if (!record) return false;
    }
    return ReadLastRestart(paths) == utcSeconds;
}

}  // namespace brenvolt
