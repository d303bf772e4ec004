#include "record/restart_record.h"

#include <algorithm>
#include <string_view>

#include "platform/file_system.h"
#include "record/csv.h"

namespace brenvolt {

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths) {
    std::string text;
    try {
        text = fs::ReadWholeFile(paths.rebootRecord);
    } catch (const FileError&) {
        return std::nullopt;
    }
    // The number at the start, after any blanks; what follows it does not count.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return std::nullopt;
    std::size_t end = start + (text[start] == '-' || text[start] == '+' ? 1 : 0);
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::string_view number = std::string_view(text).substr(start, end - start);
    if (number.starts_with('+')) number.remove_prefix(1);
    return csv::NumberIn<std::int64_t>(number);
}

bool RestartRecordExists(const MonitorPaths& paths) {
    return fs::FileExists(paths.rebootRecord) || fs::IsLink(paths.rebootRecord);
}

namespace {

// The numbers of a file, one a line; what is no number is passed over.
std::vector<std::int64_t> TimesIn(const std::string& file) {
    std::vector<std::int64_t> times;
    std::string text;
    try {
        text = fs::ReadWholeFile(file);
    } catch (const FileError&) {
        return times;
    }
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.starts_with('+')) line.remove_prefix(1);
        if (const auto time = csv::NumberIn<std::int64_t>(line)) times.push_back(*time);
    }
    return times;
}

// utcSeconds first, then the earlier times within keepSeconds of it; in one step, never
// through a link.
bool WriteTimes(const std::string& file, std::int64_t utcSeconds,
                const std::vector<std::int64_t>& earlier, std::int64_t keepSeconds) {
    constexpr std::size_t kMostKept = 100;
    std::string text = std::to_string(utcSeconds) + "\n";
    std::size_t kept = 1;
    for (const std::int64_t time : earlier) {
        // A time ahead of this one is a clock set back: it is kept, and holds the bound.
        if (kept == kMostKept || utcSeconds - time >= keepSeconds) continue;
        text += std::to_string(time) + "\n";
        ++kept;
    }
    try {
        fs::ReplaceFileContents(file, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace

bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds) {
    // The guard must hold after the restart: the time is read back.
    return WriteTimes(paths.rebootRecord, utcSeconds, ReadRestarts(paths),
                      kRestartHistorySeconds) &&
           ReadLastRestart(paths) == utcSeconds;
}

std::vector<std::int64_t> ReadRestarts(const MonitorPaths& paths) {
    return TimesIn(paths.rebootRecord);
}

std::vector<std::int64_t> ReadRepairClimbs(const MonitorPaths& paths) {
    return TimesIn(paths.repairRecord);
}

bool RecordRepairClimb(const MonitorPaths& paths, std::int64_t utcSeconds,
                       std::int64_t keepSeconds) {
    return WriteTimes(paths.repairRecord, utcSeconds, ReadRepairClimbs(paths), keepSeconds);
}

}  // namespace brenvolt
