// How long after a check ended the next must have ended, or the monitor no longer checks: the
// monitor's watch ends it past that, and the console says "监控似乎已停止" (past that and the
// metrics file's refresh). One rule for both.
#pragma once

#include <cstdint>

namespace brenvolt {

// The most requests one check may make, each within the time-out: the page, a text message of
// the outage (its alert, a reminder or its recovery) and one of the certificate's end.
inline constexpr int kRequestsPerCheck = 3;
// Room for the rest of a check: the report, the record's files, judging a program's folder of
// up to 20,000 entries.
inline constexpr std::int64_t kCheckWorkSeconds = 30;

// Three intervals, a time-out for every request a check may make, and the room for its work.
inline std::int64_t AllowedSilenceSeconds(int intervalSeconds, int timeoutSeconds) {
    return std::int64_t{intervalSeconds} * 3 + std::int64_t{timeoutSeconds} * kRequestsPerCheck +
           kCheckWorkSeconds;
}

// The metrics file is written when a value its readers act on changes, and otherwise at most
// this often (a scrape interval): the last check's time it holds may be this much older.
inline constexpr std::int64_t kMetricsRefreshSeconds = 15;

// The same silence as the metrics file shows it.
inline std::int64_t AllowedFileSilenceSeconds(int intervalSeconds, int timeoutSeconds) {
    return AllowedSilenceSeconds(intervalSeconds, timeoutSeconds) + kMetricsRefreshSeconds;
}

}  // namespace brenvolt
