// Checks as the record holds them, at a UTC second in China, for tests and benchmarks.
#pragma once

#include <cstdint>

#include "record/check_record.h"
#include "support/china_time.h"

namespace brenvolt::testing {

struct EntryValues {
    CheckResult result = CheckResult::Ok;
    bool inOutage = false;
    int milliseconds = 12;
    int cpuPercent = 10;
    int memoryPercent = 40;
    int intervalSeconds = 60;
};

// Answered with HTTP 200, but when the page was unreachable.
inline CheckEntry EntryAt(std::int64_t utcSeconds, const EntryValues& values = {}) {
    CheckEntry entry;
    entry.time = ChinaTimestamp(utcSeconds);
    entry.result = values.result;
    entry.status = values.result == CheckResult::Unreachable ? 0 : 200;
    entry.milliseconds = values.milliseconds;
    entry.cpuPercent = values.cpuPercent;
    entry.memoryPercent = values.memoryPercent;
    entry.inOutage = values.inOutage;
    entry.intervalSeconds = values.intervalSeconds;
    return entry;
}

}  // namespace brenvolt::testing
