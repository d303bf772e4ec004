// What the monitor takes from the settings file, read with the console's own reader and checked
// with the console's Start checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor_link/monitor_mode.h"
#include "monitor/request/web_requests.h"
#include "settings/maintenance_schedule.h"
#include "settings/page_rules.h"
#include "settings/repair_settings.h"

namespace brenvolt {

// The most the monitor honours; larger values are held to these, and its start line shows the
// values in force.
inline constexpr int kMaxIntervalSeconds = 24 * 60 * 60;
inline constexpr int kMaxTimeoutSeconds = kMaxRequestSeconds;
inline constexpr int kMaxFailureLimit = 1000000;
// Past 100 a threshold is never reached: 101 turns the check of that load off.
inline constexpr int kMaxThresholdPercent = 101;

// What the advanced settings' file holds.
struct MoreSettings {
    std::vector<MaintenanceWindow> maintenance;
    std::string maintenanceZone;  // the system's name of the zone it was saved in; empty: before
    std::optional<int> confirmIntervalSeconds;  // after a failure until the outage; none: jg
    std::string witnessUrl;                     // asked before acting on a failure to reach
    std::string heartbeatUrl;                   // told how the site and the monitor are
    // The repair ladder between the program and the restart, and its bounds.
    std::vector<std::string> repairServices;            // restarted with their dependents
    std::vector<std::string> repairPools;               // IIS application pools recycled
    int repairWaitSeconds = kDefaultRepairWaitSeconds;  // after a step, until its check
    RepairLimit repairLimit;
    // What a page's answer is judged by besides the keyword.
    AcceptedStatuses acceptedStatuses;
    std::vector<std::string> forbiddenTexts;
    SlowThreshold slowThreshold;
    PageAuthentication authentication = PageAuthentication::None;
};

struct MonitorSettings {
    std::string url;
    int intervalSeconds = 120;
    int timeoutSeconds = 8;
    std::string keyword;
    int failureLimit = 3;
    int cpuThreshold = 100;     // percent at which the processor load counts an error
    int memoryThreshold = 100;  // the same for memory
    bool runProgram = false;
    std::string programPath;
    bool sms = false;
    std::string smsUrl;
    bool reboot = false;
    MonitorMode mode = MonitorMode::Service;
    MoreSettings more;  // from the advanced settings' file
    // Values the file gave that could not be taken as they stand, and what was taken instead.
    std::vector<std::string> notes;
};

struct SettingsReading {
    std::optional<MonitorSettings> settings;
    std::string problem;     // why there are none
    bool retryable = false;  // the file is there but could not be read now (held, say)
};

// Reads and checks the file at path. Never throws: an unreadable file is a problem too.
SettingsReading ReadMonitorSettings(const std::string& path);
// The same for the bytes such a file holds (the console's window, say).
SettingsReading ReadMonitorSettingsText(std::string_view bytes);

// The advanced settings: none without the file; a value that cannot be used is none too, and
// a file that cannot be read gives none at all, with the words why.
struct MoreSettingsReading {
    MoreSettings settings;
    std::vector<std::string> problems;
    bool unreadable = false;  // the file is there but could not be read (held, damaged)
};
MoreSettingsReading ReadMoreSettings(const std::string& path);
// The same for the bytes such a file holds; lines of other settings among them are passed over.
MoreSettingsReading ReadMoreSettingsText(std::string_view bytes);

// What the settings file holds, in short: any change of its contents changes it, whatever its
// size and however soon after the last. Nothing when it is missing or cannot be read.
std::optional<std::string> SettingsFileFingerprint(const std::string& path);

}  // namespace brenvolt
