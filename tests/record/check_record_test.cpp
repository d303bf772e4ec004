// The record of every check: its lines, day files and their summaries, what is kept.
#include "record/record_dates.h"
#include "record/check_record.h"
#include "record/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/china_time.h"
#include "support/temp_folder.h"
#include "support/check_entries.h"

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::int64_t kMidnight = 1797350400;  // 2026-12-16 00:00:00 +08:00

// An entry at a time of 2026-12-16 in China.
CheckEntry At(int hours, int minutes, int seconds, CheckResult result = CheckResult::Ok,
              bool inOutage = false, int interval = 60) {
    // The time is counted from China's midnight, so 10:00:10 is 1797350400 + 36010 = 1797386410.
    // The fields not set here keep the defaults of EntryAt.
    return testing::EntryAt(kMidnight + hours * 3600 + minutes * 60 + seconds,
                            {.result = result, .inOutage = inOutage, .intervalSeconds = interval});
}

TEST(CheckRecordLine, IsShortAndReadBackAsWritten) {
    CheckEntry entry = At(10, 0, 10, CheckResult::HttpError, true);
    entry.status = 503;
    // An unknown CPU load is written as an empty field, not as 0, and must come back as no value.
    entry.cpuPercent.reset();
    const std::string line = FormatEntry(entry);
    EXPECT_EQ(line, "10:00:10+08:00,http,503,12,,40,1,60");
    // The line holds a time and an offset but no date, so the reader has to be given the day.
    const auto read = ParseEntry(line, "20261216");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->time.local, entry.time.local);
    EXPECT_EQ(read->time.utcSeconds, entry.time.utcSeconds);
    EXPECT_EQ(read->result, CheckResult::HttpError);
    EXPECT_EQ(read->status, 503);
    EXPECT_FALSE(read->cpuPercent);
    EXPECT_TRUE(read->inOutage);
    // The 2 is the line's CR LF. At 39 bytes, 86400 lines a day for 31 days make 104457600 bytes,
    // just under 100 MB of 1048576 bytes each.
    EXPECT_LT(FormatEntry(At(23, 59, 59)).size() + 2, 40u) << "31 days of jg 1 stay under 100 MB";
}

TEST(CheckRecordLine, ADamagedOrCutShortLineIsNoEntry) {
    for (const char* line :
         {"", "10:00:10+08:00,ok,200,12,10,40,0", "10:00:10+08:00,ok,200,12,10,40,0,6x",
          "25:00:10+08:00,ok,200,12,10,40,0,60", "10:00:10+08:00,up,200,12,10,40,0,60",
          "10:00:10+08:00,ok,200,12,10,40,2,60",
          "时间,结果,HTTP状态,响应时间(ms),CPU(%),内存(%),故障中,间隔(s)", "10:00:1",
          // A sign in the time's digits, fields after the last, an empty ninth, a misplaced
          // maintenance mark and an address without its quotes.
          "-1:00:10+08:00,ok,200,12,10,40,0,60", "10:00:10+08:-5,ok,200,12,10,40,0,60",
          "10:00:10+08:00,ok,200,12,10,40,0,60,m,m", "10:00:10+08:00,ok,200,12,10,40,0,60,",
          "10:00:10+08:00,ok,200,12,10,40,0,60,m,", "10:00:10+08:00,ok,200,12,10,40,0,60,\"a\",m",
          "10:00:10+08:00,ok,200,12,10,40,0,60,http://a/"}) {
        EXPECT_FALSE(ParseEntry(line, "20261216")) << line;
    }
    const auto named =
        ParseEntry("10:00:10+08:00,ok,200,12,,40,0,60,m,\"http://a/,\"\"b\"", "20261216");
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->inMaintenance);
    EXPECT_FALSE(named->cpuPercent);
    EXPECT_EQ(named->address, "http://a/,\"b");
    EXPECT_FALSE(ParseEntry("10:00:10+08:00,ok,200,12,10,40,0,60", "2026121"));
}

// A check whose page took seconds of time.
CheckEntry Slow(CheckEntry entry, int seconds) {
    // The time is kept in milliseconds, so 150 s becomes 150000.
    entry.milliseconds = seconds * 1000;
    return entry;
}

