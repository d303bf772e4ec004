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

// The field from at to the next comma or the line's end; at moves past its comma. False past
// the line's end.
bool NextField(std::string_view line, std::size_t& at, std::string_view& field) {
    if (at > line.size()) return false;
    std::size_t end = at;
    while (end < line.size() && line[end] != ',') ++end;
    field = line.substr(at, end - at);
    at = end + 1;
    return true;
}

// A field's whole number: one of up to nine digits, nearly every field of a day's line, read at
// once; anything else as NumberIn reads it. Written through value (no optional on the way: a
// day of lines is read so).
bool ReadNumber(std::string_view field, int& value) {
    if (field.empty() || field.size() > 9) {
        const auto number = csv::NumberIn<int>(field);
        if (number) value = *number;
        return number.has_value();
    }
    int read = 0;
    for (const char c : field) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9) {
            const auto number = csv::NumberIn<int>(field);
            if (number) value = *number;
            return number.has_value();
        }
        read = read * 10 + static_cast<int>(digit);
    }
    value = read;
    return true;
}

bool ReadResult(std::string_view code, CheckResult& result) {
    for (const auto& each : kResultCodes) {
        if (code.size() == each.code.size() && code == each.code) {
            result = each.result;
            return true;
        }
    }
    return false;
}

// A day's line as its entry, its time of day as seconds from the date's midnight in UTC and
// without its local text; with the line's "10:00:10+08:00".
struct ReadLine {
    CheckEntry entry;
    std::string_view clock;
};

bool ReadFields(std::string_view line, ReadLine& read) {
    // One pass along the line, a field at a time: a day of checks a second apart is read so.
    // Eight fields; then "m" in maintenance; then the address, in quotes, where it is named.
    CheckEntry& entry = read.entry;
    if (line.size() < 15 || line[14] != ',') return false;  // "10:00:10+08:00,"
    const auto time = LocalTimeOfDay(line.substr(0, 14));
    if (!time) return false;
    std::size_t at = 15;
    std::string_view code, status, milliseconds, cpu, memory, outage, interval;
    if (!NextField(line, at, code) || !NextField(line, at, status) ||
        !NextField(line, at, milliseconds) || !NextField(line, at, cpu) ||
        !NextField(line, at, memory) || !NextField(line, at, outage) ||
        !NextField(line, at, interval)) {
        return false;
    }
    if (!ReadResult(code, entry.result) || !ReadNumber(status, entry.status) ||
        !ReadNumber(milliseconds, entry.milliseconds) || !ReadNumber(memory, entry.memoryPercent) ||
        !ReadNumber(interval, entry.intervalSeconds) || outage.size() != 1 ||
        (outage[0] != '0' && outage[0] != '1')) {
        return false;
    }
    entry.inOutage = outage[0] == '1';
    if (!cpu.empty()) {
        int percent = 0;
        if (!ReadNumber(cpu, percent)) return false;
        entry.cpuPercent = percent;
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
            if (!rest.starts_with('"')) return false;
            const auto quoted = csv::Fields(line);
            if (!quoted || quoted->size() != fields + 1) return false;
            entry.address = quoted->back();
        }
    }
    entry.time.utcSeconds = time->first - time->second;
    entry.time.offsetSeconds = time->second;
    read.clock = line.substr(0, 14);
    return true;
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
    ReadLine read;
    if (!ReadFields(line, read)) return std::nullopt;
    CheckEntry entry = std::move(read.entry);
    entry.time.utcSeconds += *midnight;
    // The local text from the line itself ("10:00:10+08:00" of "20261216"), as LocalText
    // would make it, without formatting it anew.
    const std::string_view clock = read.clock;
    entry.time.local.reserve(26);
    entry.time.local.append(date.substr(0, 4)).append("-").append(date.substr(4, 2));
    entry.time.local.append("-").append(date.substr(6, 2)).append(" ");
    entry.time.local.append(clock.substr(0, 8)).append(" ").append(clock.substr(8));
    return entry;
}

std::optional<DayLine> ParseDayLine(std::string_view line, std::int64_t midnightUtc) {
    ReadLine read;
    if (!ReadFields(line, read)) return std::nullopt;
    CheckEntry& entry = read.entry;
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
