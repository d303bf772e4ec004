// When the monitor writes the site report, and the last 24 hours' checks it keeps for it, so
// that the report is made without reading the day files: at the first check, every
// kSiteReportSeconds by the steady clock (a clock set back delays nothing) and when an outage
// starts or ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/ports/monitor_system.h"
#include "monitor/report/report_input.h"
#include "record/check_record.h"
#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr std::int64_t kSiteReportSeconds = 5 * 60;

class SiteReportSchedule {
  public:
    // Takes the last 24 hours' checks from the record.
    SiteReportSchedule(Clock& clock, Machine& machine, const MonitorPaths& paths);

    // A check or a start or stop as the record got it.
    void add(const CheckEntry& entry);
    bool due(bool outageStartedOrEnded) const;
    // Makes the report now and writes the page; false when the page could not be written.
    [[nodiscard]] bool write(const ReportContext& context);
    // The availability the last report gave, by window ("24h", "7d", "30d", "365d"), 0 to 1:
    // those with time monitored only.
    const std::vector<std::pair<std::string, double>>& availability() const {
        return availability_;
    }
    // The files the last report read as far as they were right.
    const DamagedFiles& damaged() const { return damaged_; }

  private:
    Clock& clock_;
    Machine& machine_;
    const MonitorPaths& paths_;
    RecentChecks recent_;
    std::optional<std::int64_t> writtenSteady_;  // when the report was last written
    std::vector<std::pair<std::string, double>> availability_;
    DamagedFiles damaged_;
};

}  // namespace brenvolt