// A day's figures from a table of histories: gaps, stops, an outage, midnight.
TEST(CheckRecordSummary, TimeMonitoredAndDownFollowTheChecksAndTheGaps) {
    using R = CheckResult;
    // A check covers the time up to the next entry, but not much past its interval: after an
    // hour's gap the check at 10:00 still counts 60 s. A slow check stretches that by its own
    // time, so three of 150 s and a last one of 60 s give 510 s. Start and stop markers cover
    // nothing themselves, but a stop ends the cover of the check before it.
    const struct {
        const char* what;
        std::vector<CheckEntry> entries;
        std::int64_t monitored;
        std::int64_t down;
        int failures;
    } cases[] = {
        {"three checks a minute apart", {At(10, 0, 0), At(10, 1, 0), At(10, 2, 0)}, 180, 0, 0},
        {"the monitor was not running for an hour",
         {At(10, 0, 0), At(11, 0, 0), At(11, 1, 0)},
         180,
         0,
         0},
        {"stopped after a few seconds", {At(10, 0, 0), At(10, 0, 20, R::Stopped)}, 20, 0, 0},
        {"a start marker covers nothing",
         {At(9, 59, 59, R::Started), At(10, 0, 0), At(10, 1, 0)},
         120,
         0,
         0},
        {"an outage of two minutes",
         {At(10, 0, 0, R::Unreachable), At(10, 1, 0, R::Unreachable, true),
          At(10, 2, 0, R::Unreachable, true), At(10, 3, 0)},
         240,
         120,
         3},
        // Checks a minute apart whose failures take 150 s each (a long time-out): each delays
        // the next by its own time, and the outage is down all along.
        {"slow failing checks in an outage",
         {Slow(At(10, 0, 0, R::Unreachable), 150), Slow(At(10, 2, 30, R::Unreachable, true), 150),
          Slow(At(10, 5, 0, R::Unreachable, true), 150), At(10, 7, 30)},
         510,
         300,
         3},
        {"the last check covers its interval", {At(23, 59, 30)}, 60, 0, 0},
    };
    for (const auto& example : cases) {
        const DaySummary summary = Summarize("20261216", example.entries);
        EXPECT_EQ(summary.monitoredSeconds, example.monitored) << example.what;
        // Down time comes from the entries marked as in an outage. The first failure comes before
        // that mark, so three failures a minute apart give 120 s down, not 180.
        EXPECT_EQ(summary.downSeconds, example.down) << example.what;
        EXPECT_EQ(summary.failures, example.failures) << example.what;
    }
}

// Maintenance: a last field "m" on the day's line, and its time out of the availability, into a
// last field of the day's figures (left off without maintenance, so older readers and files
// agree).
TEST(CheckRecordSummary, TimeInMaintenanceIsNeitherMonitoredNorDown) {
    // The entry is taken by value, so the mark goes on a copy.
    const auto maintained = [](CheckEntry entry) {
        entry.inMaintenance = true;
        return entry;
    };
    const std::string line = FormatEntry(maintained(At(10, 0, 10, CheckResult::Unreachable)));
    EXPECT_TRUE(line.ends_with(",60,m")) << line;
    const auto read = ParseEntry(line, "20261216");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->inMaintenance);
    // An unknown ninth field makes the line no entry; it is not passed over.
    EXPECT_FALSE(ParseEntry(FormatEntry(At(10, 0, 10)) + ",x", "20261216"));
    EXPECT_FALSE(ParseEntry(FormatEntry(At(10, 0, 10)), "20261216")->inMaintenance);

    // The first check gives 60 s down, the two in maintenance 120 s of their own, and the last 60
    // s up. That leaves 120 s monitored, while all four still count as checks.
    const DaySummary day = Summarize(
        "20261216", {At(10, 0, 0, CheckResult::Unreachable, true),
                     maintained(At(10, 1, 0, CheckResult::Unreachable, true)),
                     maintained(At(10, 2, 0, CheckResult::Unreachable, true)), At(10, 3, 0)});
    EXPECT_EQ(day.monitoredSeconds, 120);
    EXPECT_EQ(day.downSeconds, 60);
    EXPECT_EQ(day.maintenanceSeconds, 120);
    EXPECT_EQ(day.checks, 4);
    const std::string figures = FormatSummary(day);
    EXPECT_TRUE(figures.ends_with(",120")) << figures;
    EXPECT_EQ(ParseSummary(figures)->maintenanceSeconds, 120);
    const DaySummary plain = Summarize("20261216", {At(10, 0, 0), At(10, 1, 0)});
    const std::string plainFigures = FormatSummary(plain);
    EXPECT_EQ(ParseSummary(plainFigures)->maintenanceSeconds, 0);
    EXPECT_EQ(std::count(plainFigures.begin(), plainFigures.end(), ','), 6)
        << "seven fields without maintenance";
    // The eighth field may be missing, but a negative time there spoils the whole line.
    EXPECT_FALSE(ParseSummary(plainFigures + ",-5"));
}

