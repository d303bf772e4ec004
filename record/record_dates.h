// The dates that name the record's files, "20261216", as calendar days of <chrono>.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace brenvolt
