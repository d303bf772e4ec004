// What the status bar's first panel says of the monitor: which kind runs, and the monitor's
// last log line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console_texts.h"
#include "control/monitor_mode.h"
#include "record/check_record.h"

namespace brenvolt {

// The last line of the log, read from its end (never more than its last few kilobytes); empty
// when there is no log or no line.
std::string LastLogLine(const std::string& path);

// The last check in the record of the day (as "20261216") or, when it has none yet, the day
// before; nothing when there is none (a start or stop is no check).
std::optional<CheckEntry> LastRecordedCheck(const std::string& folder, const std::string& today);

// What the panel is told of the last check: when it ended, and the time-out that, with its
// interval, gives the time a monitor may take before it counts as no longer checking
// (control/stall_rule.h).
struct LastCheck {
    CheckEntry entry;
    std::int64_t nowUtc = 0;
    int timeoutSeconds = 0;
};

// "监控运行中（系统服务） 最近检测 10:00:10 12-16 10:00:00 网站恢复正常…": the state, when the last
// check ended, then the date without the year, the time and the text of the last log line
// where there is one. A monitor that runs but has not checked for too long "似乎已停止".
std::string MonitorStatusText(std::optional<MonitorMode> running, const std::string& lastLogLine,
                              const std::optional<LastCheck>& lastCheck = std::nullopt);

}  // namespace brenvolt
