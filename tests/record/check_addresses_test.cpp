// Which address each check of the record was of: what the report and the figures of a day count.
#include "record/check_addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/check_record.h"
#include "support/check_entries.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

// Checks are tied to the address they were made of, at three levels: the text of a single line,
// the attribution of a list of entries by OfAddress, and a CheckRecord on disk with its day
// summaries and recent figures. Most entries carry no address, so it has to be worked out from the
// markers around them: starts, stops and changes. The times are fixed moments in China's zone,
// which puts midnight where the last test needs it.
constexpr std::int64_t kMidnight = 1797350400;  // 2026-12-16 00:00:00 +08:00
constexpr char kA[] = "http://a.example/";
constexpr char kB[] = "http://b.example/";

TEST(CheckRecordLine, NamesItsAddressInQuotesLast) {
    CheckEntry marker = testing::EntryAt(kMidnight + 36000, {.result = CheckResult::Watching});
    // The comma and the quotes inside the address would break the line into wrong fields if they
    // were not quoted and escaped.
    marker.address = "http://a.example/q?x=1,2&say=\"hi\"";
    CheckEntry held = testing::EntryAt(kMidnight + 36000);
    held.inMaintenance = true;
    held.address = kA;
    for (const CheckEntry& entry : {marker, held}) {
        const std::string line = FormatEntry(entry);
        const auto read = ParseEntry(line, "20261216");
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(read->address, entry.address);
        EXPECT_EQ(read->inMaintenance, entry.inMaintenance);
        // Writing the parsed entry again must give the same bytes, which also covers the fields
        // not compared one by one.
        EXPECT_EQ(FormatEntry(*read), line);
    }
    EXPECT_TRUE(FormatEntry(held).ends_with(",m,\"http://a.example/\"")) << FormatEntry(held);
    // In turn: an address whose closing quote was cut off, a maintenance mark after the address
    // instead of before it, and the mark given twice.
    for (const char* damaged : {"10:00:00+08:00,watch,0,0,,0,0,60,\"http://a.example/",
                                "10:00:00+08:00,ok,200,12,10,40,0,60,\"http://a.example/\",m",
                                "10:00:00+08:00,ok,200,12,10,40,0,60,m,m,\"http://a.example/\""}) {
        EXPECT_FALSE(ParseEntry(damaged, "20261216")) << damaged;
    }
}

// A row: the entries in order, a letter each (s start, t stop, w change, c check, with the
// address a, b or - for none), and which are of address a.
struct Attribution {
    const char* name;
    std::vector<const char*> entries;
    // One flag for each entry, markers included, in the same order.
    std::vector<bool> ofA;
};

// The second letter sets the address, and "-" leaves it unset. Entries lie a minute apart by their
// index, so the order of a row is also its order in time.
CheckEntry Entry(const char* code, int at) {
    const CheckResult result = code[0] == 's'   ? CheckResult::Started
                               : code[0] == 't' ? CheckResult::Stopped
                               : code[0] == 'w' ? CheckResult::Watching
                                                : CheckResult::Ok;
    CheckEntry entry = testing::EntryAt(kMidnight + 60 * at, {.result = result});
    if (code[1] == 'a') entry.address = kA;
    if (code[1] == 'b') entry.address = kB;
    return entry;
}

