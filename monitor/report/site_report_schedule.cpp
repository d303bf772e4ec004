#include "monitor/report/site_report_schedule.h"

#include <algorithm>
#include <utility>

#include "monitor/report/site_report.h"
#include "record/report_page.h"

namespace brenvolt {

SiteReportSchedule::SiteReportSchedule(Clock& clock, Machine& machine, const MonitorPaths& paths)
    : clock_(clock), machine_(machine), paths_(paths) {}

void SiteReportSchedule::add(const CheckEntry& entry) {
    const bool named = IsMarker(entry.result) && !entry.address.empty();
    if (!address_) {
        address_ = named ? entry.address : "";
        recent_ = ReadRecentChecks(paths_.folder, entry.time, *address_);
    } else if (named && entry.address != *address_) {
        if (!address_->empty()) recent_ = {};
        address_ = entry.address;
        writtenSteady_.reset();  // the next check reports the new address
    }
    recent_.figures.add(entry);
    if (!IsMarker(entry.result)) {
        recent_.last = ShownCheck{entry.time.local, entry.status, entry.milliseconds};
    }
}

bool SiteReportSchedule::due(bool outageStartedOrEnded) const {
    return outageStartedOrEnded || !writtenSteady_ ||
           clock_.steadyMilliseconds() - *writtenSteady_ >= kSiteReportSeconds * 1000;
}

bool SiteReportSchedule::write(const ReportContext& context) {
    const Timestamp time = clock_.now();
    // Set before the page is written, so a failed write also waits the full 300000 milliseconds
    // unless an outage starts or ends.
    writtenSteady_ = clock_.steadyMilliseconds();
    // The recent checks lent to the report and taken back: never copied.
    ReportInput input = ReadReportInput(paths_, context, time, std::move(recent_));
    const std::string page = MakeReport(input);
    availability_.clear();
    const std::pair<const char*, Availability> windows[] = {{"24h", LastDay(input)},
                                                            {"7d", LastDays(input, 7)},
                                                            {"30d", LastDays(input, 30)},
                                                            {"365d", LastDays(input, 365)}};
    for (const auto& [window, figures] : windows) {
        if (const auto ratio = UpRatio(figures.monitoredSeconds, figures.downSeconds)) {
            availability_.emplace_back(window, *ratio);
        }
    }
    // Only now, after MakeReport and LastDay have read the checks: recent_ was moved from above
    // and must be refilled before the next add().
    recent_ = {std::move(input.recent), std::move(input.lastCheck)};
    damaged_ = std::move(input.damaged);
    return WriteReportPage(paths_, machine_.toUtf8(page));
}

}  // namespace brenvolt
