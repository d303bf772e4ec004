// The report of the site: one self-contained HTML page, no script and nothing from elsewhere,
// with the state now, availability, response times, the outages, the load and the certificate,
// made from the record. Plain text in and the page out, so that it is made the same anywhere.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "monitor_link/monitor_mode.h"

#include "monitor/ports/monitor_system.h"
#include "record/check_record.h"
#include "record/recent_figures.h"
#include "record/spell_record.h"
#include "record/outage_record.h"

namespace brenvolt {

inline constexpr std::size_t kReportedOutages = 50;
inline constexpr std::size_t kReportedMaintenance = 50;

struct ReportInput {
    std::string address;              // without a user name and password
    std::optional<MonitorMode> mode;  // nothing: no monitor runs
    Timestamp now;
    std::optional<Outage> outage;  // under way
    std::string outageCause;       // its latest cause
    RecentFigures recent;          // the last 24 hours' checks
    std::optional<ShownCheck> lastCheck;
    std::vector<DaySummary> days;          // oldest first, today's so far last
    std::vector<PastOutage> outages;       // newest first
    std::optional<Spell> maintenance;      // under way
    std::string maintenanceUntil;          // its end, "03:30"
    std::vector<Spell> maintenanceSpells;  // ended, newest first
    std::optional<Spell> flapping;         // under way
    std::vector<Spell> flappingSpells;     // ended, newest first
    std::optional<CertificateEnd> certificate;
    int cpuThreshold = 101;
    int memoryThreshold = 101;
    DamagedFiles damaged;  // files of the record read as far as they were right
};

// What was done about an outage: "短信 2 条，运行程序 3 次，重启服务器 1 次", or "无".
std::string ActionsDone(int messagesSent, int programRuns, int restarts);

struct Availability {
    std::int64_t periodSeconds = 0;
    std::int64_t monitoredSeconds = 0;
    std::int64_t downSeconds = 0;
    std::int64_t maintenanceSeconds = 0;  // neither monitored nor down
    std::int64_t slowSeconds = 0;         // up, but slower than the threshold
    // Time up over time monitored, in percent; nothing when nothing was monitored.
    std::optional<double> percent() const;
};

// Over the last 24 hours, from the slots of their figures: the whole slots to now.
Availability LastDay(const ReportInput& input);
// Over the last n days, today so far among them, from the day summaries.
Availability LastDays(const ReportInput& input, int days);

// The page, in the ANSI code page: the caller makes it UTF-8, as its charset says.
std::string MakeReport(const ReportInput& input);

}  // namespace brenvolt
