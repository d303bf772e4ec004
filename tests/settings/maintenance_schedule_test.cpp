// The maintenance schedule as an administrator writes it: what is read, what is refused with the
// part that is wrong, and which local times fall in its windows.
#include "settings/maintenance_schedule.h"

#include <gtest/gtest.h>

namespace brenvolt {
namespace {

TEST(MaintenanceSchedule, WindowsAreReadOrTheWrongPartIsNamed) {
    // One wrong part empties the whole result: the daily window before 周八 is fine by itself, yet
    // the count is 0. Hours need two digits, 24:00 may end a window but not begin one, and a
    // window may not end at the minute it starts. Empty parts between separators are skipped, and
    // the blank after the day is optional.
    const struct {
        const char* text;
        std::size_t windows;
        const char* wrongPart;
    } cases[] = {
        {"", 0, ""},
        {" ；; ", 0, ""},
        {"每天 03:00-03:30", 1, ""},
        {"每天03:00-03:30；周日 02:00-04:00;2026-12-20 22:00-23:30", 3, ""},
        {"　周六 23:30-00:30　", 1, ""},
        {"每天 22:00-24:00", 1, ""},
        {"每天 3:00-3:30", 0, "每天 3:00-3:30"},
        {"每天 03:00-03:30；周八 01:00-02:00", 0, "周八 01:00-02:00"},
        {"2026-02-30 01:00-02:00", 0, "2026-02-30 01:00-02:00"},
        {"每天 03:00-03:00", 0, "每天 03:00-03:00"},
        {"每天 24:00-01:00", 0, "每天 24:00-01:00"},
        {"每天 03:60-04:00", 0, "每天 03:60-04:00"},
        {"03:00-04:00", 0, "03:00-04:00"},
        // A date is digits only.
        {"2026-12- 5 01:00-02:00", 0, "2026-12- 5 01:00-02:00"},
        {"2026-+1-05 01:00-02:00", 0, "2026-+1-05 01:00-02:00"},
        {"+202-12-05 01:00-02:00", 0, "+202-12-05 01:00-02:00"},
        {"2026-12-05 01:00-02:00", 1, ""},
    };
    for (const auto& example : cases) {
        const MaintenanceSchedule schedule = ParseMaintenanceSchedule(example.text);
        EXPECT_EQ(schedule.windows.size(), example.windows) << example.text;
        EXPECT_EQ(schedule.wrongPart, example.wrongPart) << example.text;
        // A schedule is valid exactly when no wrong part is named, so an empty text is a valid
        // schedule without windows.
        EXPECT_EQ(schedule.valid(), std::string(example.wrongPart).empty()) << example.text;
    }
}

// 2026-12-19 is a Saturday, 2026-12-20 a Sunday.
TEST(MaintenanceSchedule, LocalTimesFallInWindowsAndAcrossMidnightIntoTheNextDay) {
    const auto windows = [](const char* text) { return ParseMaintenanceSchedule(text).windows; };
    // The minute counts from local midnight, and a window includes its start but not its end.
    // Saturday 23:30-00:30 covers minutes 1410 to 1470 of Saturday: Sunday's minute 15 is 1440 +
    // 15 = 1455 and falls inside, minute 30 is 1470 and falls outside. Saturday's own minute 15
    // would belong to a window begun on Friday, so it is outside.
    const struct {
        const char* schedule;
        const char* date;
        int minute;
        bool in;
    } cases[] = {
        {"每天 03:00-03:30", "2026-12-19", 3 * 60, true},
        {"每天 03:00-03:30", "2026-12-19", 3 * 60 + 30, false},
        {"每天 03:00-03:30", "2026-12-19", 2 * 60 + 59, false},
        {"周日 02:00-04:00", "2026-12-20", 3 * 60, true},
        {"周日 02:00-04:00", "2026-12-19", 3 * 60, false},
        {"周六 23:30-00:30", "2026-12-19", 23 * 60 + 45, true},
        {"周六 23:30-00:30", "2026-12-20", 15, true},
        {"周六 23:30-00:30", "2026-12-20", 30, false},
        {"周六 23:30-00:30", "2026-12-19", 15, false},
        {"2026-12-31 23:00-01:00", "2027-01-01", 59, true},
        {"2026-12-31 23:00-01:00", "2026-12-30", 23 * 60 + 30, false},
        {"每天 22:00-24:00", "2026-12-19", 23 * 60 + 59, true},
        {"每天 22:00-24:00", "2026-12-20", 0, false},
        {"每天 03:00-03:30", "no date", 3 * 60, false},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(InMaintenance(windows(example.schedule), example.date, example.minute),
                  example.in)
            << example.schedule << " at " << example.date << " minute " << example.minute;
    }
}

// Windows that touch or overlap are one spell, to the later end; a window every day is not
// joined to its own next day.
TEST(MaintenanceSchedule, TouchingOrOverlappingWindowsEndTogether) {
    // The end counts from midnight of the given date and may pass 1440: 23:58-24:00 followed by
    // Sunday's 00:00-00:02 gives 1442. Joining repeats until nothing more touches, so 10:02 runs
    // through 10:03 and 10:05 to 10:07, in whatever order the windows are written. A gap of one
    // minute, 10:03 to 10:04, ends the spell. Outside a window there is no end.
    const struct {
        const char* schedule;
        const char* date;
        int minute;
        std::optional<int> end;
    } cases[] = {
        {"周六 23:58-24:00；周日 00:00-00:02", "2026-12-19", 23 * 60 + 59, 24 * 60 + 2},
        {"每天 10:01-10:03；每天 10:02-10:04", "2026-12-19", 10 * 60 + 1, 10 * 60 + 4},
        {"每天 10:02-10:04；每天 10:01-10:03", "2026-12-19", 10 * 60 + 1, 10 * 60 + 4},
        {"每天 10:01-10:03；每天 10:03-10:05；每天 10:05-10:07", "2026-12-19", 10 * 60 + 2,
         10 * 60 + 7},
        {"每天 10:01-10:03；每天 10:04-10:05", "2026-12-19", 10 * 60 + 2, 10 * 60 + 3},
        {"每天 00:00-24:00", "2026-12-19", 10 * 60, 24 * 60},
        {"每天 03:00-03:30", "2026-12-19", 4 * 60, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaintenanceEnd(ParseMaintenanceSchedule(c.schedule).windows, c.date, c.minute),
                  c.end)
            << c.schedule;
    }
}

}  // namespace
}  // namespace brenvolt
