// The report made from the files in the monitor's folder: the record of checks, the day
// summaries, the outage under way and those that ended. The monitor makes it so, and so does
// --report.
#pragma once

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

ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now);

// Writes the page (UTF-8) in one step: never half a file. False when it could not.
bool WriteReport(const MonitorPaths& paths, const std::string& page);

}  // namespace brenvolt
