// The report made from the files in the monitor's folder: the record of checks, the day
// summaries, the outage under way and those that ended. The monitor makes it so, and so does
// --report.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "control/monitor_paths.h"
#include "monitor/site_report.h"

namespace brenvolt {

// What the report says besides the files.
struct ReportContext {
    std::string address;
    std::string monitorKind;
    int cpuThreshold = 101;
    int memoryThreshold = 101;
    std::optional<CertificateExpiry> certificate;
    std::string outageCause;
};

// The last 24 hours' checks from the day files, and the last of them.
std::deque<CompactCheck> ReadRecentChecks(const MonitorPaths& paths, const Timestamp& now,
                                          std::optional<ShownCheck>* last = nullptr);

// The report's input; the recent checks as given (what the monitor holds), else from the files.
ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now,
                            std::optional<std::deque<CompactCheck>> recent = std::nullopt,
                            std::optional<ShownCheck> lastCheck = std::nullopt);

// Writes the page (UTF-8) in one step: never half a file. False when it could not.
bool WriteReport(const MonitorPaths& paths, const std::string& page);

}  // namespace brenvolt
