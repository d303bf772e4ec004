// Maintenance ordered for a while: its length as a script writes it, and its file; and the
// record of the spells that ended.
#include "record/maintenance_order.h"
#include "record/spell_record.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(MaintenanceOrder, ALengthIsSecondsMinutesHoursOrDaysUpToAWeek) {
    const struct {
        const char* text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"90s", 90},
        {"30m", 1800},
        {"2h", 7200},
        {"168h", 7 * 24 * 3600},
        {"169h", std::nullopt},
        {"3d", 3 * 24 * 3600},
        {"7d", 7 * 24 * 3600},
        {"8d", std::nullopt},
        {"0m", std::nullopt},
        {"-5m", std::nullopt},
        {"30", std::nullopt},
        {"m", std::nullopt},
        {"1.5h", std::nullopt},
        {"30M", std::nullopt},
        {"", std::nullopt},
    };
    // The bound is inclusive and applies after conversion to seconds: 168h is 604800, exactly
    // seven days, and is taken, while 169h is 608400 and gives no value. A number without a unit,
    // a unit without a number and a capital M give none either.
    for (const auto& example : cases) {
        EXPECT_EQ(MaintenanceLength(example.text), example.seconds) << example.text;
    }
}

TEST(MaintenanceOrder, WhatIsWrittenIsReadBackAndADamagedOneIsNone) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
    // No start is given here, only end and reason. CR and LF each become one blank, which is why
    // two blanks stand between the parts below; the file holds one key=value pair to a line, so a
    // reason must stay on its own line.
    ASSERT_TRUE(WriteMaintenanceOrder(paths, {1797388210, "发布新版本\r\n第二行"}));
    const auto order = ReadMaintenanceOrder(paths);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->endUtc, 1797388210);
    EXPECT_EQ(order->reason, "发布新版本  第二行") << "one line";
    // An end that is not a number voids the whole order, even though the reason could be read.
    WriteBytes(paths.maintenanceOrder, "end=soon\r\nreason=x\r\n");
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
    // Removing works on the damaged file as well, since it does not depend on the content being
    // readable.
    EXPECT_TRUE(RemoveMaintenanceOrder(paths));
    EXPECT_TRUE(RemoveMaintenanceOrder(paths)) << "none is there: nothing to remove";
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
}

// Lines the monitor wrote are read back, newest first; others are counted and skipped.
TEST(MaintenanceRecord, SpellsAreReadNewestFirstAndDamagedLinesAreCounted) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    ASSERT_TRUE(RecordMaintenanceSpell(
        paths, {"2026-12-15 03:00:10 +08:00", "2026-12-15 03:30:10 +08:00", 1800, "维护时段"}));
    // The comma and the quotes in this reason have to survive a comma-separated line, so the
    // reading below proves the quoting both ways.
    ASSERT_TRUE(RecordMaintenanceSpell(
        paths, {"2026-12-16 09:00:00 +08:00", "2026-12-16 09:05:00 +08:00", 300, "发布,\"v2\""}));
    const std::string file = paths.maintenanceFile("2026");
    // The fourth line still splits into four fields, because its comma is quoted, but its first
    // field is then no time. The last opens a quote that is not closed.
    const char* damaged[] = {
        "2026-12-16 10:00:00 +08:00,2026-12-16 10:05:00 +08:00,-5,x",   // time below nothing
        "2026-13-16 10:00:00 +08:00,2026-12-16 10:05:00 +08:00,300,x",  // no such day
        "late 12-16 10:00:00 +08:00,2026-12-16 10:05:00 +08:00,300,x",  // no time
        "\"2026-12-16 10:00:00,+08:00\",2026-12-16 10:05:00 +08:00,300,x",
        "2026-12-16 10:00:00 +08:00,2026-12-16 10:05:00 +08:00,300",  // three fields
        "2026-12-16 10:00:00 +08:00,2026-12-16 10:05:00 +08:00,300,\"open",
    };
    std::string bytes = ReadBytes(file);
    for (const char* line : damaged) bytes += std::string(line) + "\r\n";
    // The damaged lines go after the good ones, so they sit at the newest end of the file and must
    // be passed over to reach the two spells.
    WriteBytes(file, bytes);
    DamagedFiles found;
    const std::vector<Spell> spells = ReadMaintenanceSpells(paths, {"2026"}, 10, &found);
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0].reason, "发布,\"v2\"") << "newest first, the reason whole";
    EXPECT_EQ(spells[1].seconds, 1800);
    // Damage is reported as one entry for each file, its path with the number of bad lines, here
    // six.
    EXPECT_EQ(found, (DamagedFiles{{file, std::size(damaged)}}));
    EXPECT_EQ(ReadMaintenanceSpells(paths, {"2026"}, 1).size(), 1u) << "at most the limit";
}

// An order holds between its start and its end, a week at most, whatever the clock did: one
// made under a clock a year ahead, or before the clock was set back a day, holds nothing.
TEST(MaintenanceOrderTest, AnOrderHoldsOnlyBetweenItsStartAndItsEndAWeekAtMost) {
    constexpr std::int64_t kNow = 1797386410;
    constexpr std::int64_t kDay = 24 * 3600;
    // An order is listed as end, reason, start. The first case runs from 60 seconds ago to 1740
    // seconds ahead, the 1800 ordered. The week case spans exactly 604800 seconds and still holds.
    // Without a start, the time left is what is measured against the week, so 8 days left holds
    // nothing. The largest possible end also has to be judged without overflowing.
    const struct {
        const char* name;
        MaintenanceOrder order;
        bool holds;
    } cases[] = {
        {"ordered a minute ago for 30 minutes", {kNow + 29 * 60, "", kNow - 60}, true},
        {"over", {kNow - 1, "", kNow - 1801}, false},
        {"ordered for 2 h under a clock a year ahead",
         {kNow + 365 * kDay + 7200, "", kNow + 365 * kDay},
         false},
        {"ordered for 30 min before the clock went back a day",
         {kNow + kDay + 1800, "", kNow + kDay},
         false},
        {"an end past any clock", {std::numeric_limits<std::int64_t>::max(), "", kNow}, false},
        {"a week", {kNow + 7 * kDay - 60, "", kNow - 60}, true},
        {"an earlier version's, 30 minutes left", {kNow + 1800, "", std::nullopt}, true},
        {"an earlier version's, 8 days left", {kNow + 8 * kDay, "", std::nullopt}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.order.holdsAt(kNow), c.holds) << c.name;

    testing::TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    // Here the start is given too, so the file must carry it; losing it would turn the order into
    // one judged by its end alone.
    ASSERT_TRUE(WriteMaintenanceOrder(paths, {kNow + 1800, "发布", kNow}));
    const auto read = ReadMaintenanceOrder(paths);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startUtc, kNow) << "kept with it";
}

}  // namespace
}  // namespace brenvolt
