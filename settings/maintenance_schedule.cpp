/*
 * Turns the schedule text into windows of minutes and tells until when a given local time lies
 * inside them. Parsing is all or nothing: the first part that cannot be read empties the list and
 * is kept for the message. For a query, the date becomes a count of days, so the day before and
 * the weekday come from calendar arithmetic. WindowEndAt then judges one window at a time, and
 * MaintenanceEnd combines the answers. InMaintenance only asks whether there is an end.
 */
#include "settings/maintenance_schedule.h"

#include "settings/split_text.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/ansi_text.h"
#include "platform/number_text.h"

namespace brenvolt {
namespace {

constexpr std::string_view kEveryDay = "每天";
// The order matters: the index plus one is the weekday number, 1 for Monday. WindowIn also relies
// on all seven names having the same length in bytes.
constexpr std::array<std::string_view, 7> kWeekdays = {"周一", "周二", "周三", "周四",
                                                       "周五", "周六", "周日"};
constexpr std::string_view kWideBlank = "　";

std::string_view Trimmed(std::string_view text) {
    // Repeats until a pass removes nothing, because the blanks may be mixed: a tab behind a wide
    // blank comes to the front only after the wide blank is gone.
    for (bool cut = true; cut;) {
        cut = false;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
            cut = true;
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
            cut = true;
        }
        if (text.starts_with(kWideBlank)) {
            text.remove_prefix(kWideBlank.size());
            cut = true;
        }
        if (text.ends_with(kWideBlank)) {
            text.remove_suffix(kWideBlank.size());
            cut = true;
        }
    }
    return text;
}

std::optional<int> TwoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// "HH:MM" as a minute of the day; 24:00 only as an end.
std::optional<int> MinuteOf(std::string_view text, bool end) {
    // The fixed length makes the substr positions valid and demands leading zeros: "07:30" gives
    // 450, "7:30" is refused.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const auto hours = TwoDigits(text.substr(0, 2));
    const auto minutes = TwoDigits(text.substr(3, 2));
    if (!hours || !minutes || *minutes > 59) return std::nullopt;
    const int minute = *hours * 60 + *minutes;
    // 24:00 is 1440 and passes only as an end; 24:01 is 1441 and never passes.
    if (minute > 24 * 60 || (minute == 24 * 60 && !end)) return std::nullopt;
    return minute;
}

std::optional<std::chrono::sys_days> DayOf(std::string_view date) {
    // "2026-12-05", digits only: no sign, no blank, no short field.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    const auto year = NumberIn<unsigned>(date.substr(0, 4));
    const auto month = NumberIn<unsigned>(date.substr(5, 2));
    const auto day = NumberIn<unsigned>(date.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day civil{std::chrono::year(static_cast<int>(*year)),
                                            std::chrono::month(*month), std::chrono::day(*day)};
    // Digits in the right places may still name no day: 2026-02-30 stops here.
    if (!civil.ok()) return std::nullopt;
    return std::chrono::sys_days(civil);
}

std::optional<MaintenanceWindow> WindowIn(std::string_view text) {
    MaintenanceWindow window;
    if (text.starts_with(kEveryDay)) {
        text.remove_prefix(kEveryDay.size());
    } else if (DayOf(text.substr(0, 10))) {
        window.days = MaintenanceWindow::Days::Date;
        window.date = text.substr(0, 10);
        text.remove_prefix(10);
    } else {
        for (unsigned i = 0; i < kWeekdays.size(); ++i) {
            if (text.starts_with(kWeekdays[i])) {
                window.days = MaintenanceWindow::Days::Weekday;
                window.weekday = i + 1;
            }
        }
        if (window.days != MaintenanceWindow::Days::Weekday) return std::nullopt;
        text.remove_prefix(kWeekdays[0].size());
    }
    text = Trimmed(text);
    // Eleven is five for each time and one for the dash, so blanks around the dash are refused,
    // while those after the day were trimmed above.
    if (text.size() != 11 || text[5] != '-') return std::nullopt;
    const auto start = MinuteOf(text.substr(0, 5), false);
    const auto end = MinuteOf(text.substr(6, 5), true);
    // Equal times could mean no time or a whole day, so they are refused. A whole day is written
    // 00:00-24:00, which gives 0 and 1440.
    if (!start || !end || *start == *end) return std::nullopt;
    window.startMinute = *start;
    window.endMinute = *end;
    return window;
}

bool OnDay(const MaintenanceWindow& window, std::chrono::sys_days day) {
    switch (window.days) {
        case MaintenanceWindow::Days::Every:
            return true;
        case MaintenanceWindow::Days::Weekday:
            // iso_encoding counts Monday as 1 and Sunday as 7, as the weekday field does.
            return std::chrono::weekday(day).iso_encoding() == window.weekday;
        case MaintenanceWindow::Days::Date:
            return DayOf(window.date) == day;
    }
    return false;
}

}  // namespace

MaintenanceSchedule ParseMaintenanceSchedule(std::string_view text) {
    MaintenanceSchedule schedule;
    for (std::string_view part : SplitAtSemicolons(text)) {
        part = Trimmed(part);
        // Doubled or trailing semicolons leave empty parts, which are skipped. A wrongPart set
        // below is therefore never empty, and valid() can rely on that.
        if (part.empty()) continue;
        const std::optional<MaintenanceWindow> window = WindowIn(part);
        if (!window) {
            schedule.wrongPart = part;
            schedule.windows.clear();
            return schedule;
        }
        schedule.windows.push_back(*window);
    }
    return schedule;
}

namespace {

// The minute the window ends, from day's midnight, when it holds at minute of day.
std::optional<int> WindowEndAt(const MaintenanceWindow& window, std::chrono::sys_days day,
                               int minuteOfDay) {
    if (window.endMinute > window.startMinute) {
        // The start belongs to the window and the end does not: 02:00-04:00 holds at minute 239
        // but no longer at 240.
        if (OnDay(window, day) && minuteOfDay >= window.startMinute &&
            minuteOfDay < window.endMinute) {
            return window.endMinute;
        }
    } else if (OnDay(window, day) && minuteOfDay >= window.startMinute) {
        // For 23:30-00:30 at 23:45 the end is 1440 + 30 = 1470, counted from today's midnight.
        return 24 * 60 + window.endMinute;  // tomorrow's
    } else if (OnDay(window, day - std::chrono::days(1)) && minuteOfDay < window.endMinute) {
        return window.endMinute;
    }
    return std::nullopt;
}

}  // namespace

// With windows 01:00-02:00 and 02:00-03:00, minute 90 first gives 120. The second window holds at
// 120, so the result is 180.
std::optional<int> MaintenanceEnd(const std::vector<MaintenanceWindow>& windows,
                                  std::string_view date, int minuteOfDay) {
    const std::optional<std::chrono::sys_days> day = DayOf(date);
    if (!day) return std::nullopt;
    // Lets each window count once. A daily 00:00-24:00 window holds again at its own end, and
    // without this mark the joining would never stop.
    std::vector<bool> used(windows.size(), false);
    std::optional<int> end;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (const auto ends = WindowEndAt(windows[i], *day, minuteOfDay)) {
            used[i] = true;
            end = std::max(end.value_or(*ends), *ends);
        }
    }
    // Another window that holds when this one ends joins it: one spell, to the later end.
    for (bool joined = end.has_value(); joined;) {
        joined = false;
        const int days = *end / (24 * 60);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (used[i]) continue;
            const auto ends =
                WindowEndAt(windows[i], *day + std::chrono::days(days), *end % (24 * 60));
            if (!ends) continue;
            used[i] = joined = true;
            end = std::max(*end, days * 24 * 60 + *ends);
        }
    }
    return end;
}

bool InMaintenance(const std::vector<MaintenanceWindow>& windows, std::string_view date,
                   int minuteOfDay) {
    return MaintenanceEnd(windows, date, minuteOfDay).has_value();
}

}  // namespace brenvolt
