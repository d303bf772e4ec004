#include "record/check_entry.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "record/csv.h"
#include "record/record_dates.h"

namespace brenvolt {
namespace {

constexpr struct {
    CheckResult result;
    std::string_view code;
} kResultCodes[] = {
    {CheckResult::Ok, "ok"},
    {CheckResult::Unreachable, "down"},
    {CheckResult::HttpError, "http"},
    {CheckResult::KeywordMissing, "keyword"},
    {CheckResult::ForbiddenText, "forbidden"},
    {CheckResult::ProcessorHigh, "cpu"},
    {CheckResult::MemoryHigh, "mem"},
    {CheckResult::Started, "start"},
    {CheckResult::Stopped, "stop"},
    {CheckResult::Watching, "watch"},
    {CheckResult::Slow, "slow"},
};

}  // namespace

std::string_view ResultCode(CheckResult result) {
    for (const auto& known : kResultCodes) {
        if (known.result == result) return known.code;
    }
    return "ok";
}

std::string FormatEntry(const CheckEntry& entry) {
    const std::string& local = entry.time.local;  // "2026-12-16 10:00:10 +08:00"
    std::string line;
    if (local.size() >= 26) {
        line.append(local, 11, 8).append(local, 20, 6);  // "10:00:10+08:00"
    } else {
        line = local;
    }
    line.append(",").append(ResultCode(entry.result));
    line.append(",").append(std::to_string(entry.status));
    line.append(",").append(std::to_string(entry.milliseconds)).append(",");
    if (entry.cpuPercent) line.append(std::to_string(*entry.cpuPercent));
    line.append(",").append(std::to_string(entry.memoryPercent));
    line.append(",").append(entry.inOutage ? "1" : "0");
    line.append(",").append(std::to_string(entry.intervalSeconds));
    if (entry.inMaintenance) line.append(",m");
    if (!entry.address.empty()) line.append(",").append(csv::Quoted(entry.address));
    return line;
}

namespace {

// The field from at to the next comma or the line's end; at moves past its comma. Nothing past
// the line's end.
std::optional<std::string_view> NextField(std::string_view line, std::size_t& at) {
    if (at > line.size()) return std::nullopt;
    std::size_t end = at;
    while (end < line.size() && line[end] != ',') ++end;
    const std::string_view field = line.substr(at, end - at);
    at = end + 1;
    return field;
}

// A day's line as its entry, its time of day as seconds from the date's midnight in UTC and
// without its local text; with the line's "10:00:10+08:00".
struct ReadLine {
    CheckEntry entry;
    std::string_view clock;
};

std::optional<ReadLine> ReadFields(std::string_view line) {
    // One pass along the line, a field at a time: a day of checks a second apart is read so.
    // Eight fields; then "m" in maintenance; then the address, in quotes, where it is named.
    ReadLine read;
    CheckEntry& entry = read.entry;
    if (line.size() < 15 || line[14] != ',') return std::nullopt;  // "10:00:10+08:00,"
    const auto time = LocalTimeOfDay(line.substr(0, 14));
    if (!time) return std::nullopt;
    std::size_t at = 15;
    const auto code = NextField(line, at);
    const auto status = NextField(line, at);
    const auto milliseconds = NextField(line, at);
    const auto cpu = NextField(line, at);
    const auto memory = NextField(line, at);
    const auto outage = NextField(line, at);
    const auto interval = NextField(line, at);
    if (!interval) return std::nullopt;
    bool known = false;
    for (const auto& each : kResultCodes) {
        if (*code == each.code) {
            entry.result = each.result;
            known = true;
            break;
        }
    }
    const auto statusNumber = csv::NumberIn<int>(*status);
    const auto millisecondsNumber = csv::NumberIn<int>(*milliseconds);
    const auto memoryNumber = csv::NumberIn<int>(*memory);
    const auto intervalNumber = csv::NumberIn<int>(*interval);
    if (!known || !statusNumber || !millisecondsNumber || !memoryNumber || !intervalNumber ||
        (*outage != "0" && *outage != "1")) {
        return std::nullopt;
    }
    if (!cpu->empty()) {
        entry.cpuPercent = csv::NumberIn<int>(*cpu);
        if (!entry.cpuPercent) return std::nullopt;
    }
    // What follows the eighth field: nothing, "m", the address in quotes, or "m" and it.
    if (at <= line.size()) {
        std::string_view rest = line.substr(at);
        if (rest == "m") {
            entry.inMaintenance = true;
        } else {
            std::size_t fields = 8;
            if (rest.starts_with("m,")) {
                entry.inMaintenance = true;
                fields = 9;
                rest.remove_prefix(2);
            }
            if (!rest.starts_with('"')) return std::nullopt;
            const auto quoted = csv::Fields(line);
            if (!quoted || quoted->size() != fields + 1) return std::nullopt;
            entry.address = quoted->back();
        }
    }
    entry.time.utcSeconds = time->first - time->second;
    entry.time.offsetSeconds = time->second;
    read.clock = line.substr(0, 14);
    entry.status = *statusNumber;
    entry.milliseconds = *millisecondsNumber;
    entry.memoryPercent = *memoryNumber;
    entry.inOutage = *outage == "1";
    entry.intervalSeconds = *intervalNumber;
    return read;
}

}  // namespace

std::optional<std::int64_t> MidnightUtcOf(std::string_view date) {
    const auto day = DayOfDate(date);
    if (!day) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(day->time_since_epoch()).count();
}

std::optional<CheckEntry> ParseEntry(std::string_view line, std::string_view date) {
    const auto midnight = MidnightUtcOf(date);
    if (!midnight) return std::nullopt;
    std::optional<ReadLine> read = ReadFields(line);
    if (!read) return std::nullopt;
    CheckEntry entry = std::move(read->entry);
    entry.time.utcSeconds += *midnight;
    // The local text from the line itself ("10:00:10+08:00" of "20261216"), as LocalText
    // would make it, without formatting it anew.
    const std::string_view clock = read->clock;
    entry.time.local.reserve(26);
    entry.time.local.append(date.substr(0, 4)).append("-").append(date.substr(4, 2));
    entry.time.local.append("-").append(date.substr(6, 2)).append(" ");
    entry.time.local.append(clock.substr(0, 8)).append(" ").append(clock.substr(8));
    return entry;
}

std::optional<DayLine> ParseDayLine(std::string_view line, std::int64_t midnightUtc) {
    std::optional<ReadLine> read = ReadFields(line);
    if (!read) return std::nullopt;
    CheckEntry& entry = read->entry;
    entry.time.utcSeconds += midnightUtc;
    return DayLine{Compact(entry), entry.time.offsetSeconds, std::move(entry.address)};
}

static_assert(sizeof(CompactCheck) == 24);

CompactCheck Compact(const CheckEntry& entry) {
    CompactCheck check;
    check.utcSeconds = entry.time.utcSeconds;
    check.milliseconds = entry.milliseconds;
    check.intervalSeconds = entry.intervalSeconds;
    check.status = static_cast<std::uint16_t>(std::clamp(entry.status, 0, 65535));
    check.cpuPercent =
        entry.cpuPercent ? static_cast<std::int8_t>(std::clamp(*entry.cpuPercent, 0, 127)) : -1;
    check.memoryPercent = static_cast<std::uint8_t>(std::clamp(entry.memoryPercent, 0, 255));
    check.result = entry.result;
    check.inOutage = entry.inOutage;
    check.inMaintenance = entry.inMaintenance;
    return check;
}

}  // namespace brenvolt
