// The outages in the record: what the outage under way needs to go on across a restart of the
// monitor or the machine, in a small file beside the restart record, and those that ended, in a
// CSV file per year of their start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/csv.h"
#include "record/monitor_paths.h"

namespace brenvolt {

// An outage under way: from the check where the failures reach the failure count to the first
// check with none at all.
struct Outage {
    std::int64_t startUtc = 0;
    std::string startLocal;  // as the log shows it
    std::string firstCause;
    int messagesSent = 0;          // text messages the gateway took for it
    std::int64_t remindedUtc = 0;  // its start, or the last reminder
    int programRuns = 0;           // times the program was started for it
    int restarts = 0;              // restarts of the machine ordered for it
    std::string latestCause{};     // of the last error counted while it lasts
    std::string diagnosis{};       // what the server showed at its start, one line
    // The repair ladder: the steps taken, in words with "；" between; the steps still to climb,
    // as the outage's rule writes them; whether the next check tells if the last step mended;
    // whether the ladder is over for this outage.
    std::string repairsTaken{};
    std::string repairsLeft{};
    std::string lastRepair{};  // the step last taken, as the rule writes it
    bool verifying = false;
    bool ladderEnded = false;
    std::string address{};  // the page's, without its user part; empty in older records
};

// Nothing when there is no record, or one that does not hold a start time. Lines that could not
// be read are added to damaged, when given.
std::optional<Outage> ReadOutage(const MonitorPaths& paths, DamagedFiles* damaged = nullptr);
// In one step, never through a link. False when it could not be written.
[[nodiscard]] bool WriteOutage(const MonitorPaths& paths, const Outage& outage);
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
    std::string diagnosis{};  // what the server showed at its start; empty in older files
    std::string repairs{};    // the repair steps taken and the one that mended; empty in older
    std::string address{};    // the page's, without its user part; empty in older files
};

// Appends it to its year's file (made with a header). False when it could not be written.
bool RecordPastOutage(const MonitorPaths& paths, const PastOutage& outage);
// The outages of these years' files, newest first, at most limit; damaged lines skipped, and
// added to damaged when given.
std::vector<PastOutage> ReadPastOutages(const MonitorPaths& paths,
                                        const std::vector<std::string>& years, std::size_t limit,
                                        DamagedFiles* damaged = nullptr);

}  // namespace brenvolt
