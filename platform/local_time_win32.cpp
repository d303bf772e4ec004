/*
 * Reads the machine's clock and asks Windows about time zones. Offsets are not read from a zone's
 * fields: a UTC time is converted to local time by the system, and the two are subtracted as
 * FILETIME ticks, so summer time is counted in. OffsetInZone first finds the zone among those the
 * system lists, then applies its rules for the year in question.
 */
#include "platform/local_time.h"

#include <windows.h>

#include "platform/file_time.h"
#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace brenvolt {

Timestamp TimestampNow() {
    FILETIME utcTime{};
    GetSystemTimeAsFileTime(&utcTime);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&utcTime, &utc);
    // A null zone means the one the machine is set to.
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

std::string ThisMachineZone() {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return {};
    return Narrow(zone.TimeZoneKeyName);
}

std::optional<int> OffsetInZone(const std::string& zone, std::int64_t utcSeconds) {
    if (zone.empty()) return std::nullopt;
    // Windows 8 and later.
    using EnumFunction = DWORD(WINAPI*)(DWORD, PDYNAMIC_TIME_ZONE_INFORMATION);
    static EnumFunction enumZones = nullptr;
    // Runs once, on the first call with a zone name, and fills enumZones, which must therefore be
    // declared before it; a failed binding is not tried again.
    static const bool bound = BindFunction(LoadSystemLibrary(L"advapi32.dll"),
                                           "EnumDynamicTimeZoneInformation", enumZones);
    if (!bound) return std::nullopt;
    const std::wstring name = Wide(zone);
    DYNAMIC_TIME_ZONE_INFORMATION found{};
    for (DWORD index = 0;; ++index) {
        // A result other than success, as after the last zone, ends the search without a match.
        if (enumZones(index, &found) != ERROR_SUCCESS) return std::nullopt;
        if (_wcsicmp(found.TimeZoneKeyName, name.c_str()) == 0) break;
    }
    constexpr std::int64_t kUnixEpoch = 116444736000000000LL;
    // FILETIME counts 100-nanosecond ticks from 1601, so second 1 of Unix time becomes
    // 116444736010000000.
    const ULONGLONG ticks = static_cast<ULONGLONG>(utcSeconds * 10000000LL + kUnixEpoch);
    const FILETIME utcTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    TIME_ZONE_INFORMATION rules{};
    // The rules are taken for the year of the moment, since a zone's summer time can change from
    // year to year.
    if (!FileTimeToSystemTime(&utcTime, &utc) ||
        !GetTimeZoneInformationForYear(utc.wYear, &found, &rules) ||
        !SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) {
        return std::nullopt;
    }
    FILETIME localTime{};
    if (!SystemTimeToFileTime(&local, &localTime)) return std::nullopt;
    const long long seconds = static_cast<long long>(TicksOf(localTime) / 10000000ULL) -
                              static_cast<long long>(ticks / 10000000ULL);
    // Rounds to the nearest whole minute; the 30 takes the sign of the difference because division
    // cuts toward zero: -12600 - 30 = -12630, / 60 = -210, * 60 = -12600.
    return static_cast<int>((seconds + (seconds < 0 ? -30 : 30)) / 60 * 60);
}

}  // namespace brenvolt
