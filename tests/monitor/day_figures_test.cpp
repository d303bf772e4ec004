// A day's down time, summed from its checks, against its outages, timed from their start to their
// end: the two agree, and where the monitor did not run during an outage they differ by that
// time, which the report shows as time not monitored.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outage_fixture.h"
#include "record/check_record.h"
#include "record/outage_record.h"
#include "record/record_dates.h"

namespace brenvolt {
namespace {

using testing::Good;
using testing::NoAnswer;

// A history: runs of the monitor, each with its answers in order; a run stops after its answers,
// the last after one more that passes. Between runs the monitor is stopped for stoppedSeconds. A
// run of another address finds its page good.
struct MonitorRun {
    std::vector<HttpAnswer> answers;
    std::string address = testing::kPage;
};
struct History {
    const char* what;
    int failureLimit;
    std::vector<MonitorRun> runs;
    std::int64_t stoppedSeconds;
    std::int64_t notMonitoredInOutages;  // the difference the figures may show
};

HttpAnswer SlowFailure(int milliseconds) {
    HttpAnswer answer = NoAnswer();
    answer.milliseconds = milliseconds;
    return answer;
}

std::vector<HttpAnswer> Repeat(const std::vector<HttpAnswer>& answers, int times) {
    std::vector<HttpAnswer> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), answers.begin(), answers.end());
    return all;
}

class DayFigures : public testing::OutageTest {};

TEST_F(DayFigures, ADaysDownTimeAgreesWithItsOutages) {
    const std::string other = "http://www.example.com:8088/";
    const History histories[] = {
        {"one outage", 2, {{Repeat({NoAnswer()}, 5)}}, 0, 0},
        {"failures that take half the interval", 2, {{Repeat({SlowFailure(30000)}, 4)}}, 0, 0},
        {"two outages and a failure that made none",
         3,
         {{{NoAnswer(), Good(), NoAnswer(), NoAnswer(), NoAnswer(), NoAnswer(), Good(), Good(),
            NoAnswer(), NoAnswer(), NoAnswer(), Good()}}},
         0,
         0},
        {"an outage across ten minutes of the monitor stopped",
         2,
         {{Repeat({NoAnswer()}, 3)}, {Repeat({NoAnswer()}, 2)}},
         600,
         600},
        {"an outage of another address, then this one's checks",
         2,
         {{Repeat({NoAnswer()}, 3), testing::kPage}, {{Good(), Good()}, other}},
         0,
         0},
    };
    for (const History& history : histories) {
        SCOPED_TRACE(history.what);
        std::filesystem::remove_all(paths_.folder);
        std::filesystem::create_directories(paths_.folder);
        system_.waited.clear();
        int waits = 0;
        for (const MonitorRun& run : history.runs) {
            const bool last = &run == &history.runs.back();
            writeSettings([&](PlainSettings& s) {
                s[setting::kUrl].setText(run.address);
                s[setting::kInterval].setText("60");
                s[setting::kFailureLimit].setText(std::to_string(history.failureLimit));
            });
            if (run.address != testing::kPage) system_.pages[run.address] = Good();
            system_.answers.assign(run.answers.begin(), run.answers.end());
            waits += static_cast<int>(run.answers.size()) + (last ? 1 : 0);
            system_.stopAfterWaits = waits;
            Monitor(system_, paths_).run();
            system_.pass(history.stoppedSeconds);
        }
        const std::string watched = history.runs.back().address;
        const Timestamp now = system_.now();
        const RecentChecks recent = ReadRecentChecks(paths_.folder, now, watched);
        const DaySummary fromChecks = recent.figures.lastDayCovered(now);
        std::int64_t fromOutages = 0;
        for (const PastOutage& outage : ReadPastOutages(paths_, {"2026"}, 50)) {
            if (outage.address != watched) continue;
            fromOutages += *UtcOfLocalText(outage.endLocal) - *UtcOfLocalText(outage.startLocal);
        }
        EXPECT_GT(fromChecks.checks, 0);
        EXPECT_EQ(fromOutages - fromChecks.downSeconds, history.notMonitoredInOutages)
            << "down by the checks " << fromChecks.downSeconds << " s, by the outages "
            << fromOutages << " s";
    }
}

}  // namespace
}  // namespace brenvolt
