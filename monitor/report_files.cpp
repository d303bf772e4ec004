#include "monitor/report_files.h"

#include <algorithm>

#include "settings/file_system.h"

namespace brenvolt {

ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now) {
    ReportInput input;
    input.address = context.address;
    input.monitorKind = context.monitorKind;
    input.now = now;
    input.cpuThreshold = context.cpuThreshold;
    input.memoryThreshold = context.memoryThreshold;
    input.certificate = context.certificate;
    input.outageCause = context.outageCause;
    input.outage = ReadOutage(paths);

    const CheckRecord record(paths.folder);
    const std::string today = DateOf(now.local);
    if (today.empty()) return input;
    const std::string yesterday = DateBefore(today, 1);
    for (const std::string& date : {yesterday, today}) {
        for (CheckEntry& entry : record.day(date)) {
            if (entry.time.utcSeconds >= now.utcSeconds - 24 * 60 * 60) {
                input.recent.push_back(std::move(entry));
            }
        }
    }

    const std::string first = DateBefore(today, 364);
    std::vector<std::string> years{first.substr(0, 4)};
    if (today.substr(0, 4) != years.front()) years.push_back(today.substr(0, 4));
    for (const std::string& year : years) {
        for (DaySummary& summary : record.summaries(year)) {
            if (summary.date >= first && summary.date < today) input.days.push_back(std::move(summary));
        }
    }
    std::sort(input.days.begin(), input.days.end(),
              [](const DaySummary& a, const DaySummary& b) { return a.date < b.date; });
    input.days.erase(std::unique(input.days.begin(), input.days.end(),
                                 [](const DaySummary& a, const DaySummary& b) {
                                     return a.date == b.date;
                                 }),
                     input.days.end());
    input.days.push_back(Summarize(today, record.day(today)));

    input.outages = ReadPastOutages(paths, years, kReportedOutages);
    return input;
}

bool WriteReport(const MonitorPaths& paths, const std::string& page) {
    try {
        fs::ReplaceFileContents(paths.reportFile, page);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace brenvolt
