// The last day's figures held five minutes at a time: they must say what the checks themselves
// say, for the day's figures, the 24 hours, each slot's median and today's percentiles.
#include "record/recent_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/check_entries.h"
#include "support/china_time.h"

namespace brenvolt {
namespace {

constexpr std::int64_t kNow = 1797386400;  // 2026-12-16 10:00:00 +08:00

// Pseudo-random, the same every run.
struct Draws {
    std::uint64_t state;
    int below(int bound) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return static_cast<int>(state % static_cast<std::uint64_t>(bound));
    }
};

TEST(NearestRankPercentile, IsTheValueAtItsRankInTheSortedValues) {
    Draws draws{0x2545f4914f6cdd1dULL};
    // Spreads about the edges of the times counted in place: 64 a bucket, 4096 in all.
    for (const int count : {1, 2, 3, 299, 300, 1000}) {
        for (const int spread : {1, 64, 65, 4096, 4097, 200000, -9000}) {
            std::vector<int> values;
            for (int i = 0; i < count; ++i) {
                values.push_back(spread > 0 ? draws.below(spread)
                                            : draws.below(-spread) + spread / 2);
            }
            std::vector<int> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            for (const int percent : {1, 50, 95, 100}) {
                const std::size_t rank = (sorted.size() * percent + 99) / 100;
                EXPECT_EQ(NearestRankPercentile(values, percent),
                          sorted[std::max<std::size_t>(rank, 1) - 1])
                    << count << " values up to " << spread << ", " << percent << "%";
            }
        }
    }
    EXPECT_EQ(NearestRankPercentile({}, 50), 0);
    EXPECT_EQ(NearestRankPercentile({4095, 0, 4095}, 50), 4095);
}

TEST(ResponseTimeCounts, PercentilesAreThoseOfTheTimesThemselves) {
    Draws draws{0x9e3779b97f4a7c15ULL};
    for (const int count : {1, 2, 255, 256, 257, 1000, 20000}) {
        for (const int spread : {1, 17, 5000, 200000, -9000}) {
            // A negative spread: times on both sides of zero, as a damaged file may give.
            ResponseTimeCounts counts;
            std::vector<int> times;
            for (int i = 0; i < count; ++i) {
                times.push_back(spread > 0 ? draws.below(spread)
                                           : draws.below(-spread) + spread / 2);
                counts.add(times.back());
            }
            for (const int percent : {1, 50, 95, 100}) {
                EXPECT_EQ(counts.percentile(percent), NearestRankPercentile(times, percent))
                    << count << " times up to " << spread << ", " << percent << "%";
            }
            EXPECT_EQ(counts.slowest(), *std::max_element(times.begin(), times.end()));
        }
    }
    EXPECT_EQ(ResponseTimeCounts().percentile(50), 0);
}

struct History {
    const char* what;
    int intervalSeconds;
    int skipEvery;  // a gap where the monitor was not running, every so many checks; 0: none
    bool stops;     // a stop and a start now and then
};

// A day and a half of checks of every kind; the figures against the same checks summed whole.
TEST(RecentFigures, SayWhatTheChecksSay) {
    const History histories[] = {
        {"a check a minute", 60, 0, false},
        {"a check a second", 1, 0, false},
        {"gaps and stops", 30, 97, true},
        {"a check every 7 seconds with gaps", 7, 1500, true},
    };
    for (const History& history : histories) {
        SCOPED_TRACE(history.what);
        Draws draws{88172645463325252ULL};
        RecentFigures figures;
        std::vector<CompactCheck> checks;
        int n = 0;
        for (std::int64_t t = kNow - 36 * 3600; t < kNow; t += history.intervalSeconds, ++n) {
            if (history.skipEvery && n % history.skipEvery == 0) t += 3600;
            if (t >= kNow) break;
            CheckEntry entry = testing::EntryAt(t, {.milliseconds = draws.below(900),
                                                    .cpuPercent = draws.below(100),
                                                    .intervalSeconds = history.intervalSeconds});
            const int kind = draws.below(40);
            if (kind == 0) entry.result = CheckResult::Slow;
            if (kind == 1) entry.result = CheckResult::Unreachable, entry.status = 0;
            if (kind == 2) entry.result = CheckResult::HttpError, entry.status = 503;
            entry.inOutage = kind == 1 || (n / 500) % 7 == 3;
            entry.inMaintenance = (n / 300) % 11 == 5;
            if (history.stops && kind == 3) entry.result = CheckResult::Stopped;
            if (history.stops && kind == 4) entry.result = CheckResult::Started;
            figures.add(entry);
            checks.push_back(Compact(entry));
        }
        const Timestamp now = testing::ChinaTimestamp(kNow);
        const std::int64_t first = RecentFigures::lastDayStart(now);
        EXPECT_EQ(first, kNow - 86400);

        // The 24 hours: the checks from the first slot on, summed as a day's figures are.
        std::vector<CompactCheck> lastDay;
        std::copy_if(checks.begin(), checks.end(), std::back_inserter(lastDay),
                     [&](const CompactCheck& c) { return c.utcSeconds >= first; });
        const DaySummary whole = SummarizeChecks("", lastDay);
        const DaySummary held = figures.lastDayCovered(now);
        EXPECT_EQ(held.checks, whole.checks);
        EXPECT_EQ(held.failures, whole.failures);
        EXPECT_EQ(held.monitoredSeconds, whole.monitoredSeconds);
        EXPECT_EQ(held.downSeconds, whole.downSeconds);
        EXPECT_EQ(held.maintenanceSeconds, whole.maintenanceSeconds);
        EXPECT_EQ(held.slowSeconds, whole.slowSeconds);
        EXPECT_GT(held.slowSeconds, 0);

        // Today: from local midnight, with its median and 95th percentile.
        const std::int64_t midnight = kNow - now.secondsSinceMidnight();
        std::vector<CompactCheck> today;
        std::copy_if(checks.begin(), checks.end(), std::back_inserter(today),
                     [&](const CompactCheck& c) { return c.utcSeconds >= midnight; });
        const DaySummary todayWhole = SummarizeChecks("20261216", today);
        const DaySummary todayHeld = figures.today(now);
        EXPECT_EQ(todayHeld.date, "20261216");
        EXPECT_EQ(todayHeld.checks, todayWhole.checks);
        EXPECT_EQ(todayHeld.monitoredSeconds, todayWhole.monitoredSeconds);
        EXPECT_EQ(todayHeld.downSeconds, todayWhole.downSeconds);
        EXPECT_EQ(todayHeld.medianMilliseconds, todayWhole.medianMilliseconds);
        EXPECT_EQ(todayHeld.p95Milliseconds, todayWhole.p95Milliseconds);

        // Each slot: its median and slowest of the answered checks in it, the newest too.
        const auto slots = figures.lastDay(now);
        ASSERT_EQ(slots.size(), static_cast<std::size_t>(kSlots));
        int drawn = 0;
        for (int i = 0; i < kSlots; ++i) {
            std::vector<int> times;
            for (const CompactCheck& c : lastDay) {
                if (!IsMarker(c.result) && c.status > 0 &&
                    (c.utcSeconds - first) / kSlotSeconds == i) {
                    times.push_back(c.milliseconds);
                }
            }
            if (times.empty()) continue;
            ASSERT_TRUE(slots[i]) << "slot " << i;
            EXPECT_EQ(slots[i]->medianMilliseconds, NearestRankPercentile(times, 50)) << i;
            EXPECT_EQ(slots[i]->slowestMilliseconds, *std::max_element(times.begin(), times.end()));
            ++drawn;
        }
        EXPECT_GT(drawn, 100);
        if (history.skipEvery == 0) {
            EXPECT_TRUE(slots.back()) << "the newest slot is drawn";
        }
    }
}

TEST(RecentFigures, AClockSetBackADayBeginsThemAnewAndTheRoomStaysADay) {
    RecentFigures figures;
    for (std::int64_t t = kNow - 3 * 86400; t < kNow; t += 1) {
        figures.add(testing::EntryAt(t, {.intervalSeconds = 1}));
    }
    const Timestamp now = testing::ChinaTimestamp(kNow);
    EXPECT_EQ(figures.lastDayCovered(now).checks, 86400);
    // Two days back: the checks of the days ahead are of no 24 hours to come.
    figures.add(testing::EntryAt(kNow - 2 * 86400, {.intervalSeconds = 1}));
    EXPECT_EQ(figures.lastDayCovered(now).checks, 0);
    const Timestamp then = testing::ChinaTimestamp(kNow - 2 * 86400 + 1);
    EXPECT_EQ(figures.lastDayCovered(then).checks, 1);
}

}  // namespace
}  // namespace brenvolt
