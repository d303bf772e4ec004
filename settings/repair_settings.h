// The repair ladder's settings on "高级设置": the services restarted and the IIS application pools
// recycled on the way to the restart, the wait before each step's verifying check, and how many
// climbs of the ladder a while allows. Read the same way by the console's checks and the monitor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

inline constexpr int kDefaultRepairWaitSeconds = 30;
inline constexpr int kMaxRepairWaitSeconds = 600;

// At most climbs climbs of the ladder in minutes minutes ("3/60").
struct RepairLimit {
    int climbs = 3;
    int minutes = 60;
};

// The names of a list separated by "；" or ";", blanks around them dropped, empty ones left out.
std::vector<std::string> RepairNames(std::string_view text);

// The seconds of "修复后等待": empty is the default; nothing outside 1..600.
std::optional<int> ParseRepairWait(std::string_view text);

// "N/M" with both above zero; empty is the default; nothing otherwise.
std::optional<RepairLimit> ParseRepairLimit(std::string_view text);

// Whether the name is the monitor's own service, which it never restarts (in any letter case).
bool IsOwnService(std::string_view name);

// A name that a command line could not carry as it stands: a quote, a control character.
bool IsUnsafeRepairName(std::string_view name);

}  // namespace brenvolt