// Across midnight each day's file holds its part; across a restart the time the monitor did not
// run is neither up nor down.
TEST(CheckRecordSummary, AnOutageAcrossMidnightAndARestartCountsOnlyItsMonitoredTime) {
    using R = CheckResult;
    // Ten failing checks on each side of midnight, a minute apart: 23:50 to 23:59, then 00:00 to
    // 00:09.
    std::vector<CheckEntry> before;
    std::vector<CheckEntry> after;
    for (int minute = 50; minute < 60; ++minute)
        before.push_back(At(23, minute, 0, R::Unreachable, true));
    for (int minute = 0; minute < 10; ++minute) {
        CheckEntry entry = At(0, minute, 0, R::Unreachable, true);
        // At gives times of the 16th, so both forms of the time must move to the 17th together:
        // the seconds by a day, and the two digits at position 8 of the local text.
        entry.time.utcSeconds += 86400;
        entry.time.local.replace(8, 2, "17");
        after.push_back(entry);
    }
    after.push_back(At(0, 10, 0));
    after.back().time.utcSeconds += 86400;
    after.back().time.local.replace(8, 2, "17");
    // Each day is worked out from its own entries. The check at 23:59 has no next entry here, and
    // its interval of 60 s carries it exactly to midnight, so no second is lost or counted twice.
    const DaySummary first = Summarize("20261216", before);
    const DaySummary second = Summarize("20261217", after);
    EXPECT_EQ(first.downSeconds, 600);
    EXPECT_EQ(second.downSeconds, 600);
    EXPECT_EQ(first.downSeconds + second.downSeconds, 20 * 60) << "the whole outage, 20 minutes";

    // Stopped at 10:02:30 for a restart, running again at 10:20:00, the outage still on.
    const std::vector<CheckEntry> restarted = {At(10, 0, 0, R::Unreachable, true),
                                               At(10, 1, 0, R::Unreachable, true),
                                               At(10, 2, 0, R::Unreachable, true),
                                               At(10, 2, 30, R::Stopped, true),
                                               At(10, 20, 0, R::Started, true),
                                               At(10, 20, 0, R::Unreachable, true),
                                               At(10, 21, 0)};
    const DaySummary day = Summarize("20261216", restarted);
    // The check at 10:02 is cut to 30 s by the stop. The stop and start markers carry the outage
    // flag too, yet add no down time.
    EXPECT_EQ(day.downSeconds, 60 + 60 + 30 + 60) << "not the 17.5 minutes it did not run";
    // The other 60 s are the last check's, which is up: 270 s in all.
    EXPECT_EQ(day.monitoredSeconds, day.downSeconds + 60);
}

