// The time as the monitor's log writes it: "2026-12-16 10:00:00 +08:00", local with its offset.
#pragma once

#include <cstdint>
#include <string>

namespace brenvolt {

struct Timestamp {
    std::int64_t utcSeconds = 0;
    std::string local;  // "2026-12-16 10:00:00 +08:00"
};

// This machine's clock; local_time_win32.cpp.
Timestamp TimestampNow();

}  // namespace brenvolt
