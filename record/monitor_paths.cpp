/*
 * Builds the names of the monitor's files from a folder, and finds the stamps of the record's
 * files again by listing that folder. The naming methods and StampsOf share the prefixes and the
 * suffix below, so changing one also hides the files already written under the old name. The
 * folder is joined as it is given, without adding a separator.
 */
#include "record/monitor_paths.h"

#include <algorithm>

#include "platform/file_system.h"
#include "settings/paths.h"

namespace brenvolt {
namespace {

constexpr char kDayPrefix[] = "brenvoltrecord-";
constexpr char kSummaryPrefix[] = "brenvoltdays-";
constexpr char kPastOutagePrefix[] = "brenvoltoutages-";
constexpr char kMaintenancePrefix[] = "brenvoltmaintenance-";
constexpr char kFlappingPrefix[] = "brenvoltflapping-";
constexpr char kRecordSuffix[] = ".csv";

// Past outages leave the switch for the return at the end, so every path returns a prefix.
// Maintenance and flapping files have no kind here, so StampsOf cannot list them.
std::string_view PrefixOf(RecordFiles kind) {
    switch (kind) {
        case RecordFiles::Days:
            return kDayPrefix;
        case RecordFiles::Summaries:
            return kSummaryPrefix;
        case RecordFiles::PastOutages:
            break;
    }
    return kPastOutagePrefix;
}

}  // namespace

MonitorPaths MonitorPaths::Fixed() {
    return In(kSettingsFolder);
}

MonitorPaths MonitorPaths::In(const std::string& folder) {
    // Filled by position: the order has to follow the fields of MonitorPaths. All are strings, so
    // two swapped lines would still compile and send one file's contents to another's name.
    return {folder + "brenvolt.txt",
            folder + "brenvoltlog.txt",
            folder + "brenvoltlog.1.txt",
            folder + "brenvolt-reboot.txt",
            folder + "brenvolt-outage.txt",
            folder + "brenvoltreport.html",
            folder,
            folder + "brenvolt-monitor.lock",
            folder + "brenvolt-certificate.txt",
            folder + "brenvolt.prom",
            folder + "brenvoltmore.txt",
            folder + "brenvolt-maintenance.txt",
            folder + "brenvolt-repairs.txt",
            folder + "brenvolt-flapping.txt"};
}

std::string MonitorPaths::dayFile(std::string_view date) const {
    return folder + kDayPrefix + std::string(date) + kRecordSuffix;
}

std::string MonitorPaths::dayFileAside(std::string_view date) const {
    // The name keeps the day files' prefix and suffix, so StampsOf lists it among the days, with
    // the stamp "20291216-ahead".
    return folder + kDayPrefix + std::string(date) + "-ahead" + kRecordSuffix;
}

std::string MonitorPaths::wrongClockFile(std::string_view date) const {
    // Listed among the days as well, its stamp ending in "-wrongclock".
    return folder + kDayPrefix + std::string(date) + "-wrongclock" + kRecordSuffix;
}

std::string MonitorPaths::summaryFile(std::string_view year) const {
    return folder + kSummaryPrefix + std::string(year) + kRecordSuffix;
}

std::string MonitorPaths::pastOutageFile(std::string_view year) const {
    return folder + kPastOutagePrefix + std::string(year) + kRecordSuffix;
}

std::string MonitorPaths::maintenanceFile(std::string_view year) const {
    return folder + kMaintenancePrefix + std::string(year) + kRecordSuffix;
}

std::string MonitorPaths::flappingFile(std::string_view year) const {
    return folder + kFlappingPrefix + std::string(year) + kRecordSuffix;
}

std::vector<std::string> StampsOf(const std::string& folder, RecordFiles kind) {
    const std::string_view prefix = PrefixOf(kind);
    const std::string_view suffix = kRecordSuffix;
    std::vector<std::string> stamps;
    for (const std::string& name : fs::FileNamesIn(folder)) {
        // The name has to be longer than both ends together, which rules out an empty stamp and an
        // overlap of the two. "brenvoltdays-2026.csv" has 21 characters, less 13 and 4 leaves
        // "2026".
        if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix)) {
            stamps.push_back(
                name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        }
    }
    // Sorted as text, which for dates or years of equal length is also their order in time.
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

}  // namespace brenvolt
