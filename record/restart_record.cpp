#include "record/restart_record.h"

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

bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds) {
    try {
        // In one step, never through a link: the guard must hold after the restart.
        fs::ReplaceFileContents(paths.rebootRecord, std::to_string(utcSeconds) + "\n");
    } catch (const FileError&) {
        return false;
    }
    return ReadLastRestart(paths) == utcSeconds;
}

}  // namespace brenvolt
