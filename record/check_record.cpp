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

// Days' checks in their compact form, with the lines among them that name an address and each
// check's offset: what the address rule needs, without holding a day's entries.
struct CompactRun {
    std::vector<CompactCheck> checks;
    std::vector<int> offsets;
    std::vector<NamedLine> named;

    // The date's checks after those taken; the lines of its file that could not be read.
    std::size_t take(const CheckRecord& record, std::string_view date) {
        return record.eachOfDay(date, [&](const CheckEntry& entry) {
            if (!entry.address.empty()) {
                named.push_back({checks.size(), entry.result, entry.address});
            }
            checks.push_back(Compact(entry));
            offsets.push_back(entry.time.offsetSeconds);
        });
    }
    std::vector<bool> of(std::string_view address) const {
        return OfAddress(checks.size(), named, address);
    }
};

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

std::size_t CheckRecord::eachOfDay(std::string_view date,
                                   const std::function<void(const CheckEntry&)>& take) const {
    std::size_t damaged = 0;
    bool first = true;
    csv::ForEachLine(dayFile(date), [&](std::string_view line) {
        const bool header = first && line == kDayHeader;
        first = false;
        if (header || line.empty()) return;
        if (auto entry = ParseEntry(line, date)) {
            take(*entry);
        } else {
            ++damaged;
        }
    });
    return damaged;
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
            // A check at a time: a day of checks a second apart is never held whole.
            CompactRun run;
            noteDamaged(dayFile(day), run.take(*this, day), news);
            // Of the address watched at the day's end: the checks of others left out.
            const std::string address = run.named.empty() ? address_ : run.named.back().address;
            const std::vector<bool> of = run.of(address);
            std::vector<CompactCheck> kept;
            kept.reserve(run.checks.size());
            for (std::size_t at = 0; at < run.checks.size(); ++at) {
                if (of[at]) kept.push_back(run.checks[at]);
            }
            DaySummary summary = SummarizeChecks(day, kept);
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
    // A day's entries at a time, kept in their compact form: the address is judged by the lines
    // that name one, and the last check's local time made again from its offset.
    const std::string today = DateOf(now);
    const CheckRecord record(folder);
    CompactRun run;
    for (const std::string& date : {DateBefore(today, 1), today}) run.take(record, date);
    const std::vector<CompactCheck>& checks = run.checks;
    const std::vector<bool> of = run.of(address);
    RecentChecks recent;
    std::size_t last = checks.size();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (!of[i] || checks[i].utcSeconds < now.utcSeconds - 24 * 60 * 60) continue;
        recent.checks.push_back(checks[i]);
        if (!IsMarker(checks[i].result)) last = i;
    }
    if (last < checks.size()) {
        recent.last = ShownCheck{Timestamp::At(checks[last].utcSeconds, run.offsets[last]).local,
                                 checks[last].status, checks[last].milliseconds};
    }
    return recent;
}

std::optional<int> MedianMilliseconds(const std::string& folder, const Timestamp& now, int days,
                                      std::string_view address) {
    const CheckRecord record(folder);
    const std::string today = DateOf(now);
    const std::int64_t from = now.utcSeconds - std::int64_t{days} * kDaySeconds;
    CompactRun run;
    for (int back = days; back >= 0; --back) run.take(record, DateBefore(today, back));
    const std::vector<CompactCheck>& checks = run.checks;
    const std::vector<bool> of = run.of(address);
    std::vector<int> times;
    std::optional<std::int64_t> first;
    for (std::size_t at = 0; at < checks.size(); ++at) {
        const CompactCheck& check = checks[at];
        if (!of[at] || IsMarker(check.result) || check.status == 0 || check.utcSeconds < from ||
            check.utcSeconds > now.utcSeconds) {
            continue;
        }
        if (!first || check.utcSeconds < *first) first = check.utcSeconds;
        times.push_back(check.milliseconds);
    }
    if (!first || *first > now.utcSeconds - kDaySeconds) return std::nullopt;
    return NearestRankPercentile(std::move(times), 50);
}

}  // namespace brenvolt
