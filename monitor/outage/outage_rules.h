// What a check leads to and what a round of an outage does, decided in one place from the
// settings and the monitor's present state: the loop carries the decisions out
// (outage_tracker.h, monitor_actions.h), and --check-once tells the plan it would carry out now.
// No system behind it: every fact is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/settings/monitor_settings.h"
#include "monitor/diagnosis/second_look.h"

namespace brenvolt {

inline constexpr int kRestartGuardSeconds = 30 * 60;
// A reminder goes at most this often while an outage lasts, by the steady clock; for an outage
// carried over from before a restart by the wall clock, a clock set back making it due.
inline constexpr std::int64_t kReminderSeconds = 60 * 60;

// At the outage's start the messages and the repair ladder's first step; the first step again
// when the count is reached again in an outage whose ladder was held back at its start; each
// further step after the check that verifies the last one failed.
enum class ActionRound { Start, Retry, Step };

// What the restart record says of a restart now.
enum class RestartGuard {
    Open,
    TooSoon,     // within 30 minutes of the last, either way: a clock set back opens no loop
    TooMany,     // three in the last 24 hours
    Unreadable,  // a record that holds no time: the guard starts from now
};

// A step of the repair ladder.
enum class RepairKind { Program, Service, Pool, Restart };
struct RepairStep {
    RepairKind kind = RepairKind::Program;
    std::string name;  // the service's or the application pool's

    bool operator==(const RepairStep&) const = default;
};

// The ladder the settings choose, in its order: the program, each service, each pool, the
// restart; the services and the pools only when the file they come from is out of others'
// reach.
std::vector<RepairStep> RepairLadder(const MonitorSettings& settings, bool advancedTrusted);
// The steps as the outage record keeps them ("p;s:W3SVC;a:DemoPool;r"), and back; what cannot
// be read is left out.
std::string StepsText(const std::vector<RepairStep>& steps);
std::vector<RepairStep> StepsFromText(std::string_view text);

// The monitor's present state, as far as it decides a round.
struct RoundFacts {
    ActionRound round = ActionRound::Start;
    // A maintenance window or order holds now, until this ("03:30"): errors count toward nothing.
    std::optional<std::string> maintenanceUntil;
    // With administrator rights: a file that decides what runs, which others could change.
    std::optional<std::string> unsafeFile;
    RestartGuard restart = RestartGuard::Open;
    bool flapping = false;
    bool actedWhileFlapping = false;  // the ladder already had its one go in this spell
    HeldBack held;                    // what the second look holds back
    bool repairable = true;           // the cause is one a repair could mend (a 401 is not)
    bool advancedTrusted = true;      // the ladder's services and pools may be used
    // Past the climbs the settings allow in their while: no ladder until then ("10:40").
    std::optional<std::string> repairsPausedUntil;
    // At a further step: the steps still to climb.
    std::vector<RepairStep> stepsLeft;
};

// Why a round does nothing at all.
enum class RoundHeld { No, Maintenance, UnsafeFile, ActedWhileFlapping };

struct RoundPlan {
    RoundHeld heldAll = RoundHeld::No;
    bool message = false;
    // The steps to climb, in their order; a further step takes the first.
    std::vector<RepairStep> ladder;
    bool program = false;            // the ladder holds the program
    bool restart = false;            // the ladder holds the restart
    bool restartTooSoon = false;     // chosen and let through, but the guard holds it
    bool restartTooMany = false;     // chosen and let through, but three were ordered in 24 h
    bool restartUnreadable = false;  // chosen and let through, but the record holds no time
    bool notRepairable = false;      // chosen steps a 401 makes pointless
    std::optional<std::string> pausedUntil;  // chosen steps held: repairs too often
    bool noneChosen = false;                 // an outage's start with no action chosen at all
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
    bool verifying = false;    // a repair step was taken: this check tells whether it mended
    bool stepsLeft = false;    // the ladder has a step left to climb
    bool ladderBegun = false;  // a step was taken in this outage, or the ladder is over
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
    bool recoveryMessage = false;  // with the end: whoever was told hears that it is over
    bool startOutage = false;      // the count reached with no outage under way
    bool retryLadder = false;      // reached again in an outage whose ladder has not begun
    bool mendedByStep = false;     // with the end: the step last taken mended it
    bool nextStep = false;         // the check after a step failed, and a step is left
    bool ladderEnds = false;       // it failed after the last step: nothing more runs
    bool remind = false;
};

CheckDecision DecideCheck(const OutageState& state, const CheckFacts& check,
                          const MonitorSettings& settings);

// The wait before a step's check and the climbs allowed: the advanced settings' own only when
// their file is out of others' reach.
int RepairWaitSeconds(const MonitorSettings& settings, bool advancedTrusted);
RepairLimit RepairBound(const MonitorSettings& settings, bool advancedTrusted);

// A step as the log, the messages and the report name it.
std::string StepWords(const RepairStep& step);

// "故障成立时将：…" for the plan, as --check-once says it.
std::string WouldActLine(const RoundPlan& plan, const MonitorSettings& settings,
                         const RoundFacts& facts);

}  // namespace brenvolt
