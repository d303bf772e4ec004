// The monitor's log, which loses no line while the file cannot be written.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr std::size_t kMaxWaitingLogLines = 1000;

// The monitor's log, which loses no line when the file cannot be written for a while (another
// program holding it without sharing, say): lines wait, up to kMaxWaitingLogLines, and are
// written before the next one; past the bound one line says how many were lost.
class MonitorLog {
  public:
    explicit MonitorLog(MonitorPaths paths) : paths_(std::move(paths)) {}
    // What still waits at the end is written once more; what cannot be is counted to lost.
    ~MonitorLog() {
        if (!flush() && lost_) lost_(waiting_.size() + dropped_);
    }
    MonitorLog(const MonitorLog&) = delete;
    MonitorLog& operator=(const MonitorLog&) = delete;

    void append(const std::string& line);
    // Writes the waiting lines; true when none wait any more.
    bool flush();
    std::size_t waiting() const { return waiting_.size(); }
    // Told how many lines are lost when the log ends before they could be written.
    void whenLinesAreLostAtTheEnd(std::function<void(std::size_t)> lost) {
        lost_ = std::move(lost);
    }

  private:
    // One line into the file; a log that could not be rotated is said once, until it is again.
    bool write(const std::string& line);

    MonitorPaths paths_;
    bool saidUnrotated_ = false;
    std::deque<std::string> waiting_;
    std::size_t dropped_ = 0;
    std::function<void(std::size_t)> lost_;
};

}  // namespace brenvolt
