#include "monitor/report/report_input.h"

#include <algorithm>

#include "record/certificate_record.h"
#include "record/spell_record.h"
#include "record/outage_record.h"
#include "record/record_dates.h"
#include "platform/local_time.h"

namespace brenvolt {

namespace {

// The years whose files hold the days from first to today.
std::vector<std::string> YearsBack(const std::string& first, const std::string& today) {
    // A span of 365 days touches at most two calendar years, so looking at its two ends is enough.
    // A longer span would lose the years between.
    std::vector<std::string> years{LocalPart(first, LocalForm::Year)};
    const std::string thisYear = LocalPart(today, LocalForm::Year);
    if (thisYear != years.front()) years.push_back(thisYear);
    return years;
}

}  // namespace

ReportInput ReadReportInput(const MonitorPaths& paths, const ReportContext& context,
                            const Timestamp& now, std::optional<RecentChecks> recent) {
    ReportInput input;
    input.address = context.address;
    input.mode = context.mode;
    input.now = now;
    input.cpuThreshold = context.cpuThreshold;
    input.memoryThreshold = context.memoryThreshold;
    input.certificate = context.certificate;
    input.outageCause = context.outageCause;
    input.maintenance = context.maintenance;
    input.maintenanceUntil = context.maintenanceUntil;
    input.flapping = context.flapping;
    input.outage = ReadOutage(paths, &input.damaged);
    // What only the running monitor hears, as it keeps it in the record: --report shows it too.
    if (input.outageCause.empty() && input.outage) input.outageCause = input.outage->latestCause;
    if (!input.certificate) input.certificate = ReadCertificateEnd(paths, &input.damaged);
    if (!recent) recent = ReadRecentChecks(paths.folder, now, context.address);
    input.recent = std::move(recent->figures);
    input.lastCheck = std::move(recent->last);

    const std::string today = DateOf(now);
    const CheckRecord record(paths.folder);
    const std::string first = DateBefore(today, 364);
    const std::vector<std::string> years = YearsBack(first, today);
    for (const std::string& year : years) {
        for (DaySummary& summary : record.summaries(year)) {
            // A day of another address is not this one's.
            const bool ofAnother = !context.address.empty() && !summary.address.empty() &&
                                   summary.address != context.address;
            if (summary.date >= first && summary.date < today && !ofAnother)
                input.days.push_back(std::move(summary));
        }
    }
    // By date; of a day summarized twice the later summary, which counts what it grew by.
    std::stable_sort(input.days.begin(), input.days.end(),
                     [](const DaySummary& a, const DaySummary& b) { return a.date < b.date; });
    std::vector<DaySummary> days;
    for (DaySummary& day : input.days) {
        if (!days.empty() && days.back().date == day.date) {
            days.back() = std::move(day);
        } else {
            days.push_back(std::move(day));
        }
    }
    input.days = std::move(days);
    // Today so far: the recent checks since local midnight.
    input.days.push_back(input.recent.today(now));

    input.outages = ReadPastOutages(paths, years, kReportedOutages, &input.damaged);
    input.maintenanceSpells =
        ReadMaintenanceSpells(paths, years, kReportedMaintenance, &input.damaged);
    input.flappingSpells =
        ReadSpells(paths, SpellKind::Flapping, years, kReportedMaintenance, &input.damaged);
    return input;
}

}  // namespace brenvolt
