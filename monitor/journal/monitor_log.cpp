/*
 * Writes log lines in their order and holds them in memory while the file refuses them. An append
 * first empties the queue, so a new line cannot overtake an older one.
 */
#include "monitor/journal/monitor_log.h"

#include "record/log_file.h"
#include "monitor/words/monitor_texts.h"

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
        if (!write(waiting_.front())) return false;
        waiting_.pop_front();
    }
    if (dropped_ > 0) {
        // The count is cleared only after its line is in the file; a failed write keeps it for the
        // next flush.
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
    if (unrotated && !saidUnrotated_) {
        AppendLogLine(paths_, texts::LogNotRotated(paths_.logFile, paths_.rotatedLogFile));
    }
    saidUnrotated_ = unrotated;
    return true;
}

}  // namespace brenvolt
