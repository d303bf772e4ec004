/*
 * Gathers what the report needs from the files of the record and writes the finished page.
 * ReadReportInput copies the context, takes the recent checks from its argument or from
 * ReadRecentChecks, then adds a year of day summaries and the ended outages. Today's summary is
 * made from the recent checks, so these must be in place before it.
 */
#include "monitor/report_files.h"

#include <algorithm>

#include "settings/file_system.h"

namespace brenvolt {

std::deque<CompactCheck> ReadRecentChecks(const MonitorPaths& paths, const Timestamp& now,
                                          std::optional<ShownCheck>* last) {
    std::deque<CompactCheck> recent;
    const std::string today = DateOf(now.local);
    if (today.empty()) return recent;
    const CheckRecord record(paths.folder);
    // Yesterday first, so that the checks come out oldest first and the one left in *last is the
    // newest.
    for (const std::string& date : {DateBefore(today, 1), today}) {
        for (const CheckEntry& entry : record.day(date)) {
            if (entry.time.utcSeconds < now.utcSeconds - 24 * 60 * 60) continue;
            recent.push_back(Compact(entry));
            if (last && !IsMarker(entry.result)) {
                *last = ShownCheck{entry.time.local, entry.status, entry.milliseconds};
            }
        }
    }
    return recent;
}

ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now, std::optional<std::deque<CompactCheck>> recent,
                            std::optional<ShownCheck> lastCheck) {
    ReportInput input;
    input.address = context.address;
    input.monitorKind = context.monitorKind;
    input.now = now;
    input.cpuThreshold = context.cpuThreshold;
    input.memoryThreshold = context.memoryThreshold;
    input.certificate = context.certificate;
    input.outageCause = context.outageCause;
    input.outage = ReadOutage(paths);
    // Checks that are handed in bring their own last check, even an empty one; the day files are
    // then not read for them.
    if (recent) {
        input.recent = std::move(*recent);
        input.lastCheck = std::move(lastCheck);
    } else {
        input.recent = ReadRecentChecks(paths, now, &input.lastCheck);
    }

    const std::string today = DateOf(now.local);
    // Without a date for today the input goes back with no days and no ended outages.
    if (today.empty()) return input;
    const CheckRecord record(paths.folder);
    // 364 days back and today make 365. On 31 December 2023 the first day is 1 January 2023 and
    // one year is read; on 10 March 2023 it is 11 March 2022 and both years are.
    const std::string first = DateBefore(today, 364);
    std::vector<std::string> years{first.substr(0, 4)};
    if (today.substr(0, 4) != years.front()) years.push_back(today.substr(0, 4));
    for (const std::string& year : years) {
        for (DaySummary& summary : record.summaries(year)) {
            if (summary.date >= first && summary.date < today) input.days.push_back(std::move(summary));
        }
    }
    // unique() drops only neighbours, so the sort has to come before it; it also puts the oldest
    // day first.
    std::sort(input.days.begin(), input.days.end(),
              [](const DaySummary& a, const DaySummary& b) { return a.date < b.date; });
    input.days.erase(std::unique(input.days.begin(), input.days.end(),
                                 [](const DaySummary& a, const DaySummary& b) {
                                     return a.date == b.date;
                                 }),
                     input.days.end());
    // Today so far: the recent checks since local midnight.
    const std::int64_t sinceMidnight = SecondsSinceMidnight(now);
    // The checks are in order of time, so the first one at or after midnight starts today. With
    // now at 1000000 and 3600 seconds since midnight, those before 996400 are passed over.
    std::size_t firstToday = 0;
    while (firstToday < input.recent.size() &&
           std::int64_t{input.recent[firstToday].utcSeconds} < now.utcSeconds - sinceMidnight) {
        ++firstToday;
    }
    input.days.push_back(SummarizeChecks(today, input.recent, firstToday));

    input.outages = ReadPastOutages(paths, years, kReportedOutages);
    return input;
}

bool WriteReport(const MonitorPaths& paths, const std::string& page) {
    // Only a FileError becomes false; another exception goes on to the caller.
    try {
        fs::ReplaceFileContents(paths.reportFile, page);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace brenvolt
