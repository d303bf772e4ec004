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

std::optional<CheckEntry> ParseEntry(std::string_view line, std::string_view date) {
    std::vector<std::string_view> fields = csv::PlainFields(line);
    const auto day = DayOfDate(date);
    // Eight fields; then "m" in maintenance; then the address, in quotes, where it is named.
    std::string address;
    for (std::size_t at = 8; at < fields.size(); ++at) {
        if (!fields[at].starts_with('"')) continue;
        const auto quoted = csv::Fields(line);
        if (!quoted || quoted->size() != at + 1) return std::nullopt;
        address = quoted->back();
        fields.resize(at);
    }
    if (fields.size() < 8 || fields.size() > 9 || (fields.size() == 9 && fields[8] != "m") ||
        !day) {
        return std::nullopt;
    }
    const auto time = LocalTimeOfDay(fields[0]);
    if (!time) return std::nullopt;
    CheckEntry entry;
    bool known = false;
    for (const auto& code : kResultCodes) {
        if (fields[1] == code.code) {
            entry.result = code.result;
            known = true;
        }
    }
    const auto status = csv::NumberIn<int>(fields[2]);
    const auto milliseconds = csv::NumberIn<int>(fields[3]);
    const auto memory = csv::NumberIn<int>(fields[5]);
    const auto interval = csv::NumberIn<int>(fields[7]);
    if (!known || !status || !milliseconds || !memory || !interval ||
        (fields[6] != "0" && fields[6] != "1")) {
        return std::nullopt;
    }
    if (!fields[4].empty()) {
        entry.cpuPercent = csv::NumberIn<int>(fields[4]);
        if (!entry.cpuPercent) return std::nullopt;
    }
    entry.status = *status;
    entry.milliseconds = *milliseconds;
    entry.memoryPercent = *memory;
    entry.inOutage = fields[6] == "1";
    entry.intervalSeconds = *interval;
    entry.inMaintenance = fields.size() == 9;
    entry.address = std::move(address);
    const std::int64_t midnight =
        std::chrono::duration_cast<std::chrono::seconds>(day->time_since_epoch()).count();
    // The local text from the line itself ("10:00:10+08:00" of "20261216"), as LocalText
    // would make it, without formatting it anew: a day of checks a second apart is read so.
    const std::string_view clock = fields[0];
    entry.time.utcSeconds = midnight + time->first - time->second;
    entry.time.offsetSeconds = time->second;
    entry.time.local.reserve(26);
    entry.time.local.append(date.substr(0, 4)).append("-").append(date.substr(4, 2));
    entry.time.local.append("-").append(date.substr(6, 2)).append(" ");
    entry.time.local.append(clock.substr(0, 8)).append(" ").append(clock.substr(8));
    return entry;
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
