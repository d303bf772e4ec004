// A check as a day file holds it: one CSV line of the time of day, the result, the status, the
// response time, the load, whether an outage is under way and the interval. The monitor's
// start, stop and change of address are lines of their own that name the address watched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace brenvolt {

enum class CheckResult : std::uint8_t {
    Ok,
    Unreachable,
    HttpError,
    KeywordMissing,
    ForbiddenText,
    ProcessorHigh,
    MemoryHigh,
    Started,
    Stopped,
    Watching,  // another address is watched from here
    Slow       // the page passed, but slower than its threshold: up, not a failure
};

// A check that found a fault: the page's or the machine's.
inline bool IsFailure(CheckResult result) {
    return result != CheckResult::Ok && result != CheckResult::Slow &&
           result != CheckResult::Started && result != CheckResult::Stopped &&
           result != CheckResult::Watching;
}

// A start or stop of the monitor or a change of address, which the record holds beside the
// checks.
inline bool IsMarker(CheckResult result) {
    return result == CheckResult::Started || result == CheckResult::Stopped ||
           result == CheckResult::Watching;
}

struct CheckEntry {
    Timestamp time;
    CheckResult result = CheckResult::Ok;
    int status = 0;        // HTTP status; 0 without an answer
    int milliseconds = 0;  // the page's response time
    std::optional<int> cpuPercent;
    int memoryPercent = 0;
    bool inOutage = false;  // the monitor is in an outage after this check
    int intervalSeconds = 0;
    bool inMaintenance = false;  // maintenance held at this check: a last field "m"
    // The page's address without its user part, a last field in quotes: named by every marker
    // and by the first check of each day file; empty elsewhere and in older records.
    std::string address{};
};

// A check as the report needs it, in 24 bytes: the last 24 hours of checks a second fit in
// about 2 MB.
struct CompactCheck {
    std::int64_t utcSeconds = 0;
    std::int32_t milliseconds = 0;
    std::int32_t intervalSeconds = 0;
    std::uint16_t status = 0;
    std::int8_t cpuPercent = -1;  // -1: none
    std::uint8_t memoryPercent = 0;
    CheckResult result = CheckResult::Ok;
    bool inOutage = false;
    bool inMaintenance = false;
};
CompactCheck Compact(const CheckEntry& entry);

// One line of a day's file, and back; nothing for a line that is not one. date: "20261216".
std::string FormatEntry(const CheckEntry& entry);
// The record's word for a result: "ok", "down", "http", "keyword", "forbidden", "cpu", "mem",
// "start", "stop", "watch", "slow".
std::string_view ResultCode(CheckResult result);
std::optional<CheckEntry> ParseEntry(std::string_view line, std::string_view date);
// The same line read into its compact check, without the local text: what reading days of
// checks a second apart needs. midnightUtc: of the file's date, from MidnightUtcOf.
struct DayLine {
    CompactCheck check;
    int offsetSeconds = 0;
    std::string address;  // where the line names one
};
// False for a line that is not one; day is written over, its room kept from line to line.
bool ParseDayLine(std::string_view line, std::int64_t midnightUtc, DayLine& day);
// "20261216" at 00:00 UTC, in seconds; nothing for a text that is no date.
std::optional<std::int64_t> MidnightUtcOf(std::string_view date);

}  // namespace brenvolt
