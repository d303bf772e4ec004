// Local time in China (+08:00, no daylight saving) as the monitor writes it, for a UTC second:
// "2026-12-16 10:00:00 +08:00". Tests and benchmarks make their histories with it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/local_time.h"

namespace brenvolt::testing {

inline std::string ChinaTime(std::int64_t utcSeconds) {
    const std::time_t local = static_cast<std::time_t>(utcSeconds + 8 * 3600);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +08:00", std::gmtime(&local));
    return text;
}

// The same moment as the monitor keeps it (any year: msvcrt's gmtime stops at 3000).
inline Timestamp ChinaTimestamp(std::int64_t utcSeconds) {
    return Timestamp::At(utcSeconds, 8 * 3600);
}

}  // namespace brenvolt::testing