TEST(CheckRecordSummary, ResponseTimesOfAnsweredChecksGiveTheMedianAndThe95thPercentile) {
    std::vector<CheckEntry> entries;
    for (int i = 1; i <= 100; ++i) {
        // One check a second from 10:00:01 to 10:01:40, with response times of 1 to 100 ms, so a
        // value is also its rank.
        CheckEntry entry = At(10, i / 60, i % 60);
        entry.milliseconds = i;
        entries.push_back(entry);
    }
    entries.push_back(At(12, 0, 0, CheckResult::Unreachable));
    entries.back().milliseconds = 8000;  // no answer: no response time
    const DaySummary summary = Summarize("20261216", entries);
    // The unanswered check counts here but not in the response times. With its 8000 among them,
    // the nearest ranks would give 51 and 96.
    EXPECT_EQ(summary.checks, 101);
    EXPECT_EQ(summary.medianMilliseconds, 50);
    EXPECT_EQ(summary.p95Milliseconds, 95);
    const auto read = ParseSummary(FormatSummary(summary));
    ASSERT_TRUE(read);
    // Comparing the texts covers each field that is written, without naming them one by one.
    EXPECT_EQ(FormatSummary(*read), FormatSummary(summary));
    EXPECT_FALSE(ParseSummary("20261216,1,2,3"));
}

TEST(CheckRecordFiles, ADayFileWithItsHeaderSummarizedWhenTheNextDayBeginsAndRemovedAfter31Days) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    ASSERT_TRUE(record.add(At(10, 0, 0)).written);
    ASSERT_TRUE(record.add(At(10, 1, 0, CheckResult::KeywordMissing)).written);
    const std::string first = ReadBytes(record.dayFile("20261216"));
    EXPECT_TRUE(
        first.starts_with("时间,结果,HTTP状态,响应时间(ms),CPU(%),内存(%),故障中,间隔(s)\r\n"))
        << first;
    EXPECT_EQ(record.day("20261216").size(), 2u);

    // A kill in the middle of a line, then the days go on.
    WriteBytes(record.dayFile("20261216"), first + "10:02:00+08:00,o");
    for (int day = 1; day <= 33; ++day) {
        // 2027-01-01 and on: 16 days after the first.
        CheckEntry next = At(10, 0, 0);
        // Day 1 is 2027-01-01 and day 33 is 2027-02-02, 48 days after the first file.
        next.time = testing::ChinaTimestamp(next.time.utcSeconds + (day + 15) * 86400);
        ASSERT_TRUE(record.add(next).written) << day;
    }
    const std::vector<DaySummary> old = record.summaries("2026");
    // The figures of the 16th outlive its day file, which is gone by now.
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].date, "20261216");
    EXPECT_EQ(old[0].checks, 2) << "the cut line is skipped";
    // A missing keyword is a failure although the page answered.
    EXPECT_EQ(old[0].failures, 1);
    // Of the 33 days the last is still open, and a day gets its figures when the next one begins.
    EXPECT_EQ(record.summaries("2027").size(), 32u);
    EXPECT_FALSE(std::filesystem::exists(record.dayFile("20261216"))) << "past 31 days";
    // The edge of what is kept: 2027-01-02 is exactly 31 days before the last check.
    EXPECT_TRUE(std::filesystem::exists(record.dayFile("20270102")));
}

