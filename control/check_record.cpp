/*
 * Keeps checks as CSV lines in one file per day and condenses finished days into one summary line
 * each, in a file per year. An entry is formatted and appended under its local date; the first
 * entry of another date also summarizes earlier days and deletes files past their keeping time.
 * Reading goes the other way, and a line that does not parse is dropped. The date of a check
 * stands in the file name and not in its line, so the two are needed together to rebuild a time.
 */
#include "control/check_record.h"

#include <algorithm>
#include <deque>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "settings/file_system.h"

namespace brenvolt {
namespace {

constexpr char kDayPrefix[] = "brenvoltrecord-";
constexpr char kSummaryPrefix[] = "brenvoltdays-";
constexpr char kSuffix[] = ".csv";
// Readers do not skip the headers by position: they drop out because their first field is neither
// a time nor a date. The column order is that of FormatEntry and ParseEntry.
constexpr char kDayHeader[] =
    "时间,结果,HTTP状态,响应时间(ms),CPU(%),内存(%),故障中,间隔(s)\r\n";
constexpr char kSummaryHeader[] =
    "日期,检测次数,失败次数,监控时长(s),故障时长(s),响应时间中位数(ms),响应时间95%(ms)\r\n";
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

// Used in both directions, by FormatEntry and ParseEntry. Changing a code makes lines already on
// disk unreadable, and they would then be missing from the day.
constexpr struct {
    CheckResult result;
    std::string_view code;
} kResultCodes[] = {
    {CheckResult::Ok, "ok"},          {CheckResult::Unreachable, "down"},
    {CheckResult::HttpError, "http"}, {CheckResult::KeywordMissing, "keyword"},
    {CheckResult::ProcessorHigh, "cpu"}, {CheckResult::MemoryHigh, "mem"},
    {CheckResult::Started, "start"},  {CheckResult::Stopped, "stop"},
};

// The whole text has to be the number: empty text, a leading space or plus sign, trailing
// characters and values too large for the type all give nothing.
template <class Number>
std::optional<Number> NumberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits at each comma and keeps empty fields, so "a,,b" gives three and an empty line gives one.
// There is no quoting. The views point into the line, which has to outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m. For 16
    // December m is 9, so 275 + 16 - 1 = 290.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2026-12-16: 5 * 146097 + 9786 - 719468 = 20803.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The days since 1970 of "20261216"; nothing when it is no date.
std::optional<std::int64_t> DayNumber(std::string_view date) {
    if (date.size() != 8) return std::nullopt;
    const auto year = NumberIn<int>(date.substr(0, 4));
    const auto month = NumberIn<unsigned>(date.substr(4, 2));
    const auto day = NumberIn<unsigned>(date.substr(6, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return DaysFromCivil(*year, *month, *day);
}

// "10:00:10+08:00" as seconds of the day and the offset's seconds.
std::optional<std::pair<int, int>> TimeOfDay(std::string_view text) {
    // The length and separators are checked first, so the fixed positions cut out below are within
    // the text.
    if (text.size() != 14 || text[2] != ':' || text[5] != ':' || (text[8] != '+' && text[8] != '-') ||
        text[11] != ':') {
        return std::nullopt;
    }
    const auto hours = NumberIn<int>(text.substr(0, 2));
    const auto minutes = NumberIn<int>(text.substr(3, 2));
    const auto seconds = NumberIn<int>(text.substr(6, 2));
    const auto offsetHours = NumberIn<int>(text.substr(9, 2));
    const auto offsetMinutes = NumberIn<int>(text.substr(12, 2));
    // A second of 60 is let through, as a leap second is written.
    if (!hours || !minutes || !seconds || !offsetHours || !offsetMinutes || *hours > 23 ||
        *minutes > 59 || *seconds > 60 || *offsetHours > 14 || *offsetMinutes > 59) {
        return std::nullopt;
    }
    // The sign applies to hours and minutes alike: "+08:00" gives 28800 and "-03:30" gives -12600.
    const int offset = (*offsetHours * 3600 + *offsetMinutes * 60) * (text[8] == '-' ? -1 : 1);
    return std::pair{*hours * 3600 + *minutes * 60 + *seconds, offset};
}

// The names in the folder that begin with prefix and end in ".csv", with what is between.
std::vector<std::string> Stamps(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> stamps;
    std::error_code error;
    // The error code overloads do not throw for a folder that cannot be opened; the loop then ends
    // and the list is empty.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The 4 is the length of ".csv". The size has to be greater, not equal, so that at least
        // one character is left for the stamp; whether it is a date is for the caller to check.
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(kSuffix)) {
            stamps.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 4));
        }
    }
    // A directory comes in no particular order. Stamps of equal width such as "20261216" sort by
    // date as text, so days are summarized oldest first.
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

// The lines of a file, without their line ends; none when it cannot be read.
std::vector<std::string> LinesOf(const std::string& path) {
    std::string text;
    try {
        text = fs::ReadWholeFile(path);
    } catch (const FileError&) {
        return {};
    }
    std::vector<std::string> lines;
    // A last line without a line end still counts, while a line end at the end of the file adds no
    // empty line.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// Takes a copy because it sorts. No values give 0.
int Percentile(std::vector<int> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace

// Goes through the day number and back, so month and year ends need no special case: one day
// before "20260101" is "20251231". Text that is no date gives an empty string.
std::string DateBefore(std::string_view date, int days) {
    const auto number = DayNumber(date);
    if (!number) return {};
    // The civil date of a day number (days since 1970-01-01).
    const std::int64_t z = *number - days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Month index 0 is March and 10 is January; for January and February the calendar year is one
    // more than the March year, which the next line adds.
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld%02u%02u", static_cast<long long>(year), month, day);
    return text;
}

// Turns "2026-12-16 10:00:10 +08:00" into "20261216", the form used in file names. What follows
// the tenth character is not looked at; an empty result means there was no date.
std::string DateOf(std::string_view local) {
    if (local.size() < 10 || local[4] != '-' || local[7] != '-') return {};
    std::string date;
    date.append(local.substr(0, 4)).append(local.substr(5, 2)).append(local.substr(8, 2));
    return DayNumber(date) ? date : std::string();
}

// Gives a line such as "10:00:10+08:00,ok,200,120,7,43,0,60". The processor field stays empty when
// there is no value, which ParseEntry tells apart from 0.
std::string FormatEntry(const CheckEntry& entry) {
    const std::string& local = entry.time.local;  // "2026-12-16 10:00:10 +08:00"
    // Cuts by position: the time is at 11 to 18 and the offset at 20 to 25, and the space between
    // them is dropped.
    std::string line = local.size() >= 26 ? local.substr(11, 8) + local.substr(20, 6) : local;
    std::string_view code = "ok";
    for (const auto& known : kResultCodes) {
        if (known.result == entry.result) code = known.code;
    }
    line.append(",").append(code);
    line += "," + std::to_string(entry.status) + "," + std::to_string(entry.milliseconds) + ",";
    if (entry.cpuPercent) line += std::to_string(*entry.cpuPercent);
    line += "," + std::to_string(entry.memoryPercent) + "," + (entry.inOutage ? "1" : "0") + "," +
            std::to_string(entry.intervalSeconds);
    return line;
}

// All or nothing: a wrong number of fields, an unknown code or one bad number rejects the line, so
// a half-written line does not become an entry with defaults.
std::optional<CheckEntry> ParseEntry(std::string_view line, std::string_view date) {
    const std::vector<std::string_view> fields = Fields(line);
    const auto day = DayNumber(date);
    if (fields.size() != 8 || !day) return std::nullopt;
    const auto time = TimeOfDay(fields[0]);
    if (!time) return std::nullopt;
    CheckEntry entry;
    bool known = false;
    for (const auto& code : kResultCodes) {
        if (fields[1] == code.code) {
            entry.result = code.result;
            known = true;
        }
    }
    const auto status = NumberIn<int>(fields[2]);
    const auto milliseconds = NumberIn<int>(fields[3]);
    const auto memory = NumberIn<int>(fields[5]);
    const auto interval = NumberIn<int>(fields[7]);
    if (!known || !status || !milliseconds || !memory || !interval ||
        (fields[6] != "0" && fields[6] != "1")) {
        return std::nullopt;
    }
    // Empty means no value and is kept so; text that is not a number rejects the line.
    if (!fields[4].empty()) {
        entry.cpuPercent = NumberIn<int>(fields[4]);
        if (!entry.cpuPercent) return std::nullopt;
    }
    entry.status = *status;
    entry.milliseconds = *milliseconds;
    entry.memoryPercent = *memory;
    entry.inOutage = fields[6] == "1";
    entry.intervalSeconds = *interval;
    // Local time less its offset is UTC. For 10:00:10+08:00 on 2026-12-16: 20803 * 86400 + 36010 -
    // 28800 = 1797386410.
    entry.time.utcSeconds = *day * kDaySeconds + time->first - time->second;
    // Restores the spaced form, so that FormatEntry can cut the same positions out of it again.
    entry.time.local = std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
                       std::string(date.substr(6, 2)) + " " + std::string(fields[0].substr(0, 8)) +
                       " " + std::string(fields[0].substr(8));
    return entry;
}

// Stops the build when a changed member alters the size of the struct.
static_assert(sizeof(CompactCheck) == 20);

// Values are clamped before they are narrowed, so one out of range stops at the limit instead of
// wrapping: a status of -1 becomes 0, not 65535. A missing processor value becomes -1.
CompactCheck Compact(const CheckEntry& entry) {
    CompactCheck check;
    check.utcSeconds = static_cast<std::uint32_t>(std::max<std::int64_t>(0, entry.time.utcSeconds));
    check.milliseconds = entry.milliseconds;
    check.intervalSeconds = entry.intervalSeconds;
    check.status = static_cast<std::uint16_t>(std::clamp(entry.status, 0, 65535));
    check.cpuPercent =
        entry.cpuPercent ? static_cast<std::int8_t>(std::clamp(*entry.cpuPercent, 0, 127)) : -1;
    check.memoryPercent = static_cast<std::uint8_t>(std::clamp(entry.memoryPercent, 0, 255));
    check.result = entry.result;
    check.inOutage = entry.inOutage;
    return check;
}

// Counts the checks from index first on, which have to be in order of time, and gives each the
// seconds until the next one as covered time. Those seconds also count as down time when the check
// was made during an outage.
template <class Checks>
DaySummary SummarizeChecks(std::string_view date, const Checks& checks, std::size_t first) {
    DaySummary summary;
    summary.date = date;
    std::vector<int> times;
    for (std::size_t i = first; i < checks.size(); ++i) {
        const CompactCheck& check = checks[i];
        // Markers are no checks themselves, but as the next entry they still limit the time
        // covered by the check before them.
        if (IsMarker(check.result)) continue;
        ++summary.checks;
        if (check.result != CheckResult::Ok) ++summary.failures;
        // Response times count when there was an HTTP status; a check without one would distort
        // the median.
        if (check.status > 0) times.push_back(check.milliseconds);
        std::int64_t covered = check.intervalSeconds;
        if (i + 1 < checks.size()) {
            const CompactCheck& next = checks[i + 1];
            // Widened before subtracting: the unsigned values would wrap if the clock had been set
            // back.
            const std::int64_t gap =
                std::int64_t{next.utcSeconds} - std::int64_t{check.utcSeconds};
            // A stop ends the coverage early: with an interval of 60 s, a stop after 20 s covers
            // 20 s, and one after 300 s covers 60 s.
            if (next.result == CheckResult::Stopped) {
                covered = std::clamp<std::int64_t>(gap, 0, covered);
            } else if (gap >= 0 && gap <= 2 * std::int64_t{check.intervalSeconds}) {
                covered = gap;
            }
        }
        summary.monitoredSeconds += covered;
        if (check.inOutage) summary.downSeconds += covered;
    }
    // The last check of a day covers its interval into the next: a day holds a day at most.
    if (!date.empty()) {
        summary.monitoredSeconds = std::min(summary.monitoredSeconds, kDaySeconds);
        summary.downSeconds = std::min(summary.downSeconds, kDaySeconds);
    }
    summary.medianMilliseconds = Percentile(times, 50);
    summary.p95Milliseconds = Percentile(times, 95);
    return summary;
}

// The template is defined in this source file, so other sources can link to these two containers;
// another kind needs its own line here.
template DaySummary SummarizeChecks(std::string_view, const std::vector<CompactCheck>&,
                                    std::size_t);
template DaySummary SummarizeChecks(std::string_view, const std::deque<CompactCheck>&,
                                    std::size_t);

// Goes through the compact form, so a day read from disk is counted by the same rules as checks
// held in memory.
DaySummary Summarize(std::string_view date, const std::vector<CheckEntry>& entries) {
    std::vector<CompactCheck> checks;
    checks.reserve(entries.size());
    for (const CheckEntry& entry : entries) checks.push_back(Compact(entry));
    return SummarizeChecks(date, checks);
}

// The order of the columns has to stay that of kSummaryHeader and ParseSummary.
std::string FormatSummary(const DaySummary& summary) {
    return summary.date + "," + std::to_string(summary.checks) + "," +
           std::to_string(summary.failures) + "," + std::to_string(summary.monitoredSeconds) + "," +
           std::to_string(summary.downSeconds) + "," + std::to_string(summary.medianMilliseconds) +
           "," + std::to_string(summary.p95Milliseconds);
}

std::optional<DaySummary> ParseSummary(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 7 || !DayNumber(fields[0])) return std::nullopt;
    const auto checks = NumberIn<int>(fields[1]);
    const auto failures = NumberIn<int>(fields[2]);
    const auto monitored = NumberIn<std::int64_t>(fields[3]);
    const auto down = NumberIn<std::int64_t>(fields[4]);
    const auto median = NumberIn<int>(fields[5]);
    const auto p95 = NumberIn<int>(fields[6]);
    if (!checks || !failures || !monitored || !down || !median || !p95) return std::nullopt;
    // Filled by position: reordering the members of DaySummary would swap numbers without an error
    // from the compiler.
    return DaySummary{std::string(fields[0]), *checks, *failures, *monitored, *down, *median, *p95};
}

CheckRecord::CheckRecord(std::string folder) : folder_(std::move(folder)) {}

// The folder is joined as it stands, so it needs its final separator.
std::string CheckRecord::dayFile(std::string_view date) const {
    return folder_ + kDayPrefix + std::string(date) + kSuffix;
}

std::string CheckRecord::summaryFile(std::string_view year) const {
    return folder_ + kSummaryPrefix + std::string(year) + kSuffix;
}

bool CheckRecord::add(const CheckEntry& entry) {
    const std::string date = DateOf(entry.time.local);
    if (date.empty()) return false;
    // The folder is gone through when the date changes, not at each check.
    if (date != lastDate_) {
        closeDaysBefore(date);
        lastDate_ = date;
    }
    const std::string path = dayFile(date);
    const std::string line = FormatEntry(entry) + "\r\n";
    // For a new file the header and the first line go out in one append.
    return fs::AppendToFile(path, fs::FileExists(path) ? line : kDayHeader + line, "");
}

// A missing file gives an empty list. Entries come in the order they were appended, which
// SummarizeChecks relies on.
std::vector<CheckEntry> CheckRecord::day(std::string_view date) const {
    std::vector<CheckEntry> entries;
    for (const std::string& line : LinesOf(dayFile(date))) {
        if (auto entry = ParseEntry(line, date)) entries.push_back(std::move(*entry));
    }
    return entries;
}

bool CheckRecord::holdsAnyDay() const {
    return !Stamps(folder_, kDayPrefix).empty();
}

std::vector<DaySummary> CheckRecord::summaries(std::string_view year) const {
    std::vector<DaySummary> found;
    for (const std::string& line : LinesOf(summaryFile(year))) {
        if (auto summary = ParseSummary(line)) found.push_back(std::move(*summary));
    }
    return found;
}

// The date has to be a valid one, since its day number is used unchecked; add gets it from DateOf,
// which returns nothing else but an empty string.
void CheckRecord::closeDaysBefore(const std::string& date) {
    const std::int64_t today = *DayNumber(date);
    // Dates already in a summary file are collected first, so a later run does not write the same
    // day twice.
    std::set<std::string> summarized;
    for (const std::string& year : Stamps(folder_, kSummaryPrefix)) {
        for (const DaySummary& summary : summaries(year)) summarized.insert(summary.date);
    }
    for (const std::string& day : Stamps(folder_, kDayPrefix)) {
        const auto number = DayNumber(day);
        // The current day is still growing and is left out, as are later dates and files whose
        // stamp is no date.
        if (!number || *number >= today) continue;
        if (!summarized.contains(day)) {
            const std::string path = summaryFile(day.substr(0, 4));
            // The loop variable hides the method day, hence this->. The summary is computed from
            // the day's file and so has to come before the removal below.
            const std::string line = FormatSummary(Summarize(day, this->day(day))) + "\r\n";
            fs::AppendToFile(path, fs::FileExists(path) ? line : kSummaryHeader + line, "");
        }
        std::error_code ignored;
        // A day exactly kRecordDays old stays. A file that cannot be removed is tried again the
        // next time days are closed.
        if (today - *number > kRecordDays) std::filesystem::remove(dayFile(day), ignored);
    }
    const int year = std::stoi(date.substr(0, 4));
    for (const std::string& stamp : Stamps(folder_, kSummaryPrefix)) {
        const auto old = NumberIn<int>(stamp);
        std::error_code ignored;
        // Keeps the current year and the kSummaryYears before it; a stamp that is no number is
        // left alone.
        if (old && *old < year - kSummaryYears) std::filesystem::remove(summaryFile(stamp), ignored);
    }
}

}  // namespace brenvolt
