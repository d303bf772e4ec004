// Where the monitor keeps its files, all in the settings folder: the settings it reads, its log,
// the time of its last restart of the machine, the outage under way, the report page, the
// metrics for Prometheus, the lock
// that stands in for a taken lock name, and the record of checks (check_record.h) and of ended
// outages (outage_record.h). Every name is spelled here only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

struct MonitorPaths {
    std::string settingsFile;
    std::string logFile;
    std::string rotatedLogFile;
    std::string rebootRecord;
    std::string outageRecord;
    std::string reportFile;
    std::string folder;  // where they are, with its final separator: the record of checks too
    std::string lockFile;
    std::string certificateRecord;
    std::string metricsFile;
    std::string moreSettingsFile;  // the advanced settings
    std::string maintenanceOrder;  // maintenance now, for a while
    std::string repairRecord;      // when the repair ladder was last climbed
    std::string flappingState;     // a spell of flapping under way, across the monitor's restarts

    // c:\qelconfig\brenvolt.txt, brenvoltlog.txt, brenvoltlog.1.txt, brenvolt-reboot.txt,
    // brenvolt-outage.txt, brenvoltreport.html, brenvolt-monitor.lock, brenvolt-certificate.txt,
    // brenvolt.prom, brenvoltmore.txt, brenvolt-maintenance.txt, brenvolt-repairs.txt,
    // brenvolt-flapping.txt
    static MonitorPaths Fixed();
    // The same names in another folder (with its final separator).
    static MonitorPaths In(const std::string& folder);

    // brenvoltrecord-20261216.csv: one day's checks.
    std::string dayFile(std::string_view date) const;
    // brenvoltrecord-20291216-ahead.csv: a day file an earlier version set aside when the clock
    // went back; it comes back when the clock reaches its day.
    std::string dayFileAside(std::string_view date) const;
    // brenvoltrecord-20200101-wrongclock.csv: checks made on a clock the record shows wrong,
    // by the date that clock gave, kept apart from the days.
    std::string wrongClockFile(std::string_view date) const;
    // brenvoltdays-2026.csv: a year's day figures.
    std::string summaryFile(std::string_view year) const;
    // brenvoltoutages-2026.csv: the outages that started in a year and ended.
    std::string pastOutageFile(std::string_view year) const;
    // brenvoltmaintenance-2026.csv: the maintenance that started in a year, once it ended.
    std::string maintenanceFile(std::string_view year) const;
    // brenvoltflapping-2026.csv: the spells of flapping that started in a year, once they ended.
    std::string flappingFile(std::string_view year) const;
};

// The stamps of the files of one kind in the folder, sorted: the dates of the day files
// ("20261216"), the years of the summaries or the ended outages ("2026").
enum class RecordFiles { Days, Summaries, PastOutages };
std::vector<std::string> StampsOf(const std::string& folder, RecordFiles kind);

}  // namespace brenvolt
