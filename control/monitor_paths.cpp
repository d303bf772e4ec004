/*
 * Builds the monitor's file paths by putting fixed names behind a folder.
 */
#include "control/monitor_paths.h"

#include "settings/paths.h"

namespace brenvolt {

MonitorPaths MonitorPaths::Fixed() {
    return In(kSettingsFolder);
}

MonitorPaths MonitorPaths::In(const std::string& folder) {
    // Filled by position, in the order of the struct's members; all are strings, so a swap would
    // still compile.
    return {folder + "brenvolt.txt", folder + "brenvoltlog.txt", folder + "brenvoltlog.1.txt",
            folder + "brenvolt-reboot.txt", folder + "brenvolt-outage.txt", folder + "brenvoltreport.html", folder};
}

}  // namespace brenvolt
