#include "record/record_dates.h"

#include <cstdio>

#include "record/csv.h"

namespace brenvolt {

std::optional<std::chrono::sys_days> DayOfDate(std::string_view date) {
    using namespace std::chrono;
    if (date.size() != 8) return std::nullopt;
    const auto y = csv::NumberIn<int>(date.substr(0, 4));
    const auto m = csv::NumberIn<unsigned>(date.substr(4, 2));
    const auto d = csv::NumberIn<unsigned>(date.substr(6, 2));
    if (!y || !m || !d) return std::nullopt;
    // Out-of-range parts can be held here without harm; ok() then turns away days such as
    // "20260230".
    const year_month_day day{year{*y}, month{*m}, std::chrono::day{*d}};
    if (!day.ok()) return std::nullopt;
    return sys_days{day};
}

std::string DateOfDay(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string DateOf(const Timestamp& time) {
    return DateOfDay(time.localDay());
}

std::string DateBefore(std::string_view date, int days) {
    const auto day = DayOfDate(date);
    if (!day) return {};
    // Counting in sys_days carries over month and year ends: "20270101" less 1 is "20261231".
    return DateOfDay(*day - std::chrono::days{days});
}

std::optional<std::int64_t> UtcOfLocalText(std::string_view text) {
    // "2026-12-16 10:00:10 +08:00": the record's date "20261216" and time "10:00:10+08:00".
    if (text.size() != 26 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[19] != ' ') {
        return std::nullopt;
    }
    const auto day = DayOfDate(std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
                               std::string(text.substr(8, 2)));
    const auto time =
        LocalTimeOfDay(std::string(text.substr(11, 8)) + std::string(text.substr(20)));
    if (!day || !time) return std::nullopt;
    // Local time less its offset is UTC: 10:00:10 +08:00 is 36010 - 28800 = 7210 seconds into the
    // day, 02:00:10.
    return std::int64_t{day->time_since_epoch().count()} * 86400 + time->first - time->second;
}

}  // namespace brenvolt
