// sample_report: writes the report of a known history to standard output (in the ANSI code
// page, as the monitor makes it before its UTF-8): 24 hours of checks a minute with an outage
// from 04:00 to 05:00 and a deploy in maintenance from 07:30 to 08:00 (its first ten minutes
// failing), 120 days of summaries with half an hour of maintenance every seventh day, one ended
// outage, the maintenance spells, a certificate. The browser test checks the figures this
// history gives.
#include <iostream>

#include "monitor/report/site_report.h"
#include "support/china_time.h"
#include "support/check_entries.h"
#include "record/record_dates.h"

using namespace brenvolt;

int main() {
    constexpr std::int64_t kNow = 1797386400;  // 2026-12-16 10:00:00 +08:00
    ReportInput input;
    input.address = "http://www.example.com/";
    input.mode = MonitorMode::Service;
    input.now = {kNow, 8 * 3600, "2026-12-16 10:00:00 +08:00"};
    input.cpuThreshold = 90;
    input.memoryThreshold = 85;
    for (std::int64_t t = kNow - 86400 + 30; t < kNow; t += 60) {
        const std::int64_t ago = kNow - t;
        const bool down = ago > 5 * 3600 && ago < 6 * 3600;
        const bool deploy = ago > 2 * 3600 && ago < 2 * 3600 + 1800;
        const bool deployFails = deploy && ago > 2 * 3600 + 1200;
        CheckEntry entry = testing::EntryAt(
            t, {.result = down || deployFails ? CheckResult::Unreachable : CheckResult::Ok,
                .inOutage = down,
                .milliseconds = down ? 8000 : 30 + static_cast<int>(t / 60 % 17) * 3,
                .cpuPercent = 10 + static_cast<int>(t / 300 % 30),
                .memoryPercent = 45 + static_cast<int>(t / 900 % 10)});
        entry.inMaintenance = deploy;
        input.recent.add(entry);
        input.lastCheck = ShownCheck{entry.time.local, entry.status, entry.milliseconds};
    }
    // 119 whole days, each up but every 17th down for half an hour and every seventh in
    // maintenance from 03:00 to 03:30, then today so far.
    for (int i = 0; i < 119; ++i) {
        const std::string date = DateBefore("20261216", 119 - i);
        const bool maintained = i % 7 == 3;
        input.days.push_back({date, 1440, i % 17 == 0 ? 30 : 0, maintained ? 84600 : 86400,
                              i % 17 == 0 ? 1800 : 0, 30 + i % 7, 60 + i % 11,
                              maintained ? 1800 : 0});
        if (maintained && i >= 89) {
            const std::string day =
                date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
            input.maintenanceSpells.insert(
                input.maintenanceSpells.begin(),
                {day + " 03:00:10 +08:00", day + " 03:30:10 +08:00", 1800, "维护时段"});
        }
    }
    input.days.push_back({"20261216", 600, 60, 34200, 3600, 40, 8000, 1800});
    input.maintenanceSpells.insert(
        input.maintenanceSpells.begin(),
        {"2026-12-16 07:30:30 +08:00", "2026-12-16 08:00:30 +08:00", 1800, "发布 v2.4.1"});
    input.outages.push_back({"2026-12-16 04:00:00 +08:00", "2026-12-16 05:00:00 +08:00", 60,
                             "网页无法访问：超时，用时 8000 ms", 2});
    input.certificate = CertificateEnd{kNow + 9 * 86400, "2026-12-25"};
    std::cout << MakeReport(input);
}
