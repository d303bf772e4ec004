#include "record/restart_record.h"

#include <sstream>

#include "platform/file_system.h"

namespace brenvolt {

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths) {
    std::string text;
    try {
        text = fs::ReadWholeFile(paths.rebootRecord);
    } catch (const FileError&) {
        return std::nullopt;
    }
    std::istringstream record(text);
    std::int64_t seconds = 0;
    if (record >> seconds) return seconds;
    return std::nullopt;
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
