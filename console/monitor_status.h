// What the status bar's first panel says of the monitor: which kind runs, and the monitor's
// last log line.
#pragma once

#include <string>

#include "console/console_texts.h"

namespace brenvolt {

enum class MonitorKind { None, Service, Process };

// The last line of the log, read from its end (never more than its last few kilobytes); empty
// when there is no log or no line.
std::string LastLogLine(const std::string& path);

// "监控运行中（系统服务） 12-16 10:00:00 网站恢复正常…": the state, then the date without the
// year, the time and the text of the last log line where there is one.
std::string MonitorStatusText(MonitorKind kind, const std::string& lastLogLine);

}  // namespace brenvolt
