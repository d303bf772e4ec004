// An outage of the site: from the check where the failures reach the failure count to the first
// check with none at all. What it needs to go on across a restart of the monitor or the machine
// is kept in a small file beside the restart record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/monitor_paths.h"

namespace brenvolt {

// A reminder goes at most this often while an outage lasts.
inline constexpr std::int64_t kReminderSeconds = 60 * 60;

struct Outage {
    std::int64_t startUtc = 0;
    std::string startLocal;  // as the log shows it
    std::string firstCause;
    int messagesSent = 0;         // text messages the gateway took for it
    std::int64_t remindedUtc = 0;  // its start, or the last reminder
    int programRuns = 0;           // times the program was started for it
    int restarts = 0;              // restarts of the machine ordered for it
};

// Nothing when there is no record, or one that does not hold a start time.
std::optional<Outage> ReadOutage(const MonitorPaths& paths);
// In one step, never through a link. False when it could not be written.
bool WriteOutage(const MonitorPaths& paths, const Outage& outage);
void RemoveOutage(const MonitorPaths& paths);

// An outage that has ended, as the report lists it: kept in a CSV file per year of its start.
struct PastOutage {
    std::string startLocal;  // "2026-12-16 10:00:10 +08:00"
    std::string endLocal;
    int minutes = 0;
    std::string firstCause;
    int messagesSent = 0;
    int programRuns = 0;
    int restarts = 0;
};

// What was done about it: "短信 2 条，运行程序 3 次，重启服务器 1 次", or "无".
std::string ActionsDone(int messagesSent, int programRuns, int restarts);

// Appends it to its year's file (made with a header). False when it could not be written.
bool RecordPastOutage(const MonitorPaths& paths, const PastOutage& outage);
// The outages of these years' files, newest first, at most limit; damaged lines skipped.
std::vector<PastOutage> ReadPastOutages(const MonitorPaths& paths,
                                        const std::vector<std::string>& years, std::size_t limit);

// Whole minutes from one time to the other, at least one.
int OutageMinutes(std::int64_t fromUtc, std::int64_t toUtc);

}  // namespace brenvolt
