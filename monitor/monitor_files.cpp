/*
 * Queues log lines while their file cannot be written, fingerprints the settings file and stores
 * the last restart time. append has flush drain the queue before it writes a new line, which keeps
 * the lines in order.
 */
#include "monitor/monitor_files.h"

#include "monitor/monitor_texts.h"

#include <functional>
#include <sstream>

#include "settings/file_system.h"

namespace brenvolt {

void MonitorLog::append(const std::string& line) {
    if (flush() && write(line)) return;
    if (waiting_.size() < kMaxWaitingLogLines) {
        waiting_.push_back(line);
    } else {
        ++dropped_;
    }
}

bool MonitorLog::flush() {
    while (!waiting_.empty()) {
        // Removed only after a successful write, so a failure leaves this line at the front for
        // the next attempt.
        if (!write(waiting_.front())) return false;
        waiting_.pop_front();
    }
    if (dropped_ > 0) {
        if (!write(texts::LinesLost(dropped_))) {
            return false;
        }
        dropped_ = 0;
    }
    return true;
}

bool MonitorLog::write(const std::string& line) {
    const LogAppend written = AppendLogLine(paths_, line);
    if (written == LogAppend::Failed) return false;
    const bool unrotated = written == LogAppend::WrittenUnrotated;
    // Said once per run of unrotated writes. It calls AppendLogLine directly because write would
    // come back here before saidUnrotated_ is set.
    if (unrotated && !saidUnrotated_) {
        AppendLogLine(paths_, texts::LogNotRotated(paths_.logFile, paths_.rotatedLogFile));
    }
    saidUnrotated_ = unrotated;
    return true;
}

std::optional<std::string> SettingsFileFingerprint(const std::string& path) {
    try {
        const std::string bytes = fs::ReadWholeFile(path);
        return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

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

// Tells a record that is there but holds no number from no record at all; ReadLastRestart gives
// nothing for both.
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
    // A failed read gives nothing, which never equals utcSeconds, so success needs the same number
    // back.
    return ReadLastRestart(paths) == utcSeconds;
}

}  // namespace brenvolt