// A year's figures go, in whole files, only when more than two later years hold more than a
// month of figures each: never for a year the clock gave for a moment.
TEST(CheckRecordFiles, AYearsFiguresGoOnlyWhenThreeLaterYearsHoldAMonthOfFiguresEach) {
    TempFolder folder;
    CheckRecord record(folder.file(""));
    const auto figures = [](const std::string& year, int days) {
        std::string lines;
        for (int day = 1; day <= days; ++day) {
            // Months of 28 days keep the dates real in each year: day 28 is 0128, day 29 is 0201,
            // and day 40 is 0212.
            const int month = 1 + (day - 1) / 28;
            const int dayOfMonth = 1 + (day - 1) % 28;
            char date[16];
            std::snprintf(date, sizeof date, "%s%02d%02d", year.c_str(), month, dayOfMonth);
            lines += std::string(date) + ",1,0,60,0,12,12\r\n";
        }
        return lines;
    };
    WriteBytes(record.summaryFile("2023"), figures("2023", 40));
    WriteBytes(record.summaryFile("2024"), figures("2024", 40));
    WriteBytes(record.summaryFile("2025"), figures("2025", 40));
    WriteBytes(record.summaryFile("2029"), figures("2029", 2));  // a clock ahead, once
    CheckEntry dayBefore = At(10, 0, 0);
    dayBefore.time = testing::ChinaTimestamp(dayBefore.time.utcSeconds - 86400);
    ASSERT_TRUE(record.add(dayBefore).written);
    // This check begins a new day, which closes the 15th and gives 2026 its one line of figures.
    // After 2023 only 2024 and 2025 are then full enough to count, one too few for it to go.
    ASSERT_TRUE(record.add(At(10, 0, 0)).written);
    EXPECT_TRUE(std::filesystem::exists(record.summaryFile("2023")))
        << "2026 holds a day of figures, 2029 two: not years of their own";
    WriteBytes(record.summaryFile("2026"), figures("2026", 40));
    // A new record on the same folder has to find the years from the files, as after a restart.
    CheckRecord later(folder.file(""));
    CheckEntry nextDay = At(10, 0, 0);
    nextDay.time = testing::ChinaTimestamp(nextDay.time.utcSeconds + 86400);
    // The new day sets off the clearing again. Now 2024, 2025 and 2026 count against 2023, while
    // 2024 has just two such years after it and stays.
    ASSERT_TRUE(later.add(nextDay).written);
    EXPECT_FALSE(std::filesystem::exists(record.summaryFile("2023")));
    EXPECT_TRUE(std::filesystem::exists(record.summaryFile("2024")));
    EXPECT_EQ(ReadBytes(record.summaryFile("2025")), figures("2025", 40)) << "untouched";
}

// The local texts the record keeps read back to their second; anything else is none.
// A file is read a piece at a time: lines across the pieces' ends, a CR LF cut between two
// pieces and a last line without its end come out whole, as reading it whole gives them.
TEST(CheckRecordFiles, LinesReadAPieceAtATimeAreTheLinesOfTheWholeFile) {
    TempFolder folder;
    // The first line's CR the first piece's last byte, its LF the next piece's first.
    std::vector<std::string> lines{std::string(64 * 1024 - 1, '-')};
    std::string bytes = lines.back() + "\r\n";
    for (int i = 0; bytes.size() < 300 * 1024; ++i) {
        lines.push_back(std::string(static_cast<std::size_t>(i * 37 % 5000), 'a' + i % 26));
        bytes += lines.back() + (i % 3 ? "\r\n" : "\n");
    }
    lines.push_back("last, without its end");
    bytes += lines.back();
    WriteBytes(folder.file("lines.csv"), bytes);
    std::vector<std::string> pieces;
    ASSERT_TRUE(csv::ForEachLine(folder.file("lines.csv"),
                                 [&](std::string_view line) { pieces.emplace_back(line); }));
    EXPECT_EQ(pieces, lines);
    EXPECT_FALSE(csv::ForEachLine(folder.file("none.csv"), [](std::string_view) {}));
}

// The local texts the record keeps read back to their second; anything else is none.
TEST(RecordDates, ALocalTextReadsBackToItsSecond) {
    // An ordinary time, the epoch, and the start of 2000-02-29 in UTC, a leap day in a century
    // year.
    for (const std::int64_t utc :
         {std::int64_t{1797386405}, std::int64_t{0}, std::int64_t{951782400}}) {
        // The offset of minus five and a half hours needs its sign on the minutes too, and it puts
        // the epoch's local text in 1969.
        for (const int offset : {8 * 3600, -5 * 3600 - 1800, 0, 14 * 3600}) {
            EXPECT_EQ(UtcOfLocalText(LocalText(utc, offset)), utc) << LocalText(utc, offset);
        }
    }
    // Apart from the empty text, each has one fault: no offset, a day February lacks, hour 24, a
    // wrong sign, a space at the end, a letter in the month.
    for (const char* wrong : {"", "2026-12-16 10:00:05", "2026-02-30 10:00:05 +08:00",
                              "2026-12-16 24:00:05 +08:00", "2026-12-16 10:00:05 *08:00",
                              "2026-12-16 10:00:05 +08:00 ", "2026-1a-16 10:00:05 +08:00"}) {
        EXPECT_EQ(UtcOfLocalText(wrong), std::nullopt) << wrong;
    }
}

}  // namespace
}  // namespace brenvolt
