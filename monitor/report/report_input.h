// The report's input gathered from the record in the monitor's folder: the checks, the day
// summaries, the outage under way and those that ended. The monitor gathers it so, and so does
// --report.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "monitor/report/site_report.h"
#include "record/check_record.h"
#include "record/monitor_paths.h"

namespace brenvolt {

// What the report says besides the files.
struct ReportContext {
    std::string address;
    std::optional<MonitorMode> mode;  // nothing: no monitor runs
    int cpuThreshold = 101;
    int memoryThreshold = 101;
    std::optional<CertificateEnd> certificate;
    std::string outageCause;
    std::optional<Spell> maintenance{};  // under way
    std::string maintenanceUntil{};      // its end, "03:30"
    std::optional<Spell> flapping{};     // under way
};

// The report's input, of context's address only (of every address when it is empty); the recent
// checks as given (what the monitor holds), else from the files.
ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now,
                            std::optional<RecentChecks> recent = std::nullopt);

}  // namespace brenvolt
