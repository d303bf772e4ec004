// The system's FILETIME, 100 ns since 1601, as the seconds of Unix time.
#pragma once

#include <windows.h>

#include <cstdint>

namespace brenvolt {

inline ULONGLONG TicksOf(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Negative before 1970.
inline std::int64_t UnixSecondsOf(const FILETIME& time) {
    constexpr std::int64_t kUnixEpoch = 116444736000000000LL;  // 1970-01-01 in ticks since 1601
    return (static_cast<std::int64_t>(TicksOf(time)) - kUnixEpoch) / 10000000LL;
}

}  // namespace brenvolt
