// A spell of flapping under way, kept while it lasts so that a restart of the monitor goes on
// with it: its start, the changes of the last 20 checks (bit 0 the newest), the last check's
// state and time, the most changes seen, whether the ladder had its go. Lines "key=value", as
// the outage record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/monitor_paths.h"

namespace brenvolt {

struct FlappingState {
    std::int64_t startUtc = 0;
    std::string startLocal;
    std::uint32_t changes = 0;
    bool lastFailed = false;
    std::int64_t lastCheckUtc = 0;
    std::string lastCheckLocal;
    int mostChanges = 0;
    bool acted = false;
};

// Nothing when there is none, or it cannot be read whole.
std::optional<FlappingState> ReadFlappingState(const MonitorPaths& paths);
bool WriteFlappingState(const MonitorPaths& paths, const FlappingState& state);
void RemoveFlappingState(const MonitorPaths& paths);

}  // namespace brenvolt
