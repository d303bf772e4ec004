#include "record/metrics_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "record/csv.h"

namespace brenvolt {

bool WriteMetricsFile(const MonitorPaths& paths, const std::string& text) {
    try {
        fs::ReplaceFileContents(paths.metricsFile, text, fs::Durability::AtOnce);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

namespace {

// "name{labels} value": the name and the value's text; the value follows the last blank.
std::pair<std::string_view, std::string_view> SampleOf(std::string_view line) {
    // The name ends at its labels or, without any, at the blank. The value is sought from the end
    // because a label's text may hold blanks: a{b="c d"} 5 gives "a" and "5".
    const std::size_t nameEnd = std::min(line.find_first_of("{ "), line.size());
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos) return {};
    return {line.substr(0, nameEnd), line.substr(blank + 1)};
}

}  // namespace

std::optional<MonitorStateInFile> ReadMonitorState(const MonitorPaths& paths) {
    MonitorStateInFile state;
    bool known = false;
    for (const std::string& line : csv::ReadLines(paths.metricsFile)) {
        if (line.starts_with('#')) continue;
        const auto [name, value] = SampleOf(line);
        const std::optional<std::int64_t> number = NumberIn<std::int64_t>(value);
        if (!number) continue;
        if (name == "brenvolt_monitor_running") {
            state.running = *number == 1;
            known = true;
        } else if (name == "brenvolt_last_check_timestamp_seconds") {
            state.lastCheckUtc = *number;
        } else if (name == "brenvolt_interval_seconds") {
            state.intervalSeconds = static_cast<int>(*number);
        } else if (name == "brenvolt_timeout_seconds") {
            state.timeoutSeconds = static_cast<int>(*number);
        } else if (name == "brenvolt_up") {
            state.lastCheckClean = *number == 1;
        } else if (name == "brenvolt_outage") {
            state.outage = *number == 1;
        } else if (name == "brenvolt_slow") {
            state.slow = *number == 1;
        } else if (name == "brenvolt_maintenance_end_timestamp_seconds") {
            state.maintenanceEndUtc = *number;
        }
    }
    if (!known) return std::nullopt;
    return state;
}

}  // namespace brenvolt
