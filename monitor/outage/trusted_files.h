// Who may change the files that decide what the monitor runs and when it holds back (with
// administrator rights the monitor trusts only what non-administrators cannot change), and the
// facts of an outage's round that the machine and its files give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/ports/clock.h"
#include "monitor/ports/places.h"
#include "monitor/outage/outage_rules.h"
#include "platform/program_reach.h"
#include "record/monitor_paths.h"

namespace brenvolt {

// The monitor's machine as the judge of who may change a place sees it.
class SystemPlaces final : public PlaceRules {
  public:
    explicit SystemPlaces(Places& places) : places_(places) {}
    std::optional<std::string> accessRules(const std::string& path) override {
        return places_.accessRules(path);
    }
    std::optional<std::vector<FolderEntry>> entries(const std::string& folder) override {
        return places_.folderEntries(folder);
    }
    std::vector<std::string> administrators() override { return places_.administratorAccounts(); }

  private:
    Places& places_;
};

// With administrator rights: the file, or a folder above it, that non-administrators could
// change; nothing when it is out of their reach, or the monitor has no such rights.
std::optional<std::string> ReachableByOthers(Places& places, const std::string& path);

// The same for the settings, the restart record and the repair ladder's record, which decide
// what runs as administrator.
std::optional<std::string> DecidingFileReachableByOthers(Places& places, const MonitorPaths& paths);

// Whether the witness, the heartbeat and the confirmation interval may be used: the file they
// come from is out of others' reach (or none of them is set).
bool AdvancedSettingsTrusted(Places& places, const MonitorPaths& paths, const MoreSettings& more);

// Past the climbs of the repair ladder that limit allows in its while: until when ("10:40");
// nothing while a climb is allowed.
std::optional<std::string> RepairsPausedUntil(const MonitorPaths& paths, const RepairLimit& limit,
                                              const Timestamp& now);

// What the machine says now of a round's facts: the files that decide what runs, and the
// restart record. The outage's own state (flapping, the second look) is the caller's to add.
RoundFacts PresentRoundFacts(Clock& clock, Places& places, const MonitorPaths& paths,
                             ActionRound round);

}  // namespace brenvolt
