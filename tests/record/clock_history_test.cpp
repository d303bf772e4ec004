// The record against the clocks of real servers: a CMOS battery that resets the clock at boot, a
// virtual machine restored from a snapshot, NTP that corrects a few minutes later, a time source
// that keeps jumping. No wrong clock of less than a month, either way and across any number of
// midnights, and no run of dates that the monitor's elapsed time does not bear out, deletes,
// moves for good or replaces a right check or a right day's figures; the checks of the wrong
// clock are kept apart, every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "record/check_record.h"
#include "record/csv.h"
#include "support/check_entries.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::EntryAt;
using testing::TempFolder;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kFirst = 1796176810;     // 2026-12-02 10:00:10 +08:00
const std::int64_t kLast = kFirst + 14 * kDay;  // 2026-12-16 10:00:10

// A check as the clock gave it, whether that clock was right, and when it really was: a right
// check at its own time, a wrong one realStep after the check before.
struct Check {
    std::int64_t utc;
    bool right;
    std::int64_t realStep = 60;
    std::int64_t real = 0;  // when given
};
using History = std::vector<Check>;

History Right(std::int64_t from, std::int64_t to, std::int64_t step) {
    History checks;
    for (std::int64_t utc = from; utc <= to; utc += step) checks.push_back({utc, true});
    return checks;
}
History Wrong(std::int64_t from, int count, std::int64_t step, std::int64_t realStep = 0) {
    History checks;
    for (int i = 0; i < count; ++i) {
        checks.push_back({from + i * step, false, realStep ? realStep : std::max(step, kMinute)});
    }
    return checks;
}
// A clock that source after source moves on by step at every check, a minute apart.
History Jumps(int count, std::int64_t step) {
    History checks;
    for (int i = 1; i <= count; ++i) checks.push_back({kLast + i * step, false});
    return checks;
}
// A future date at random per check, a minute apart.
History RandomFuture(int count) {
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::int64_t> ahead(kDay, 5 * 365 * kDay);
    History checks;
    for (int i = 0; i < count; ++i) checks.push_back({kLast + ahead(random), false});
    return checks;
}
// The right date every other check, each time between two jumps ahead.
History Interleaved(int rounds) {
    History checks;
    for (int i = 1; i <= rounds; ++i) {
        checks.push_back({kLast + i * kHour, true});
        checks.push_back({kLast + (i + 1) * 5 * kDay, false});
    }
    return checks;
}
// The clock offset ahead from the real time at every check an hour apart: a wrong clock until it
// has held there for the keeping rule's month, then the clock the record goes by.
History HeldAhead(std::int64_t offset, std::int64_t realDays) {
    History checks;
    for (std::int64_t real = kLast + kHour; real <= kLast + realDays * kDay; real += kHour) {
        const bool held = real - (kLast + kHour) >= kRecordDays * kDay;
        checks.push_back({real + offset, held, 0, real});
    }
    return checks;
}
History Then(History first, const History& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

struct ClockHistory {
    const char* name;
    History checks;
};

std::size_t DataLinesIn(const std::string& path) {
    if (!std::filesystem::exists(path)) return 0;
    const std::string bytes = testing::ReadBytes(path);
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    return lines > 0 ? lines - 1 : 0;  // the header
}

class ClockHistories : public ::testing::TestWithParam<ClockHistory> {};

TEST_P(ClockHistories, KeepEveryRightCheckAndDayFigureAndEveryWrongCheckApart) {
    const ClockHistory& history = GetParam();
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    std::map<std::string, std::size_t> rightByDay;
    std::size_t wrong = 0;
    std::int64_t lastRight = 0;
    // The monitor's monotonic clock: the real time, in milliseconds.
    std::int64_t real = history.checks.front().utc;
    for (const Check& check : history.checks) {
        real = check.real ? check.real : check.right ? check.utc : real + check.realStep;
        ASSERT_TRUE(record.add(EntryAt(check.utc), real * 1000).written);
        if (check.right) {
            ++rightByDay[DateOf(testing::ChinaTimestamp(check.utc))];
            lastRight = check.utc;
        } else {
            ++wrong;
        }
    }
    const std::string lastDay = DateOf(testing::ChinaTimestamp(lastRight));
    std::set<std::string> figures;
    for (const char* year : {"2019", "2020", "2026", "2027", "2028", "2029", "2030"}) {
        for (const DaySummary& summary : record.summaries(year)) figures.insert(summary.date);
    }
    // The record keeps a month of days in their files, and every day's figures.
    const std::string keptFrom = DateOf(testing::ChinaTimestamp(lastRight - kRecordDays * kDay));
    for (const auto& [day, checks] : rightByDay) {
        const std::size_t inFile = DataLinesIn(record.dayFile(day));
        if (day >= keptFrom || inFile > 0) {
            EXPECT_EQ(inFile, checks) << "the right checks of " << day;
        }
        if (day < lastDay) {
            EXPECT_TRUE(figures.count(day)) << "the figures of " << day;
        }
    }
    std::size_t apart = 0;
    for (const std::string& stamp : StampsOf(folder.file(""), RecordFiles::Days)) {
        if (stamp.ends_with("-wrongclock")) {
            apart += DataLinesIn(paths.wrongClockFile(stamp.substr(0, 8)));
        } else if (rightByDay.count(stamp) == 0) {
            ADD_FAILURE() << "a day file of the wrong clock in the record: " << stamp;
        }
    }
    EXPECT_EQ(apart, wrong) << "every check of the wrong clock, kept apart";
}

// Right checks every hour for 33 days, to the morning of 2026-12-16.
History Month() {
    return Right(kLast - 32 * kDay, kLast, kHour);
}

constexpr std::int64_t k20291209_235830 = 1891526310;  // +08:00
constexpr std::int64_t k20200101_0900 = 1577840400;
constexpr std::int64_t k20191231_2200 = 1577800810;
constexpr std::int64_t k20261231_2200 = 1798725610;

INSTANTIATE_TEST_SUITE_P(
    Record, ClockHistories,
    ::testing::Values(
        ClockHistory{"AMomentAhead", Then(Then(Month(), Wrong(kLast + 3 * 365 * kDay, 1, 60)),
                                          Right(kLast + 60, kLast + kDay, kHour))},
        // Four minutes across the wrong date's midnight, then right again for three days.
        ClockHistory{"MinutesAheadAcrossTheWrongMidnight",
                     Then(Then(Month(), Wrong(k20291209_235830, 4, 60)),
                          Right(kLast + 60, kLast + 3 * kDay, kHour))},
        ClockHistory{"TwoDaysFortyDaysAhead",
                     Then(Then(Month(), Wrong(kLast + 40 * kDay, 48, kHour)),
                          Right(kLast + 2 * kDay, kLast + 4 * kDay, kHour))},
        ClockHistory{"AMonthAheadForADay", Then(Then(Month(), Wrong(kLast + 31 * kDay, 24, kHour)),
                                                Right(kLast + kDay, kLast + 3 * kDay, kHour))},
        // A boot on 2020-01-01, then NTP sets the clock right.
        ClockHistory{"YearsBehindAtBootThenRight",
                     Then(Then(Month(), Wrong(k20200101_0900, 110, 60)),
                          Right(kLast + 2 * kHour, kLast + kDay, kHour))},
        ClockHistory{"TwiceBehind", Then(Then(Then(Then(Month(), Wrong(k20200101_0900, 30, 60)),
                                                   Right(kLast + kHour, kLast + 5 * kHour, kHour)),
                                              Wrong(k20200101_0900, 30, 60)),
                                         Right(kLast + 6 * kHour, kLast + kDay, kHour))},
        ClockHistory{"BehindAcrossTheYearsEnd",
                     Then(Then(Month(), Wrong(k20191231_2200, 5, kHour)),
                          Right(kLast + 2 * kHour, kLast + kDay, kHour))},
        ClockHistory{"AheadAcrossTheYearsEnd", Then(Then(Month(), Wrong(k20261231_2200, 5, kHour)),
                                                    Right(kLast + 60, kLast + kDay, kHour))},
        // A time source that keeps jumping: no date it reaches counts toward keeping.
        ClockHistory{"SixtyJumpsOfFiveDays", Then(Then(Month(), Jumps(60, 5 * kDay)),
                                                  Right(kLast + kHour, kLast + kDay, kHour))},
        ClockHistory{"ARandomFutureDatePerCheck", Then(Then(Month(), RandomFuture(60)),
                                                       Right(kLast + kHour, kLast + kDay, kHour))},
        ClockHistory{
            "JumpsAheadInterleavedWithTheRightDate",
            Then(Then(Month(), Interleaved(40)), Right(kLast + 2 * kDay, kLast + 3 * kDay, kHour))},
        // A month ahead that holds for 40 days of elapsed time: after the keeping rule's month
        // it is the clock; the old days may go as the rule says.
        ClockHistory{"AMonthAheadHeldForFortyDays", Then(Month(), HeldAhead(31 * kDay, 40))}),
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

TEST(ClockHistory, WhatTheRecordSaysOfAJumpAheadAndOfAClockBehind) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    const RecordNews before = record.add(EntryAt(kLast));
    EXPECT_TRUE(before.clockAhead.empty());
    const RecordNews ahead = record.add(EntryAt(kLast + 3 * 365 * kDay));
    EXPECT_EQ(ahead.clockAhead, "20291215");
    const RecordNews back = record.add(EntryAt(kLast + 60));
    EXPECT_EQ(back.clockBack, "20261216");
    EXPECT_TRUE(back.keptApart.empty()) << "the jump's days were the wrong ones";
    EXPECT_EQ(back.setAside, std::vector<std::string>{paths.wrongClockFile("20291215")});
    EXPECT_EQ(record.day("20261216").size(), 2u);

    const RecordNews behind = record.add(EntryAt(k20200101_0900));
    EXPECT_EQ(behind.clockBack, "20200101");
    EXPECT_EQ(behind.keptApart, paths.wrongClockFile("20200101"));
    EXPECT_TRUE(record.add(EntryAt(k20200101_0900 + kDay)).clockBack.empty()) << "said once";
    EXPECT_TRUE(record.add(EntryAt(kLast + 120)).clockBack.empty());
    EXPECT_EQ(record.day("20261216").size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(record.dayFile("20200101")));
}

// A date the monitor's elapsed time does not bear out is said once, and so is the right clock
// after it; a day that really passed counts at once.
TEST(ClockHistory, AJumpNoElapsedTimeBearsOutIsSaidOnceAndSoIsTheRightClock) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    std::int64_t steady = 0;
    record.add(EntryAt(kLast), steady);
    const RecordNews jumped = record.add(EntryAt(kLast + 5 * kDay), steady += 60'000);
    EXPECT_EQ(jumped.aheadUnproven, "20261221");
    EXPECT_EQ(jumped.aheadKeptApart, paths.wrongClockFile("20261221"));
    EXPECT_TRUE(record.add(EntryAt(kLast + 10 * kDay), steady += 60'000).aheadUnproven.empty())
        << "said once";
    const RecordNews right = record.add(EntryAt(kLast + 180), steady += 60'000);
    EXPECT_TRUE(right.clockRightAgain);
    EXPECT_EQ(record.day("20261216").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(record.dayFile("20261221")));
    EXPECT_TRUE(
        record.add(EntryAt(kLast + kDay + 240), steady += kDay * 1000).aheadUnproven.empty());
    EXPECT_EQ(record.day("20261217").size(), 1u) << "a day that really passed";
}

// What an earlier version set aside when the clock went back was right: it comes back, with
// what was recorded since, in time order; nothing of either is lost.
TEST(ClockHistory, ADaySetAsideByAnEarlierVersionComesBack) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    {
        CheckRecord earlier(folder.file(""));
        earlier.add(EntryAt(kLast - kDay));
        earlier.add(EntryAt(kLast));
        earlier.add(EntryAt(kLast + 60));
    }
    // Set aside at a boot on a wrong clock; the right clock began the day's file anew.
    std::filesystem::rename(paths.dayFile("20261216"), paths.dayFileAside("20261216"));
    TempFolder other;
    CheckRecord(other.file("")).add(EntryAt(kLast + 120));
    std::filesystem::copy_file(MonitorPaths::In(other.file("")).dayFile("20261216"),
                               paths.dayFile("20261216"));
    CheckRecord now(folder.file(""));
    const RecordNews next = now.add(EntryAt(kLast + 180));
    EXPECT_EQ(next.broughtBack, std::vector<std::string>{paths.dayFile("20261216")});
    EXPECT_FALSE(std::filesystem::exists(paths.dayFileAside("20261216")));
    std::vector<std::int64_t> times;
    for (const CheckEntry& entry : now.day("20261216")) times.push_back(entry.time.utcSeconds);
    EXPECT_EQ(times, (std::vector<std::int64_t>{kLast, kLast + 60, kLast + 120, kLast + 180}));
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

// A day of checks a minute apart waits at most; past it the oldest go first.
TEST(ClockHistory, AtMostADayOfEntriesWaitsTheOldestDroppedFirst) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const std::int64_t midnight = kLast - 10 * kHour;  // 2026-12-16 00:00:10
    std::filesystem::create_directory(record.dayFile("20261216"));
    for (std::size_t i = 0; i < kMaxWaitingEntries + 5; ++i) {
        EXPECT_FALSE(record.add(EntryAt(midnight + static_cast<std::int64_t>(i) * 30)).written);
    }
    EXPECT_EQ(record.waiting(), kMaxWaitingEntries);
    std::filesystem::remove(record.dayFile("20261216"));
    const std::int64_t next = midnight + static_cast<std::int64_t>(kMaxWaitingEntries + 5) * 30;
    EXPECT_TRUE(record.add(EntryAt(next)).written);
    const std::vector<CheckEntry> day = record.day("20261216");
    ASSERT_EQ(day.size(), kMaxWaitingEntries) << "the new one counted among them";
    EXPECT_EQ(day.front().time.utcSeconds, midnight + 6 * 30) << "the six oldest dropped";
    EXPECT_EQ(day.back().time.utcSeconds, next);
}

// A damaged day file and a damaged year of figures are read as far as they are right, said once
// each, and left as they are.
TEST(ClockHistory, DamagedLinesAreSkippedSaidOnceAndTheFilesLeftAsTheyAre) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    record.add(EntryAt(kLast - kDay));
    record.add(EntryAt(kLast - kDay + 60));
    csv::AppendLine(record.dayFile("20261215"), "", "10:0\x01:10+08:00,ok,2");
    csv::AppendLine(record.summaryFile("2026"), "", "20261201,not,a,figure");
    const std::string day = testing::ReadBytes(record.dayFile("20261215"));
    const RecordNews next = record.add(EntryAt(kLast));
    ASSERT_EQ(next.damaged.size(), 2u);
    EXPECT_EQ(next.damaged[0], (DamagedFile{record.summaryFile("2026"), 1}));
    EXPECT_EQ(next.damaged[1], (DamagedFile{record.dayFile("20261215"), 1}));
    EXPECT_EQ(testing::ReadBytes(record.dayFile("20261215")), day) << "never rewritten";
    const std::vector<DaySummary> figures = record.summaries("2026");
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].checks, 2) << "the day's figures from its right lines";
    EXPECT_TRUE(record.add(EntryAt(kLast + kDay)).damaged.empty()) << "said once";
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
