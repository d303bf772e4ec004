// A day's figures, as a year's file of them holds them: checks, failures, time monitored and
// down, and the response time's median and 95th percentile.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/check_entry.h"
#include "record/response_time_counts.h"

namespace brenvolt {

inline constexpr std::int64_t kDaySeconds = 24 * 60 * 60;  // what a day's figures hold at most

struct DaySummary {
    std::string date;  // "20261216"
    int checks = 0;
    int failures = 0;
    std::int64_t monitoredSeconds = 0;
    std::int64_t downSeconds = 0;
    int medianMilliseconds = 0;  // of the answered checks
    int p95Milliseconds = 0;
    std::int64_t maintenanceSeconds = 0;  // neither monitored nor down; a last field when not 0
    // The address watched at the day's end, whose checks these are, in quotes after the
    // maintenance and slow seconds; empty in older files.
    std::string address{};
    std::int64_t slowSeconds = 0;  // up but slow: after the maintenance seconds, when not 0
};

// A day's figures from its entries in time order: each check covers the time to the next, or
// its interval when the next is more than two intervals away (the monitor was not running), up
// to a stop that came; time in an outage is down, that of a slow check up and slow. With a date, at
// most a day; without one, the entries may span days.
DaySummary Summarize(std::string_view date, const std::vector<CheckEntry>& entries);
// Time up over time monitored, 0 to 1; nothing when nothing was monitored.
std::optional<double> UpRatio(std::int64_t monitoredSeconds, std::int64_t downSeconds);
// The value at the nearest rank of percent (50: the lower median); 0 for none.
int NearestRankPercentile(const std::vector<int>& values, int percent);
// The seconds a check covers: to the next entry, to a stop that came, or its interval when the
// next is more than two intervals away or none came yet. Here, where the figures of a day of
// checks a second apart take it in.
inline std::int64_t CoveredSeconds(const CompactCheck& check, const CompactCheck* next) {
    std::int64_t covered = check.intervalSeconds;
    if (!next) return covered;
    const std::int64_t gap = std::int64_t{next->utcSeconds} - std::int64_t{check.utcSeconds};
    if (next->result == CheckResult::Stopped) return std::clamp<std::int64_t>(gap, 0, covered);
    // The next is due an interval after this one began: a slow check delays it by its own
    // time, a clock moved by far more.
    if (gap >= 0 && gap <= 2 * std::int64_t{check.intervalSeconds} +
                               (std::int64_t{check.milliseconds} + 999) / 1000) {
        return gap;
    }
    return covered;
}

// Those seconds added to the figures as the check's: monitored, down, slow or in maintenance.
inline void AddCovered(DaySummary& summary, const CompactCheck& check, std::int64_t covered) {
    // Maintenance is left out of the availability: neither monitored nor down.
    if (check.inMaintenance) {
        summary.maintenanceSeconds += covered;
        return;
    }
    summary.monitoredSeconds += covered;
    if (check.inOutage) summary.downSeconds += covered;
    if (check.result == CheckResult::Slow) summary.slowSeconds += covered;
}

// A day's times held to a day: its last check covers its interval into the next.
void HoldToADay(DaySummary& summary);
// The same figures as Summarize for compact checks, a check at a time, holding no check but the
// last.
class ChecksSummary {
  public:
    explicit ChecksSummary(std::string_view date);
    void add(const CompactCheck& check);
    DaySummary result() const;

  private:
    DaySummary summary_;
    std::optional<CompactCheck> held_;  // whose time covered waits for the next
    ResponseTimeCounts times_;
};
DaySummary SummarizeChecks(std::string_view date, const std::vector<CompactCheck>& checks);
std::string FormatSummary(const DaySummary& summary);
std::optional<DaySummary> ParseSummary(std::string_view line);

}  // namespace brenvolt
