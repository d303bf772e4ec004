// A moment as the monitor keeps it: the UTC second, the local offset then, and the local time
// as the log writes it ("2026-12-16 10:00:00 +08:00"), made from the two.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace brenvolt {

struct Timestamp {
    std::int64_t utcSeconds = 0;
    int offsetSeconds = 0;  // local time minus UTC
    std::string local;      // "2026-12-16 10:00:00 +08:00"

    // The moment with its local text.
    static Timestamp At(std::int64_t utcSeconds, int offsetSeconds);
    // The local calendar day.
    std::chrono::sys_days localDay() const;
    // Seconds since local midnight.
    std::int64_t secondsSinceMidnight() const;
};

// "2026-12-16 10:00:00 +08:00" of a UTC second and an offset.
std::string LocalText(std::int64_t utcSeconds, int offsetSeconds);

// The parts of a local time as they are shown.
enum class LocalForm {
    Year,             // "2026"
    Date,             // "2026-12-16"
    Minutes,          // "10:00"
    Clock,            // "10:00:00"
    MonthDayClock,    // "12-16 10:00:00"
    MonthDayMinutes,  // "12-16 10:00"
};
std::string LocalPart(std::int64_t utcSeconds, int offsetSeconds, LocalForm form);
// The same of a local text as LocalText makes it and the record keeps it; empty when the text
// is too short to be one.
std::string LocalPart(const std::string& localText, LocalForm form);

// A moment as short as it can be said beside now: "10:00" on now's local day, else
// "12-18 10:00".
std::string LocalMinutesFrom(std::int64_t utcSeconds, const Timestamp& now);

// This machine's clock; local_time_win32.cpp.
Timestamp TimestampNow();

// The machine's time zone by its name in the system ("China Standard Time"); empty when it
// cannot be told.
std::string ThisMachineZone();
// Local time minus UTC at a moment in a zone of the system by its name, with the zone's own
// rules for summer time; nothing when the system knows no such zone.
std::optional<int> OffsetInZone(const std::string& zone, std::int64_t utcSeconds);

}  // namespace brenvolt
