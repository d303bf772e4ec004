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
// "10:00:10+08:00" as the seconds of the day and the offset's seconds.
std::optional<std::pair<int, int>> LocalTimeOfDay(std::string_view text);
// The UTC second of a local text as LocalText makes it ("2026-12-16 10:00:10 +08:00"): digits
// only, a real date and time; nothing for anything else.
std::optional<std::int64_t> UtcOfLocalText(std::string_view localText);

}  // namespace brenvolt
