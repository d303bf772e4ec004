// What a check leads to and what a round of an outage does, decided in one place from the
// settings and the monitor's present state: the loop carries the decisions out
// (outage_tracker.h, monitor_actions.h), and --check-once tells the plan it would carry out now.
// No system behind it: every fact is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/settings/monitor_settings.h"
#include "monitor/diagnosis/second_look.h"

namespace brenvolt {

inline constexpr int kRestartGuardSeconds = 30 * 60;
// A reminder goes at most this often while an outage lasts, by the steady clock; for an outage
// carried over from before a restart by the wall clock, a clock set back making it due.
inline constexpr std::int64_t kReminderSeconds = 60 * 60;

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

// The outage as far as it decides what a check leads to.
struct OutageState {
    int errorCount = 0;            // counted since the last clean check or the last round
    bool pageFailing = false;      // the last check counted found the page failing
    bool flapping = false;         // as this check left it
    bool underWay = false;         // an outage
    int messagesSent = 0;          // in it
    std::int64_t remindedUtc = 0;  // its record's last reminder, or its start
    std::optional<std::int64_t> remindedSteady;  // the same in this run, by the steady clock
};

// A check as the rule sees it.
struct CheckFacts {
    bool clean = true;
    bool pageFailed = false;
    int causes = 0;
    bool inMaintenance = false;
    std::int64_t nowUtc = 0;
    std::int64_t steadyMilliseconds = 0;
};

enum class CheckCount {
    Reset,       // a clean check starts the count again
    NotCounted,  // in maintenance: a failure still on when it ends counts from then
    Counted,
};

struct CheckDecision {
    CheckCount count = CheckCount::Reset;
    int errorCount = 0;        // after the check and any round
    bool pageFailing = false;  // after the check
    bool siteBack = false;     // the page answers again, with no outage to end
    bool endOutage = false;
    bool recoveryMessage = false;      // with the end: whoever was told hears that it is over
    std::optional<ActionRound> round;  // the count reached: the outage starts, or a repair
    bool remind = false;
};

CheckDecision DecideCheck(const OutageState& state, const CheckFacts& check,
                          const MonitorSettings& settings);

// "故障成立时将：…" for the plan, as --check-once says it.
std::string WouldActLine(const RoundPlan& plan, const MonitorSettings& settings,
                         const RoundFacts& facts);

}  // namespace brenvolt
