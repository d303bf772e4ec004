#include "record/check_record.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "record/check_addresses.h"
#include "record/csv.h"

namespace brenvolt {
namespace {

constexpr char kDayHeader[] = "时间,结果,HTTP状态,响应时间(ms),CPU(%),内存(%),故障中,间隔(s)";
constexpr char kSummaryHeader[] =
    "日期,检测次数,失败次数,监控时长(s),故障时长(s),响应时间中位数(ms),响应时间95%(ms)";

constexpr std::string_view kAsideSuffix = "-ahead";

// The days recorded in day files, oldest first.
std::vector<std::string> RecordedDays(const std::string& folder) {
    std::vector<std::string> days = StampsOf(folder, RecordFiles::Days);
    std::erase_if(days, [](const std::string& stamp) { return !DayOfDate(stamp); });
    return days;
}

long long DaysBetween(const std::string& earlier, const std::string& later) {
    return (*DayOfDate(later) - *DayOfDate(earlier)).count();
}

// Where the newest run of days begins when it has not stayed: the days after the last gap of
// more than kClockAheadDays, fewer than kRecordDays of them. days.size() when there is none.
std::size_t UnsettledRunStart(const std::vector<std::string>& days) {
    for (std::size_t at = days.size(); at-- > 1;) {
        if (DaysBetween(days[at - 1], days[at]) > kClockAheadDays) {
            return days.size() - at < static_cast<std::size_t>(kRecordDays) ? at : days.size();
        }
    }
    return days.size();
}

// The lines of a record file after its header, all of them but empty ones, damaged ones too.
std::vector<std::string> DataLines(const std::string& path) {
    std::vector<std::string> lines = csv::ReadLines(path);
    if (!lines.empty() && (lines.front() == kDayHeader || lines.front() == kSummaryHeader)) {
        lines.erase(lines.begin());
    }
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

// The figures of a year's lines: damaged lines left out.
std::vector<DaySummary> SummariesIn(const std::vector<std::string>& lines) {
    std::vector<DaySummary> found;
    for (const std::string& line : lines) {
        if (auto summary = ParseSummary(line)) found.push_back(std::move(*summary));
    }
    return found;
}

// The address named last in a day's file: the lines that name one end in their quote.
std::string LastNamedAddress(const std::string& file, std::int64_t midnight) {
    std::string address;
    DayLine named;
    csv::ForEachLine(file, [&](std::string_view line) {
        if (!line.ends_with('"')) return;
        if (ParseDayLine(line, midnight, named) && !named.address.empty()) {
            address = std::move(named.address);
        }
    });
    return address;
}

bool AppendDataLines(const std::string& from, const std::string& to) {
    std::string bytes;
    for (const std::string& line : DataLines(from)) bytes += line + "\r\n";
    return bytes.empty() || fs::AppendToFile(to, bytes, "");
}

// The day file with the lines of from among its own, by their time of day, in one step.
bool MergeInto(const std::string& from, const std::string& dayFile) {
    if (!fs::FileExists(dayFile)) return fs::MoveReplacing(from, dayFile);
    std::vector<std::string> lines = DataLines(dayFile);
    const std::vector<std::string> more = DataLines(from);
    lines.insert(lines.end(), more.begin(), more.end());
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, 8) < b.substr(0, 8);
    });
    std::string bytes = std::string(kDayHeader) + "\r\n";
    for (const std::string& line : lines) bytes += line + "\r\n";
    try {
        fs::ReplaceFileContents(dayFile, bytes);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace

CheckRecord::CheckRecord(std::string folder) : paths_(MonitorPaths::In(folder)) {}

std::string CheckRecord::dayFile(std::string_view date) const {
    return paths_.dayFile(date);
}

std::string CheckRecord::summaryFile(std::string_view year) const {
    return paths_.summaryFile(year);
}

RecordNews CheckRecord::add(const CheckEntry& given,
                            std::optional<std::int64_t> steadyMilliseconds) {
    RecordNews news;
    CheckEntry entry = given;
    const std::string date = DateOf(entry.time);
    const bool borne = !steadyMilliseconds || borneOut(entry.time.utcSeconds, *steadyMilliseconds);
    if (!borne && DayOfDate(date)) {
        const std::vector<std::string> days = RecordedDays(paths_.folder);
        if (!days.empty() && date > days.back()) {
            // A date no elapsed time led to: apart, and counted toward no keeping.
            if (!aheadApart_) {
                news.aheadUnproven = date;
                news.aheadKeptApart = paths_.wrongClockFile(date);
            }
            aheadApart_ = true;
            if (entry.address.empty()) entry.address = address_;
            news.written = append(paths_.wrongClockFile(date), entry);
            return news;
        }
        // Back to the record's days: the clock is taken as right from here.
        proven_ = Moment{entry.time.utcSeconds, *steadyMilliseconds};
        jump_.reset();
    }
    if (aheadApart_) {
        aheadApart_ = false;
        news.clockRightAgain = true;
    }
    if (date != lastDate_ && DayOfDate(date)) {
        takeNewDate(date, news);
        lastDate_ = date;
        // A day's file names the address from its first line: what came before is elsewhere.
        if (entry.address.empty()) entry.address = address_;
    }
    if (IsMarker(entry.result) && !entry.address.empty()) address_ = entry.address;
    news.dateOutOfRange = date.size() != 8;
    if (!news.dateOutOfRange) {
        const bool wereWaiting = !waiting_.empty();
        news.written = append(wrongClock_ ? paths_.wrongClockFile(date) : dayFile(date), entry);
        news.firstUnwritten = !news.written && !wereWaiting;
        news.writtenAgain = news.written && wereWaiting;
    }
    return news;
}

// The wall clock is borne out while it runs no more than kBorneOutSlackSeconds ahead of the
// elapsed time since the last time that was; it may fall behind (a clock set back), and the
// reference follows it down, never up, so that jumps within the slack do not add up. A jump
// beyond it counts once the clock has held there, within the slack, for kRecordDays days.
bool CheckRecord::borneOut(std::int64_t utcSeconds, std::int64_t steadyMilliseconds) {
    if (!proven_ || steadyMilliseconds < proven_->steadyMilliseconds) {
        proven_ = Moment{utcSeconds, steadyMilliseconds};
        return true;
    }
    const std::int64_t elapsed = (steadyMilliseconds - proven_->steadyMilliseconds) / 1000;
    const std::int64_t ahead = utcSeconds - (proven_->utcSeconds + elapsed);
    if (ahead <= kBorneOutSlackSeconds) {
        jump_.reset();
        if (ahead <= 0) proven_ = Moment{utcSeconds, steadyMilliseconds};
        return true;
    }
    if (!jump_ || std::abs(ahead - jump_->aheadSeconds) > kBorneOutSlackSeconds) {
        jump_ = Jump{ahead, steadyMilliseconds};
    }
    if (steadyMilliseconds - jump_->sinceSteady >= std::int64_t{kRecordDays} * kDaySeconds * 1000) {
        proven_ = Moment{utcSeconds, steadyMilliseconds};
        jump_.reset();
        return true;
    }
    return false;
}

// A clock before the newest day recorded is wrong, unless it came back to where the record was
// before a jump ahead that did not stay: then the jump's days are the wrong ones.
void CheckRecord::takeNewDate(const std::string& date, RecordNews& news) {
    std::vector<std::string> days = RecordedDays(paths_.folder);
    const bool wasWrong = wrongClock_;
    wrongClock_ = false;
    if (!days.empty() && date < days.back()) {
        const std::size_t run = UnsettledRunStart(days);
        const bool backFromAJump = run < days.size() && days[run] > date && date >= days[run - 1];
        if (!backFromAJump) {
            wrongClock_ = true;
            if (!wasWrong) {
                news.clockBack = date;
                news.keptApart = paths_.wrongClockFile(date);
            }
            return;
        }
        news.clockBack = date;
        setApart({days.begin() + static_cast<std::ptrdiff_t>(run), days.end()}, news);
        days.resize(run);
    } else if (!days.empty() && DaysBetween(days.back(), date) > kClockAheadDays) {
        news.clockAhead = date;
    }
    bringBack(date, news);
    closeDaysBefore(date, std::move(days), news);
}

bool CheckRecord::append(const std::string& file, const CheckEntry& entry) {
    if (waiting_.size() >= kMaxWaitingEntries) waiting_.pop_front();
    waiting_.push_back({file, FormatEntry(entry)});
    return writeWaiting();
}

bool CheckRecord::writeWaiting() {
    while (!waiting_.empty()) {
        const Waiting& next = waiting_.front();
        if (!csv::AppendLine(next.file, kDayHeader, next.line)) return false;
        waiting_.pop_front();
    }
    return true;
}

// Moved to their wrong-clock files; where one is there already, appended to it, never over it.
void CheckRecord::setApart(const std::vector<std::string>& days, RecordNews& news) {
    for (const std::string& day : days) {
        const std::string apart = paths_.wrongClockFile(day);
        const bool moved = fs::FileExists(apart) ? AppendDataLines(dayFile(day), apart) &&
                                                       fs::RemoveFile(dayFile(day))
                                                 : fs::MoveReplacing(dayFile(day), apart);
        if (moved) news.setAside.push_back(apart);
    }
}

// Days an earlier version set aside when the clock went back were right: once the clock has
// reached them they are in their day files again, with what came since, in time order.
void CheckRecord::bringBack(const std::string& date, RecordNews& news) {
    for (const std::string& stamp : StampsOf(paths_.folder, RecordFiles::Days)) {
        if (!stamp.ends_with(kAsideSuffix)) continue;
        const std::string day = stamp.substr(0, stamp.size() - kAsideSuffix.size());
        if (!DayOfDate(day) || day > date) continue;
        const std::string aside = paths_.dayFileAside(day);
        if (MergeInto(aside, dayFile(day)) && fs::RemoveFile(aside)) {
            news.broughtBack.push_back(dayFile(day));
        }
    }
}

std::vector<CheckEntry> CheckRecord::day(std::string_view date) const {
    std::vector<CheckEntry> entries;
    eachOfDay(date, [&](const CheckEntry& entry) { entries.push_back(entry); });
    return entries;
}

namespace {

// The lines of a day's file after its header, each to read, which says whether it could be
// read; how many could not.
template <class Read>
std::size_t EachDataLine(const std::string& file, Read&& read) {
    std::size_t damaged = 0;
    bool first = true;
    csv::ForEachLine(file, [&](std::string_view line) {
        const bool header = first && line == kDayHeader;
        first = false;
        if (!header && !line.empty() && !read(line)) ++damaged;
    });
    return damaged;
}

}  // namespace

std::size_t CheckRecord::eachOfDay(std::string_view date,
                                   const std::function<void(const CheckEntry&)>& take) const {
    return EachDataLine(dayFile(date), [&](std::string_view line) {
        auto entry = ParseEntry(line, date);
        if (entry) take(*entry);
        return entry.has_value();
    });
}

std::size_t CheckRecord::eachLineOfDay(std::string_view date, AddressSieve& into,
                                       std::int64_t fromUtc) const {
    const std::optional<std::int64_t> midnight = MidnightUtcOf(date);
    if (!midnight) return 0;
    DayLine read;  // one line's room for all of them
    bool passing = fromUtc != std::numeric_limits<std::int64_t>::min();
    return EachDataLine(dayFile(date), [&](std::string_view line) {
        // The checks before fromUtc are passed over by their time alone, up to the first at or
        // after it; a line that names an address (in quotes at its end) is read whatever its
        // time.
        if (passing && !line.ends_with('"') && line.size() > 14) {
            const auto time = LocalTimeOfDay(line.substr(0, 14));
            if (time && *midnight + time->first - time->second < fromUtc) return true;
            passing = !time;
        }
        if (!ParseDayLine(line, *midnight, read)) return false;
        into.add(read);
        return true;
    });
}

bool CheckRecord::holdsAnyDay() const {
    return !StampsOf(paths_.folder, RecordFiles::Days).empty();
}

std::vector<DaySummary> CheckRecord::summaries(std::string_view year) const {
    return SummariesIn(DataLines(summaryFile(year)));
}

// Kept by what was recorded: a day's file goes only when more than kRecordDays later days hold
// checks of their own, not counting a newest run of days that has not stayed (a jump ahead), and
// a year's figures only when more than kSummaryYears later years hold a month of figures each.
void CheckRecord::closeDaysBefore(const std::string& date, std::vector<std::string> days,
                                  RecordNews& news) {
    if (!std::binary_search(days.begin(), days.end(), date)) {
        days.insert(std::upper_bound(days.begin(), days.end(), date), date);
    }
    std::map<std::string, int> summarized;  // the checks of a day's last summary
    std::map<std::string, std::set<std::string>> figuresByYear;
    for (const std::string& year : StampsOf(paths_.folder, RecordFiles::Summaries)) {
        const std::vector<std::string> lines = DataLines(summaryFile(year));
        const std::vector<DaySummary> figures = SummariesIn(lines);
        noteDamaged(summaryFile(year), lines.size() - figures.size(), news);
        for (const DaySummary& summary : figures) {
            summarized[summary.date] = summary.checks;
            figuresByYear[year].insert(summary.date);
        }
    }
    const std::size_t settled = UnsettledRunStart(days);
    for (std::size_t i = 0; i < days.size() && days[i] < date; ++i) {
        const std::string& day = days[i];
        const auto found = summarized.find(day);
        const std::size_t later = settled > i + 1 ? settled - i - 1 : 0;
        const bool keptLong = later > static_cast<std::size_t>(kRecordDays);
        if (found == summarized.end() || !keptLong) {
            // A day closed early (by a clock ahead, say) is summarized again once it grew.
            // A check at a time: a day of checks a second apart is never held.
            // Of the address watched at the day's end: the checks of others left out.
            const std::string named =
                LastNamedAddress(dayFile(day), MidnightUtcOf(day).value_or(0));
            const std::string address = named.empty() ? address_ : named;
            ChecksSummary figures(day);
            AddressSieve sieve(address, [&](const DayLine& line, bool of) {
                if (of) figures.add(line.check);
            });
            noteDamaged(dayFile(day), eachLineOfDay(day, sieve), news);
            sieve.finish();
            DaySummary summary = figures.result();
            summary.address = address;
            if (found == summarized.end() || summary.checks > found->second) {
                csv::AppendLine(summaryFile(LocalPart(day, LocalForm::Year)), kSummaryHeader,
                                FormatSummary(summary));
            }
        }
        if (keptLong) fs::RemoveFile(dayFile(day));
    }
    for (auto year = figuresByYear.begin(); year != figuresByYear.end(); ++year) {
        const auto fullLater =
            std::count_if(std::next(year), figuresByYear.end(), [](const auto& later) {
                return later.second.size() > static_cast<std::size_t>(kRecordDays);
            });
        if (fullLater > kSummaryYears) fs::RemoveFile(summaryFile(year->first));
    }
}

void CheckRecord::noteDamaged(const std::string& file, std::size_t lines, RecordNews& news) {
    if (lines > 0 && saidDamaged_.insert(file).second) news.damaged.push_back({file, lines});
}

RecentChecks ReadRecentChecks(const std::string& folder, const Timestamp& now,
                              std::string_view address) {
    // A line at a time into the figures: the address is judged by the lines that name one, and
    // the last check's local time made again from its offset.
    const std::string today = DateOf(now);
    const CheckRecord record(folder);
    RecentChecks recent;
    std::optional<std::pair<CompactCheck, int>> last;  // with its offset
    AddressSieve sieve(std::string(address), [&](const DayLine& line, bool of) {
        if (!of || line.check.utcSeconds < now.utcSeconds - kDaySeconds) return;
        recent.figures.add(line.check, line.offsetSeconds);
        if (!IsMarker(line.check.result)) last.emplace(line.check, line.offsetSeconds);
    });
    for (const std::string& date : {DateBefore(today, 1), today}) {
        record.eachLineOfDay(date, sieve, now.utcSeconds - kDaySeconds);
    }
    sieve.finish();
    if (last) {
        const auto& [check, offset] = *last;
        recent.last = ShownCheck{Timestamp::At(check.utcSeconds, offset).local, check.status,
                                 check.milliseconds};
    }
    return recent;
}

std::optional<int> MedianMilliseconds(const std::string& folder, const Timestamp& now, int days,
                                      std::string_view address) {
    const CheckRecord record(folder);
    const std::string today = DateOf(now);
    const std::int64_t from = now.utcSeconds - std::int64_t{days} * kDaySeconds;
    ResponseTimeCounts times;
    std::optional<std::int64_t> first;
    AddressSieve sieve(std::string(address), [&](const DayLine& line, bool of) {
        const CompactCheck& check = line.check;
        if (!of || IsMarker(check.result) || check.status == 0 || check.utcSeconds < from ||
            check.utcSeconds > now.utcSeconds) {
            return;
        }
        if (!first || check.utcSeconds < *first) first = check.utcSeconds;
        times.add(check.milliseconds);
    });
    for (int back = days; back >= 0; --back) {
        record.eachLineOfDay(DateBefore(today, back), sieve);
    }
    sieve.finish();
    if (!first || *first > now.utcSeconds - kDaySeconds) return std::nullopt;
    return times.percentile(50);
}

}  // namespace brenvolt
