// When the monitor writes the site report, and the figures of the last 24 hours of the watched
// address it keeps for it, so that the report is made without reading the day files: at the
// first check, every kSiteReportSeconds by the steady clock (a clock set back delays nothing)
// and when an outage starts or ends, and after a change of address.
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
    SiteReportSchedule(Clock& clock, Machine& machine, const MonitorPaths& paths);

    // A check, a start, a stop or a change of address, before the record gets it. The first
    // takes the figures of its address's last 24 hours from the record; a change of address
    // leaves those of the one before.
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
    std::optional<std::string> address_;         // of the checks held; nothing until the first add
    std::optional<std::int64_t> writtenSteady_;  // when the report was last written
    std::vector<std::pair<std::string, double>> availability_;
    DamagedFiles damaged_;
};

}  // namespace brenvolt
