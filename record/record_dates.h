// The dates that name the record's files, "20261216", as calendar days of <chrono>.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/local_time.h"

namespace brenvolt {

// The day of "20261216"; nothing when it is no date of the calendar.
std::optional<std::chrono::sys_days> DayOfDate(std::string_view date);
// "20261216" of a day.
std::string DateOfDay(std::chrono::sys_days day);
// The local date of a moment: "20261216".
std::string DateOf(const Timestamp& time);
// The date so many days before ("20261216", 1: "20261215"); empty for no date.
std::string DateBefore(std::string_view date, int days);
// "10:00:10+08:00" as the seconds of the day and the offset's seconds. Read for every line of a
// day's file: here, where the line's reader can take it in.
inline std::optional<std::pair<int, int>> LocalTimeOfDay(std::string_view text) {
    if (text.size() != 14 || text[2] != ':' || text[5] != ':' ||
        (text[8] != '+' && text[8] != '-') || text[11] != ':') {
        return std::nullopt;
    }
    const auto two = [&](std::size_t at) {
        const unsigned tens = static_cast<unsigned char>(text[at]) - unsigned{'0'};
        const unsigned ones = static_cast<unsigned char>(text[at + 1]) - unsigned{'0'};
        return tens > 9 || ones > 9 ? 100 : static_cast<int>(tens * 10 + ones);
    };
    const int hours = two(0);
    const int minutes = two(3);
    const int seconds = two(6);
    const int offsetHours = two(9);
    const int offsetMinutes = two(12);
    if (hours > 23 || minutes > 59 || seconds > 60 || offsetHours > 14 || offsetMinutes > 59) {
        return std::nullopt;
    }
    const int offset = (offsetHours * 3600 + offsetMinutes * 60) * (text[8] == '-' ? -1 : 1);
    return std::pair{hours * 3600 + minutes * 60 + seconds, offset};
}
// The UTC second of a local text as LocalText makes it ("2026-12-16 10:00:10 +08:00"): digits
// only, a real date and time; nothing for anything else.
std::optional<std::int64_t> UtcOfLocalText(std::string_view localText);

}  // namespace brenvolt
