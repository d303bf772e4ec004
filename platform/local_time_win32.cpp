#include "platform/local_time.h"

#include <windows.h>

#include "platform/file_time.h"

namespace brenvolt {

Timestamp TimestampNow() {
    FILETIME utcTime{};
    GetSystemTimeAsFileTime(&utcTime);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&utcTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    FILETIME localTime{};
    SystemTimeToFileTime(&local, &localTime);

    const std::int64_t utcSeconds = UnixSecondsOf(utcTime);
    // The offset to the minute: the local time's seconds are the same as UTC's.
    const long long offsetMinutes = (static_cast<long long>(TicksOf(localTime) / 10000000ULL) -
                                     static_cast<long long>(TicksOf(utcTime) / 10000000ULL) + 30) /
                                    60;
    return Timestamp::At(utcSeconds, static_cast<int>(offsetMinutes * 60));
}

}  // namespace brenvolt
