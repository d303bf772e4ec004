// The report of the site: one self-contained HTML page, no script and nothing from elsewhere,
// with the state now, availability, response times, the outages, the load and the certificate,
// made from the record. Plain text in and the page out, so that it is made the same anywhere.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "control/check_record.h"
#include "monitor/monitor_system.h"
#include "monitor/outage.h"

namespace brenvolt {

inline constexpr std::size_t kReportedOutages = 50;

// The last check as the report names it.
struct ShownCheck {
    std::string local;  // "2026-12-16 10:00:10 +08:00"
    int status = 0;     // 0: no answer
    int milliseconds = 0;
};

struct ReportInput {
    std::string address;  // without a user name and password
    std::string monitorKind;  // "系统服务", "用户进程" or "未运行"
    Timestamp now;
    std::optional<Outage> outage;     // under way
    std::string outageCause;          // its latest cause
    std::deque<CompactCheck> recent;  // the last 24 hours' checks, oldest first
    std::optional<ShownCheck> lastCheck;
    std::vector<DaySummary> days;     // oldest first, today's so far last
    std::vector<PastOutage> outages;  // newest first
    std::optional<CertificateExpiry> certificate;
    int cpuThreshold = 101;
    int memoryThreshold = 101;
};

struct Availability {
    std::int64_t periodSeconds = 0;
    std::int64_t monitoredSeconds = 0;
    std::int64_t downSeconds = 0;
    // Time up over time monitored, in percent; nothing when nothing was monitored.
    std::optional<double> percent() const;
};

// Over the last 24 hours, from the entries.
Availability LastDay(const ReportInput& input);
// Over the last n days, today so far among them, from the day summaries.
Availability LastDays(const ReportInput& input, int days);

// Seconds since local midnight, by the offset of the local time.
std::int64_t SecondsSinceMidnight(const Timestamp& now);

// The page, in the ANSI code page: the caller makes it UTF-8, as its charset says.
std::string MakeReport(const ReportInput& input);

}  // namespace brenvolt
