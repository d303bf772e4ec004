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

// A line's fields from a place on, a comma at a time: one pass along the line.
class FieldReader {
  public:
    FieldReader(std::string_view line, std::size_t at)
        : at_(line.data() + std::min(at, line.size())),
          end_(line.data() + line.size()),
          more_(at <= line.size()) {}

    // The next field; false past the line's end.
    bool text(std::string_view& field) {
        if (!more_) return false;
        const char* stop = at_;
        while (stop != end_ && *stop != ',') ++stop;
        field = {at_, static_cast<std::size_t>(stop - at_)};
        passField(stop);
        return true;
    }

    // The next field as NumberIn reads a whole number: one of up to nine digits, nearly every
    // field of a day's line, read on the way to its comma; false past the end or for no number.
    bool number(int& value) {
        if (!more_) return false;
        const char* stop = at_;
        unsigned read = 0;
        bool digits = true;
        for (; stop != end_ && *stop != ','; ++stop) {
            const unsigned digit = static_cast<unsigned char>(*stop) - unsigned{'0'};
            digits = digits && digit <= 9;
            read = read * 10 + digit;
        }
        const std::string_view field{at_, static_cast<std::size_t>(stop - at_)};
        passField(stop);
        if (digits && !field.empty() && field.size() <= 9) {
            value = static_cast<int>(read);
            return true;
        }
        const auto number = csv::NumberIn<int>(field);
        if (number) value = *number;
        return number.has_value();
    }

    // The same where an empty field says none.
    bool numberOrNone(std::optional<int>& value) {
        if (more_ && (at_ == end_ || *at_ == ',')) {
            passField(at_);
            value.reset();
            return true;
        }
        int read = 0;
        if (!number(read)) return false;
        value = read;
        return true;
    }

    // What is left after the fields read; nothing past the line's end.
    std::optional<std::string_view> rest() const {
        if (!more_) return std::nullopt;
        return std::string_view{at_, static_cast<std::size_t>(end_ - at_)};
    }

  private:
    void passField(const char* stop) {
        more_ = stop != end_;
        at_ = more_ ? stop + 1 : end_;
    }

    const char* at_;
    const char* end_;
    bool more_;
};

bool ReadResult(std::string_view code, CheckResult& result) {
    for (const auto& each : kResultCodes) {
        if (code.size() == each.code.size() && code == each.code) {
            result = each.result;
            return true;
        }
    }
    return false;
}

// A day's line as it stands: its time of day as seconds from the date's midnight in UTC and its
// fields by the names of the entry's.
struct LineFields {
    int utcSecondsOfDay = 0;  // may fall before the date's midnight or after its end
    int offsetSeconds = 0;
    CheckResult result = CheckResult::Ok;
    int status = 0;
    int milliseconds = 0;
    std::optional<int> cpuPercent;
    int memoryPercent = 0;
    bool inOutage = false;
    int intervalSeconds = 0;
    bool inMaintenance = false;
};

// The address a line names in its field in quotes, the field-th counting from 1; nothing when
// the quotes do not make the line that many fields.
std::optional<std::string> AddressOf(std::string_view line, std::size_t field) {
    auto fields = csv::Fields(line);
    if (!fields || fields->size() != field) return std::nullopt;
    return std::move(fields->back());
}

// address: the one the line names, or empty.
bool ReadFields(std::string_view line, LineFields& read, std::string& address) {
    // One pass along the line, a field at a time: a day of checks a second apart is read so.
    // Eight fields; then "m" in maintenance; then the address, in quotes, where it is named.
    if (line.size() < 15 || line[14] != ',') return false;  // "10:00:10+08:00,"
    const auto time = LocalTimeOfDay(line.substr(0, 14));
    if (!time) return false;
    FieldReader fields(line, 15);
    std::string_view code, outage;
    if (!fields.text(code) || !ReadResult(code, read.result) || !fields.number(read.status) ||
        !fields.number(read.milliseconds) || !fields.numberOrNone(read.cpuPercent) ||
        !fields.number(read.memoryPercent) || !fields.text(outage) || outage.size() != 1 ||
        (outage[0] != '0' && outage[0] != '1') || !fields.number(read.intervalSeconds)) {
        return false;
    }
    read.inOutage = outage[0] == '1';
    // What follows the eighth field: nothing, "m", the address in quotes, or "m" and it.
    address.clear();
    if (std::optional<std::string_view> rest = fields.rest()) {
        if (*rest == "m") {
            read.inMaintenance = true;
        } else {
            std::size_t addressField = 9;
            if (rest->starts_with("m,")) {
                read.inMaintenance = true;
                addressField = 10;
                rest->remove_prefix(2);
            }
            if (!rest->starts_with('"')) return false;
            std::optional<std::string> named = AddressOf(line, addressField);
            if (!named) return false;
            address = std::move(*named);
        }
    }
    read.utcSecondsOfDay = time->first - time->second;
    read.offsetSeconds = time->second;
    return true;
}

// The compact form of an entry or of a line's fields, which name their fields alike, written a
// field at a time where it stays (a check made whole on the stack and copied costs a day of lines
// a stall each).
template <class Fields>
void WriteCompact(std::int64_t utcSeconds, const Fields& entry, CompactCheck& check) {
    check.utcSeconds = utcSeconds;
    check.milliseconds = entry.milliseconds;
    check.intervalSeconds = entry.intervalSeconds;
    check.status = static_cast<std::uint16_t>(std::clamp(entry.status, 0, 65535));
    check.cpuPercent =
        entry.cpuPercent ? static_cast<std::int8_t>(std::clamp(*entry.cpuPercent, 0, 127)) : -1;
    check.memoryPercent = static_cast<std::uint8_t>(std::clamp(entry.memoryPercent, 0, 255));
    check.result = entry.result;
    check.inOutage = entry.inOutage;
    check.inMaintenance = entry.inMaintenance;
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
    LineFields read;
    CheckEntry entry;
    if (!ReadFields(line, read, entry.address)) return std::nullopt;
    entry.time.utcSeconds = *midnight + read.utcSecondsOfDay;
    entry.time.offsetSeconds = read.offsetSeconds;
    // The local text from the line itself ("10:00:10+08:00" of "20261216"), as LocalText
    // would make it, without formatting it anew.
    const std::string_view clock = line.substr(0, 14);
    entry.time.local.reserve(26);
    entry.time.local.append(date.substr(0, 4)).append("-").append(date.substr(4, 2));
    entry.time.local.append("-").append(date.substr(6, 2)).append(" ");
    entry.time.local.append(clock.substr(0, 8)).append(" ").append(clock.substr(8));
    entry.result = read.result;
    entry.status = read.status;
    entry.milliseconds = read.milliseconds;
    entry.cpuPercent = read.cpuPercent;
    entry.memoryPercent = read.memoryPercent;
    entry.inOutage = read.inOutage;
    entry.intervalSeconds = read.intervalSeconds;
    entry.inMaintenance = read.inMaintenance;
    return entry;
}

bool ParseDayLine(std::string_view line, std::int64_t midnightUtc, DayLine& day) {
    LineFields read;
    if (!ReadFields(line, read, day.address)) return false;
    WriteCompact(midnightUtc + read.utcSecondsOfDay, read, day.check);
    day.offsetSeconds = read.offsetSeconds;
    return true;
}

// The members take 23 bytes, and the 8-byte alignment of utcSeconds rounds them up to 24.
static_assert(sizeof(CompactCheck) == 24);

CompactCheck Compact(const CheckEntry& entry) {
    CompactCheck check;
    WriteCompact(entry.time.utcSeconds, entry, check);
    return check;
}

}  // namespace brenvolt
