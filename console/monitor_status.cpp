#include "console/monitor_status.h"

#include <fstream>
#include <regex>

#include "control/stall_rule.h"

namespace brenvolt {
namespace {

constexpr std::streamoff kTailBytes = 4096;

}  // namespace

std::optional<CheckEntry> LastRecordedCheck(const std::string& folder, const std::string& today) {
    const CheckRecord record(folder);
    for (const std::string& date : {today, DateBefore(today, 1)}) {
        const std::string line = LastLogLine(record.dayFile(date));
        if (line.empty()) continue;
        const std::optional<CheckEntry> entry = ParseEntry(line, date);
        if (!entry || IsMarker(entry->result)) {
            return std::nullopt;
        }
        return entry;
    }
    return std::nullopt;
}

std::string LastLogLine(const std::string& path) {
    std::ifstream log(path, std::ios::binary | std::ios::ate);
    if (!log) return {};
    const std::streamoff size = log.tellg();
    const std::streamoff from = size > kTailBytes ? size - kTailBytes : 0;
    log.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    log.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(log.gcount()));

    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const std::size_t start = tail.find_last_of("\r\n");
    // A line longer than the tail has lost its beginning: there is nothing whole to show.
    if (start == std::string::npos && from > 0) return {};
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

std::string MonitorStatusText(std::optional<MonitorMode> running, const std::string& lastLogLine,
                              const std::optional<LastCheck>& lastCheck) {
    std::string text = running == MonitorMode::Service   ? kServiceRunningText
                       : running == MonitorMode::Process ? kProcessRunningText
                                                      : kNotRunningText;
    if (lastCheck && lastCheck->entry.time.local.size() >= 19) {
        const CheckEntry& entry = lastCheck->entry;
        const std::int64_t allowed =
            AllowedSilenceSeconds(entry.intervalSeconds, lastCheck->timeoutSeconds);
        const bool stalled =
            running && lastCheck->nowUtc - entry.time.utcSeconds > allowed;
        text = stalled ? std::string(kSeemsStoppedText) + "（" + kLastCheckText + " " +
                             entry.time.local.substr(5, 14) + "）"
                       : text + " " + kLastCheckText + " " + entry.time.local.substr(11, 8);
    }
    if (lastLogLine.empty()) return text;
    // "2026-12-16 10:00:00 +08:00 text"
    static const std::regex stamped(R"(^\d{4}-(\d\d-\d\d \d\d:\d\d:\d\d) [+-]\d\d:\d\d (.*)$)");
    std::smatch parts;
    if (std::regex_match(lastLogLine, parts, stamped)) {
        return text + " " + parts[1].str() + " " + parts[2].str();
    }
    return text + " " + lastLogLine;
}

}  // namespace brenvolt
