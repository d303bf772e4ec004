// What a round of an outage does, decided in one place from the settings and the monitor's
// present state: the loop carries the plan out (monitor_actions.h), and --check-once tells the
// plan it would carry out now. No system behind it: every fact is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/settings/monitor_settings.h"
#include "monitor/diagnosis/second_look.h"

namespace brenvolt {

inline constexpr int kRestartGuardSeconds = 30 * 60;

// At the outage's start all chosen actions; as it goes on, the repair attempts alone: the
// program and the restart.
enum class ActionRound { Start, Repair };

// What the restart record says of a restart now.
enum class RestartGuard {
    Open,
    TooSoon,     // within 30 minutes of the last, either way: a clock set back opens no loop
    Unreadable,  // a record that holds no time: the guard starts from now
};

// The monitor's present state, as far as it decides a round.
struct RoundFacts {
    ActionRound round = ActionRound::Start;
    // A maintenance window or order holds now, until this ("03:30"): errors count toward nothing.
    std::optional<std::string> maintenanceUntil;
    // With administrator rights: a file that decides what runs, which others could change.
    std::optional<std::string> unsafeFile;
    RestartGuard restart = RestartGuard::Open;
    bool flapping = false;
    bool actedWhileFlapping = false;  // the program and the restart already had their one go
    HeldBack held;                    // what the second look holds back
};

// Why a round does nothing at all.
enum class RoundHeld { No, Maintenance, UnsafeFile, ActedWhileFlapping };

struct RoundPlan {
    RoundHeld heldAll = RoundHeld::No;
    bool program = false;
    bool message = false;
    bool restart = false;            // ordered now
    bool restartTooSoon = false;     // chosen and let through, but the guard holds it
    bool restartUnreadable = false;  // chosen and let through, but the record holds no time
    bool noneChosen = false;         // an outage's start with no action chosen at all
};

RoundPlan PlanRound(const MonitorSettings& settings, const RoundFacts& facts);

// "故障成立时将：…" for the plan, as --check-once says it.
std::string WouldActLine(const RoundPlan& plan, const MonitorSettings& settings,
                         const RoundFacts& facts);

}  // namespace brenvolt
