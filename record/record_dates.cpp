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
    return DateOfDay(*day - std::chrono::days{days});
}

namespace {

// Two digits at a place of the text: -1 for anything else.
int TwoDigits(std::string_view text, std::size_t at) {
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -100; };
    const int value = digit(text[at]) * 10 + digit(text[at + 1]);
    return value < 0 ? -1 : value;
}

}  // namespace

std::optional<std::pair<int, int>> LocalTimeOfDay(std::string_view text) {
    if (text.size() != 14 || text[2] != ':' || text[5] != ':' ||
        (text[8] != '+' && text[8] != '-') || text[11] != ':') {
        return std::nullopt;
    }
    // Read for every line of a day's file: the digits by hand.
    const int hours = TwoDigits(text, 0);
    const int minutes = TwoDigits(text, 3);
    const int seconds = TwoDigits(text, 6);
    const int offsetHours = TwoDigits(text, 9);
    const int offsetMinutes = TwoDigits(text, 12);
    if (hours < 0 || minutes < 0 || seconds < 0 || offsetHours < 0 || offsetMinutes < 0 ||
        hours > 23 || minutes > 59 || seconds > 60 || offsetHours > 14 || offsetMinutes > 59) {
        return std::nullopt;
    }
    const int offset = (offsetHours * 3600 + offsetMinutes * 60) * (text[8] == '-' ? -1 : 1);
    return std::pair{hours * 3600 + minutes * 60 + seconds, offset};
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
    return std::int64_t{day->time_since_epoch().count()} * 86400 + time->first - time->second;
}

}  // namespace brenvolt
