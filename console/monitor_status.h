// What the status bar's first panel says of the monitor: which kind runs, when it last checked
// by its own word (the metrics file it writes after every check), and its last log line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console_texts.h"
#include "monitor_link/monitor_mode.h"

namespace brenvolt {

// The last line of the log, read from its end (never more than its last few kilobytes); empty
// when there is no log or no line.
std::string LastLogLine(const std::string& path);

// What the panel is told of the last check: when it ended, and the interval and time-out that
// give the time a monitor may take before it counts as no longer checking
// (monitor_link/stall_rule.h).
struct LastCheck {
    std::string local;  // "2026-12-16 10:00:10 +08:00"
    std::int64_t utcSeconds = 0;
    std::int64_t nowUtc = 0;
    int intervalSeconds = 0;
    int timeoutSeconds = 0;
    std::optional<bool> clean;  // what it found, where the monitor said
    bool outage = false;
    std::optional<std::int64_t> maintenanceEndUtc;  // while maintenance holds
    bool slow = false;                              // the page answers slower than its threshold
    int offsetSeconds = 0;                          // of the local time shown
};

// The last check as the monitor's metrics file tells it, in local time with offsetSeconds;
// nothing when there is no file or no check in it.
std::optional<LastCheck> LastCheckOfMonitor(std::int64_t nowUtc, int offsetSeconds);

// "监控运行中（系统服务） 最近检测 10:00:10 正常": the state and, where known, when the last check
// ended and, while the monitor runs, what it found ("正常", "响应慢", "失败", "故障中"). A monitor
// that runs but has not checked for too long "似乎已停止".
std::string MonitorStatusText(std::optional<MonitorMode> running,
                              const std::optional<LastCheck>& lastCheck = std::nullopt);
// The panel's tool tip: the status, then the last log line whole, where there is one.
std::string MonitorStatusTip(const std::string& status, const std::string& lastLogLine);

}  // namespace brenvolt
