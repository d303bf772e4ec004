// A moment's local parts as they are shown, from the numbers and from the record's text alike.
#include "platform/local_time.h"

#include <gtest/gtest.h>

namespace brenvolt {
namespace {

TEST(LocalTimeTest, EachPartIsCutFromTheLocalTimeAndNothingFromATextTooShort) {
    // 2026-12-16 02:00:05 UTC, in China and eight hours behind UTC.
    constexpr std::int64_t kUtc = 1797386405;
    const struct {
        LocalForm form;
        const char* china;
        const char* behind;
    } cases[] = {
        {LocalForm::Year, "2026", "2026"},
        {LocalForm::Date, "2026-12-16", "2026-12-15"},
        {LocalForm::Minutes, "10:00", "18:00"},
        {LocalForm::Clock, "10:00:05", "18:00:05"},
        {LocalForm::MonthDayClock, "12-16 10:00:05", "12-15 18:00:05"},
        {LocalForm::MonthDayMinutes, "12-16 10:00", "12-15 18:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalPart(kUtc, 8 * 3600, c.form), c.china);
        EXPECT_EQ(LocalPart(kUtc, -8 * 3600, c.form), c.behind);
        EXPECT_EQ(LocalPart(LocalText(kUtc, 8 * 3600), c.form), c.china);
    }
    EXPECT_EQ(LocalPart("2026-12-16 10:0", LocalForm::Clock), "");
    EXPECT_EQ(LocalPart("2026-12-16", LocalForm::Year), "2026") << "a date's year";
    EXPECT_EQ(LocalPart("", LocalForm::Year), "");
}

// An end on another day says its date: "维护中，至 02:05" two days ahead would read as over.
TEST(LocalTimeTest, AMomentOnAnotherDaySaysItsDate) {
    constexpr std::int64_t kUtc = 1797386405;  // 10:00:05 in China
    const Timestamp now = Timestamp::At(kUtc, 8 * 3600);
    EXPECT_EQ(LocalMinutesFrom(kUtc + 3600, now), "11:00");
    EXPECT_EQ(LocalMinutesFrom(kUtc + 48 * 3600, now), "12-18 10:00");
    EXPECT_EQ(LocalMinutesFrom(kUtc + 14 * 3600, now), "12-17 00:00") << "past midnight";
}

#ifdef _WIN32
// The zones as the system knows them by name, each with its own summer time, whatever zone the
// machine is in.
TEST(LocalTimeTest, AZoneByItsNameGivesItsOffsetAtAMoment) {
    constexpr std::int64_t kWinter = 1797386405;  // 2026-12-16
    constexpr std::int64_t kSummer = 1782000000;  // 2026-06-21
    EXPECT_EQ(OffsetInZone("China Standard Time", kWinter), 8 * 3600);
    EXPECT_EQ(OffsetInZone("China Standard Time", kSummer), 8 * 3600);
    EXPECT_EQ(OffsetInZone("W. Europe Standard Time", kWinter), 3600);
    EXPECT_EQ(OffsetInZone("W. Europe Standard Time", kSummer), 7200);
    EXPECT_EQ(OffsetInZone("Mars Standard Time", kWinter), std::nullopt);
    EXPECT_EQ(OffsetInZone("", kWinter), std::nullopt);
    const std::string machine = ThisMachineZone();
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(OffsetInZone(machine, TimestampNow().utcSeconds), TimestampNow().offsetSeconds)
        << machine;
}
#endif

}  // namespace
}  // namespace brenvolt
