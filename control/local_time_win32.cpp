/*
 * Reads the system clock once and derives both parts of the timestamp from that reading, so the
 * UTC seconds and the local text name the same moment. The offset comes from comparing local time
 * with UTC.
 */
#include "control/local_time.h"

#include <windows.h>

#include <cstdio>

namespace brenvolt {
namespace {

ULONGLONG Ticks(const FILETIME& time) {
    // Widened before the shift, which would otherwise push the high half out of 32 bits.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

Timestamp TimestampNow() {
    FILETIME utcTime{};
    GetSystemTimeAsFileTime(&utcTime);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&utcTime, &utc);
    // A null zone means the one set on this machine.
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    FILETIME localTime{};
    SystemTimeToFileTime(&local, &localTime);

    // FILETIME counts 100 ns steps from 1601; this is 1970 on that scale.
    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;
    Timestamp stamp;
    stamp.utcSeconds = static_cast<std::int64_t>((Ticks(utcTime) - kUnixEpoch) / 10000000ULL);
    const long long offsetMinutes = (static_cast<long long>(Ticks(localTime) / 10000000ULL) -
                                     static_cast<long long>(Ticks(utcTime) / 10000000ULL) + 30) /
                                    60;
    // The sign is printed by itself, so hours and minutes come from the absolute value: 480 gives
    // "+08:00".
    const long long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    // The fixed widths matter: FormatEntry and DateOf cut this text by position.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u %c%02lld:%02lld", local.wYear,
                  local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                  offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    stamp.local = text;
    return stamp;
}

}  // namespace brenvolt
