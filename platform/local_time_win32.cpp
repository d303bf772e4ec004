#include "platform/local_time.h"

#include <windows.h>


namespace brenvolt {
namespace {

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

Timestamp TimestampNow() {
    FILETIME utcTime{};
    GetSystemTimeAsFileTime(&utcTime);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&utcTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    FILETIME localTime{};
    SystemTimeToFileTime(&local, &localTime);

    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;
    const auto utcSeconds = static_cast<std::int64_t>((Ticks(utcTime) - kUnixEpoch) / 10000000ULL);
    // The offset to the minute: the local time's seconds are the same as UTC's.
    const long long offsetMinutes = (static_cast<long long>(Ticks(localTime) / 10000000ULL) -
                                     static_cast<long long>(Ticks(utcTime) / 10000000ULL) + 30) /
                                    60;
    return Timestamp::At(utcSeconds, static_cast<int>(offsetMinutes * 60));
}

}  // namespace brenvolt
