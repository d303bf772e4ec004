// Maintenance now, for a while: what `--maintenance 30m "原因"` orders, kept in a small file in the
// settings folder until its end or `--maintenance end`. Its start and end as UTC seconds, its
// reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr std::int64_t kMaxMaintenanceSeconds = 7 * 24 * 60 * 60;

struct MaintenanceOrder {
    std::int64_t endUtc = 0;
    std::string reason;
    // When it was ordered; nothing in the files of earlier versions.
    std::optional<std::int64_t> startUtc{};

    // Whether it holds at nowUtc: between its start and its end, at most a week, whatever the
    // clock did since (an order made under a clock a year ahead, or set back, holds nothing).
    bool holdsAt(std::int64_t nowUtc) const;
};

// "90s", "30m", "2h": from a second to a week; nothing for anything else.
std::optional<std::int64_t> MaintenanceLength(std::string_view text);

// Nothing when there is none, or none that can be read.
std::optional<MaintenanceOrder> ReadMaintenanceOrder(const MonitorPaths& paths);
// In one step, never through a link. False when it could not be written.
[[nodiscard]] bool WriteMaintenanceOrder(const MonitorPaths& paths, const MaintenanceOrder& order);
// False when one is there still.
bool RemoveMaintenanceOrder(const MonitorPaths& paths);

}  // namespace brenvolt
