// The maintenance schedule (the advanced setting "维护时段"): windows in the server's local time,
// separated by "；" or ";", each "每天", "周一".."周日" or a date "2026-12-20", then "HH:MM-HH:MM".
// A window may cross midnight ("23:30-00:30"): it goes on into the next day. Text in GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

struct MaintenanceWindow {
    enum class Days { Every, Weekday, Date };
    Days days = Days::Every;
    unsigned weekday = 0;  // with Weekday: 1 Monday .. 7 Sunday
    std::string date;      // with Date: "2026-12-20"
    int startMinute = 0;   // of the day, 0..1439
    int endMinute = 0;     // 1..1440; at or before the start: the next day's
};

struct MaintenanceSchedule {
    std::vector<MaintenanceWindow> windows;
    // The first window that could not be read, as written; empty when all could.
    std::string wrongPart;
    bool valid() const { return wrongPart.empty(); }
};

MaintenanceSchedule ParseMaintenanceSchedule(std::string_view text);

// Whether the local time, a date "2026-12-20" and a minute of that day, falls in a window. A
// date that is no date is in none.
bool InMaintenance(const std::vector<MaintenanceWindow>& windows, std::string_view date,
                   int minuteOfDay);
// The minute at which the window that holds the local time ends, counted from that day's
// midnight (past 1440 when it ends tomorrow); nothing when none holds it. Of two, the later;
// other windows that hold when it ends (touching or overlapping it) join it, each once.
std::optional<int> MaintenanceEnd(const std::vector<MaintenanceWindow>& windows,
                                  std::string_view date, int minuteOfDay);

}  // namespace brenvolt
