// The record against the clocks of real servers: set ahead for a moment and corrected, set back,
// across midnight and a year's end, and far in the future. Nothing recorded is deleted because
// of a date the clock gave once; a file dated after the clock is set aside, never deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/check_record.h"
#include "support/check_entries.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::EntryAt;
using testing::TempFolder;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFirst = 1796176810;  // 2026-12-02 10:00:10 +08:00

struct ClockHistory {
    const char* name;
    std::vector<std::int64_t> checks;          // UTC seconds, in the order the clock gave them
    std::vector<std::string> remainingDays;    // day files that must be there at the end
    std::vector<std::string> setAside;         // day files moved aside
    std::vector<std::string> summarizedYears;  // summary files that must be there
};

// Fifteen days a check each, from 2026-12-02 to 2026-12-16.
std::vector<std::int64_t> FifteenDays() {
    std::vector<std::int64_t> checks;
    for (int day = 0; day < 15; ++day) checks.push_back(kFirst + day * kDay);
    return checks;
}

std::vector<std::int64_t> Then(std::vector<std::int64_t> checks,
                               const std::vector<std::int64_t>& more) {
    checks.insert(checks.end(), more.begin(), more.end());
    return checks;
}

std::vector<std::string> FifteenDates() {
    std::vector<std::string> dates;
    for (int day = 2; day <= 16; ++day)
        dates.push_back("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    return dates;
}

class ClockHistories : public ::testing::TestWithParam<ClockHistory> {};

TEST_P(ClockHistories, KeepWhatWasRecorded) {
    const ClockHistory& history = GetParam();
    TempFolder folder;
    CheckRecord record(folder.file(""));
    for (const std::int64_t utc : history.checks) record.add(EntryAt(utc));
    for (const std::string& date : history.remainingDays) {
        EXPECT_TRUE(std::filesystem::exists(record.dayFile(date))) << date;
    }
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    for (const std::string& date : history.setAside) {
        EXPECT_TRUE(std::filesystem::exists(paths.dayFileAside(date))) << date;
        EXPECT_FALSE(std::filesystem::exists(record.dayFile(date))) << date;
    }
    for (const std::string& year : history.summarizedYears) {
        EXPECT_TRUE(std::filesystem::exists(record.summaryFile(year))) << year;
    }
}

const std::int64_t kLast = kFirst + 14 * kDay;  // 2026-12-16 10:00:10

INSTANTIATE_TEST_SUITE_P(
    Record, ClockHistories,
    ::testing::Values(
        ClockHistory{"YearsAheadForAMomentThenRight",
                     Then(FifteenDays(), {kLast + 3 * 365 * kDay, kLast + 60, kLast + kDay}),
                     FifteenDates(),
                     {"20291215"},
                     {"2026"}},
        ClockHistory{"ADayAheadThenBack",
                     Then(FifteenDays(), {kLast + kDay, kLast + 120}),
                     FifteenDates(),
                     {"20261217"},
                     {"2026"}},
        ClockHistory{"SetBackADayDuringTheDay",
                     Then(FifteenDays(), {kLast - kDay + 3600}),
                     {"20261202", "20261215"},
                     {"20261216"},
                     {"2026"}},
        ClockHistory{"AcrossTheYearsEnd",
                     {kLast + 14 * kDay, kLast + 15 * kDay, kLast + 16 * kDay, kLast + 17 * kDay},
                     {"20261230", "20261231", "20270101", "20270102"},
                     {},
                     {"2026", "2027"}},
        ClockHistory{"YearsAheadAcrossAYearsEndThenRight",
                     Then(FifteenDays(),
                          {kLast + 20 * kDay, kLast + 2 * 365 * kDay, kLast + 20 * kDay + 60}),
                     {"20261202", "20270105"},
                     {"20281215"},
                     {"2026"}}),
    [](const ::testing::TestParamInfo<ClockHistory>& info) {
        return std::string(info.param.name);
    });

TEST(ClockHistory, ADayClosedEarlyByAClockAheadIsSummarizedAgainWithWhatCameAfter) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    for (int minute = 0; minute < 5; ++minute) record.add(EntryAt(kLast + minute * 60));
    record.add(EntryAt(kLast + 3 * 365 * kDay));  // closes 2026-12-16 with 5 checks
    for (int minute = 5; minute < 10; ++minute) record.add(EntryAt(kLast + minute * 60));
    record.add(EntryAt(kLast + kDay));  // the next day, for real
    const std::vector<DaySummary> summaries = record.summaries("2026");
    ASSERT_FALSE(summaries.empty());
    int checks = 0;
    for (const DaySummary& summary : summaries) {
        if (summary.date == "20261216") checks = summary.checks;  // the later line counts
    }
    EXPECT_EQ(checks, 10);
}

TEST(ClockHistory, NothingIsPrunedRelativeToADateSeenOnce) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const RecordNews before = record.add(EntryAt(kLast));
    EXPECT_TRUE(before.clockAhead.empty());
    const RecordNews ahead = record.add(EntryAt(kLast + 3 * 365 * kDay));
    EXPECT_EQ(ahead.clockAhead, "20291215");
    const RecordNews back = record.add(EntryAt(kLast + 60));
    EXPECT_EQ(back.clockBack, "20261216");
    ASSERT_EQ(back.setAside.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(record.dayFile("20261216")));
    EXPECT_EQ(record.day("20261216").size(), 2u);
}

TEST(ClockHistory, AnEntryThatCannotBeWrittenWaitsAndGoesInBeforeTheNext) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    // A folder in the day file's place: no append can succeed until it is gone.
    std::filesystem::create_directory(record.dayFile("20261216"));
    const RecordNews first = record.add(EntryAt(kLast));
    EXPECT_FALSE(first.written);
    EXPECT_TRUE(first.firstUnwritten);
    const RecordNews second = record.add(EntryAt(kLast + 60));
    EXPECT_FALSE(second.firstUnwritten) << "said once";
    EXPECT_EQ(record.waiting(), 2u);
    std::filesystem::remove(record.dayFile("20261216"));
    EXPECT_TRUE(record.add(EntryAt(kLast + 120)).written);
    EXPECT_EQ(record.waiting(), 0u);
    EXPECT_EQ(record.day("20261216").size(), 3u);
}

TEST(ClockHistory, TheLastYearTheFilesCanNameIsRecordedAndTheNextIsSaidToBeOutOfRange) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    constexpr std::int64_t k99991231Noon = 253402257600 - 8 * 3600;  // 12:00 +08:00
    const RecordNews last = record.add(EntryAt(k99991231Noon));
    EXPECT_TRUE(last.written);
    EXPECT_EQ(record.day("99991231").size(), 1u);
    const RecordNews beyond = record.add(EntryAt(k99991231Noon + kDay));
    EXPECT_FALSE(beyond.written);
    EXPECT_TRUE(beyond.dateOutOfRange);
}

TEST(ClockHistory, SecondsPast2106AreKept) {
    constexpr std::int64_t k2107 = 4323283200;  // 2107-01-01
    EXPECT_EQ(Compact(EntryAt(k2107)).utcSeconds, k2107);
}

}  // namespace
}  // namespace brenvolt