// An address holds from the line that names it until another is named. Backwards, a stop names the
// address of the checks before it, and a change to a means that they were of another. Where
// nothing tells, the check counts as a's: in c-, wb, c- the first could have been of any address
// but b, so it is true for a.
TEST(CheckAddresses, EachCheckIsOfTheAddressItsRunWatched) {
    const Attribution rows[] = {
        {"an older record names none", {"c-", "c-"}, {true, true}},
        {"a run of b, then one of a",
         {"sb", "c-", "tb", "sa", "c-"},
         {false, false, false, true, true}},
        {"a change to a while running", {"sb", "c-", "wa", "c-"}, {false, false, true, true}},
        {"a change away from a", {"sa", "c-", "wb", "c-"}, {true, true, false, false}},
        {"before the window's first line, the stop of their run names it",
         {"c-", "c-", "tb", "sa", "c-"},
         {false, false, false, true, true}},
        {"before a change to a, another address", {"c-", "wa", "c-"}, {false, true, true}},
        {"before a change away from a, not known", {"c-", "wb", "c-"}, {true, false, false}},
        {"before a start, a run that ended unsaid: not known",
         {"c-", "sb", "c-"},
         {true, false, false}},
        {"a day's first check names the address of the run",
         {"c-", "cb", "c-", "wa", "c-"},
         {false, false, false, true, true}},
        {"after a stop, nothing until a start says", {"sa", "ta", "c-"}, {true, true, true}},
    };
    for (const Attribution& row : rows) {
        std::vector<CheckEntry> entries;
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            entries.push_back(Entry(row.entries[i], static_cast<int>(i)));
        }
        EXPECT_EQ(OfAddress(entries, kA), row.ofA) << row.name;
        EXPECT_EQ(OfAddress(entries, ""), std::vector<bool>(entries.size(), true)) << row.name;
    }
}

// The record names the address on each day's first line, sums up a day for the address watched
// at its end, and gives the last 24 hours of one address.
TEST(CheckAddresses, ADayAndTheLastDayAreOfTheWatchedAddress) {
    const testing::TempFolder folder;
    CheckRecord record(folder.file(""));
    // With failing set, the given result is overridden by Unreachable and the entry lies in an
    // outage.
    const auto add = [&](CheckResult result, std::int64_t at, const char* address = "",
                         bool failing = false) {
        CheckEntry entry = testing::EntryAt(
            at, {.result = failing ? CheckResult::Unreachable : result, .inOutage = failing});
        entry.address = address;
        record.add(entry);
    };
    const std::int64_t evening = kMidnight + 23 * 3600;
    add(CheckResult::Started, evening, kA);
    for (int i = 0; i < 10; ++i) add(CheckResult::Ok, evening + 60 * (i + 1), "", true);
    add(CheckResult::Watching, evening + 11 * 60, kB);
    // These run from 23:12 to 00:11: 48 checks fall on the 16th and 12 on the 17th. None is given
    // an address, so the one expected on the 17th's first line must be put there by the record
    // itself.
    for (int i = 0; i < 60; ++i) add(CheckResult::Ok, evening + 60 * (i + 12));
    // The next day, the monitor still runs.
    const std::vector<CheckEntry> next = record.day("20261217");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front().address, kB) << "the day's first line names the address";

    const std::vector<DaySummary> days = record.summaries("2026");
    // Only the 16th has a summary; the 17th has begun but not ended.
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].address, kB);
    // The ten failures from 23:01 to 23:10 belong to a, while the day is summed up for b, the
    // address watched at its end.
    EXPECT_EQ(days[0].failures, 0) << "the failing checks were of the page watched before";
    EXPECT_EQ(days[0].downSeconds, 0);
    EXPECT_EQ(ParseSummary(FormatSummary(days[0]))->address, kB);

    // 00:12 on the 17th, a minute after the last check, so the last 24 hours reach into both day
    // files.
    const Timestamp now = testing::ChinaTimestamp(evening + 72 * 60);
    const RecentChecks ofB = ReadRecentChecks(folder.file(""), now, kB);
    const RecentChecks ofA = ReadRecentChecks(folder.file(""), now, kA);
    const RecentChecks all = ReadRecentChecks(folder.file(""), now, "");
    const auto failing = [&](const RecentChecks& recent) {
        return recent.figures.lastDayCovered(now).failures;
    };
    const auto checks = [&](const RecentChecks& recent) {
        return recent.figures.lastDayCovered(now).checks;
    };
    EXPECT_EQ(failing(ofB), 0);
    EXPECT_EQ(failing(ofA), 10);
    EXPECT_EQ(failing(all), 10);
    EXPECT_EQ(checks(ofB), 60);
    // The two addresses must share out the checks completely: none counted for both, none lost.
    EXPECT_EQ(checks(ofB) + checks(ofA), checks(all));
}

}  // namespace
}  // namespace brenvolt
