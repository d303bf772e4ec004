/*
 * Turns the facts of a check into decisions and the facts of a round into a plan, without acting
 * or keeping state itself. DecideCheck tells whether a check starts or ends an outage, calls for a
 * ladder step or makes a reminder due. PlanRound then tells what such a round may do: holds on the
 * whole round come first, then PlanLadder trims the repair steps. StepsText and StepsFromText
 * carry steps as text, and WouldActLine puts a plan into words.
 */
#include "monitor/outage/outage_rules.h"

#include <algorithm>
#include <vector>

#include "monitor/words/flapping_texts.h"
#include "monitor/words/maintenance_texts.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/words/repair_texts.h"
#include "monitor/words/second_look_texts.h"

namespace brenvolt {

// The order matters to PlanLadder, which looks for the program only at the front and for the
// restart only at the back.
std::vector<RepairStep> RepairLadder(const MonitorSettings& settings, bool advancedTrusted) {
    std::vector<RepairStep> ladder;
    if (settings.runProgram) ladder.push_back({RepairKind::Program, ""});
    if (advancedTrusted) {
        for (const std::string& name : settings.more.repairServices) {
            ladder.push_back({RepairKind::Service, name});
        }
        for (const std::string& name : settings.more.repairPools) {
            ladder.push_back({RepairKind::Pool, name});
        }
    }
    if (settings.reboot) ladder.push_back({RepairKind::Restart, ""});
    return ladder;
}

std::string StepsText(const std::vector<RepairStep>& steps) {
    std::string text;
    for (const RepairStep& step : steps) {
        if (!text.empty()) text += ';';
        switch (step.kind) {
            case RepairKind::Program:
                text += "p";
                break;
            case RepairKind::Service:
                text += "s:" + step.name;
                break;
            case RepairKind::Pool:
                text += "a:" + step.name;
                break;
            case RepairKind::Restart:
                text += "r";
                break;
        }
    }
    return text;
}

std::vector<RepairStep> StepsFromText(std::string_view text) {
    std::vector<RepairStep> steps;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view part = text.substr(0, end);
        // Without a further separator end is the text's size, and the bound keeps the cut inside
        // the text. "p;s:W3SVC" gives "p" and drops 2 characters; the 7 left are the last part,
        // and min(8, 7) empties the text and ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (part == "p") steps.push_back({RepairKind::Program, ""});
        if (part == "r") steps.push_back({RepairKind::Restart, ""});
        // A prefix without a name is left out, so no step is made for a nameless service.
        if (part.size() > 2 && part.starts_with("s:")) {
            steps.push_back({RepairKind::Service, std::string(part.substr(2))});
        }
        if (part.size() > 2 && part.starts_with("a:")) {
            steps.push_back({RepairKind::Pool, std::string(part.substr(2))});
        }
    }
    return steps;
}

namespace {

// The steps a round may take: all the ladder holds but what the second look, the cause, the
// while's bound and the restart guard hold back.
void PlanLadder(const MonitorSettings& settings, const RoundFacts& facts, RoundPlan& plan) {
    // A further step climbs what was left of the ladder, not a ladder built anew from the
    // settings, so steps already taken do not come again.
    std::vector<RepairStep> ladder = facts.round == ActionRound::Step
                                         ? facts.stepsLeft
                                         : RepairLadder(settings, facts.advancedTrusted);
    // The second look holds the whole ladder where it holds the program.
    if (facts.held.program) ladder.clear();
    // Returns before any reason is set: with no step to take, neither the cause nor the pause is
    // reported as holding one back.
    if (ladder.empty()) return;
    if (!facts.repairable) {
        plan.notRepairable = true;
        return;
    }
    // The pause stops a climb from starting, at the start or at a retry; one already under way
    // goes on to its end.
    if (facts.round != ActionRound::Step && facts.repairsPausedUntil) {
        plan.pausedUntil = facts.repairsPausedUntil;
        return;
    }
    // Only the restart is taken off here, so the steps before it still run. The guard's reason is
    // set only when the second look lets the restart through, which keeps one hold from being told
    // twice. The flags stay set even if the ladder ends up empty.
    if (ladder.back().kind == RepairKind::Restart) {
        const bool letThrough = !facts.held.restart;
        plan.restartTooSoon = letThrough && facts.restart == RestartGuard::TooSoon;
        plan.restartTooMany = letThrough && facts.restart == RestartGuard::TooMany;
        plan.restartUnreadable = letThrough && facts.restart == RestartGuard::Unreadable;
        if (!letThrough || facts.restart != RestartGuard::Open) ladder.pop_back();
    }
    plan.program = !ladder.empty() && ladder.front().kind == RepairKind::Program;
    plan.restart = !ladder.empty() && ladder.back().kind == RepairKind::Restart;
    plan.ladder = std::move(ladder);
}

}  // namespace

RoundPlan PlanRound(const MonitorSettings& settings, const RoundFacts& facts) {
    RoundPlan plan;
    // The first hold that applies wins and returns at once, leaving the message, the ladder and
    // the other reasons unset. A file others can change is thus not named during maintenance.
    if (facts.maintenanceUntil) {
        plan.heldAll = RoundHeld::Maintenance;
        return plan;
    }
    // The ladder's one go in a spell of flapping is a whole climb: its further steps go on.
    if (facts.flapping && facts.actedWhileFlapping && facts.round != ActionRound::Step) {
        plan.heldAll = RoundHeld::ActedWhileFlapping;
        return plan;
    }
    if (facts.unsafeFile) {
        plan.heldAll = RoundHeld::UnsafeFile;
        return plan;
    }
    PlanLadder(settings, facts, plan);
    // While the site flaps its one message said it; a further step sends none.
    const bool startRound = facts.round == ActionRound::Start;
    // Does not depend on the ladder: a start whose repairs are all held back still sends its
    // message.
    plan.message = settings.sms && startRound && !facts.flapping;
    // Asks for the chosen ladder again instead of reading plan.ladder, since steps that were
    // chosen but held back are not the same as none chosen. Services and pools from a file that is
    // not trusted count as not chosen.
    plan.noneChosen = startRound && !facts.flapping && !settings.runProgram && !settings.sms &&
                      !settings.reboot && RepairLadder(settings, facts.advancedTrusted).empty();
    return plan;
}

namespace {

bool ReminderDue(const OutageState& state, const CheckFacts& check) {
    if (!state.underWay || state.flapping) return false;
    // The steady clock counts in milliseconds, the wall clock in seconds: reminded at 5,000,000
    // ms, the next is due from 8,600,000 ms.
    if (state.remindedSteady) {
        return check.steadyMilliseconds - *state.remindedSteady >= kReminderSeconds * 1000;
    }
    return check.nowUtc - state.remindedUtc >= kReminderSeconds || check.nowUtc < state.remindedUtc;
}

}  // namespace

CheckDecision DecideCheck(const OutageState& state, const CheckFacts& check,
                          const MonitorSettings& settings) {
    CheckDecision decision;
    // Comes before the maintenance test, so a clean check ends an outage even inside a window. The
    // count stays at its default, Reset with 0 errors.
    if (check.clean) {
        decision.endOutage = state.underWay;
        decision.recoveryMessage =
            state.underWay && settings.sms && state.messagesSent > 0 && !state.flapping;
        decision.mendedByStep = state.underWay && state.verifying;
        decision.siteBack = !state.underWay && state.pageFailing;
        return decision;
    }
    // Set before the return for maintenance, so the page's state is still passed on when the
    // errors are not counted.
    decision.pageFailing = check.pageFailed;
    // Leaves out all that follows: during maintenance a failed check starts no outage, moves no
    // ladder on and makes no reminder due.
    if (check.inMaintenance) {
        decision.count = CheckCount::NotCounted;
        return decision;
    }
    decision.count = CheckCount::Counted;
    // A check can fail for another cause while the page answers, so the page may be back although
    // errors still count.
    decision.siteBack = !check.pageFailed && state.pageFailing;
    // One check may add several errors: with a limit of 3, a count of 1 and 2 causes reach it.
    decision.errorCount = state.errorCount + check.causes;
    if (decision.errorCount >= settings.failureLimit) {
        // Starts over even when neither flag below comes out true, so a retry needs the full limit
        // again.
        decision.errorCount = 0;
        decision.startOutage = !state.underWay;
        decision.retryLadder = state.underWay && !state.ladderBegun;
    }
    // The check after a step tells whether it mended: if not, the next step, or the end.
    if (state.underWay && state.verifying) {
        // Independent of the error count: one failed check after a step is enough to go on.
        // Exactly one of the two flags is set.
        decision.nextStep = state.stepsLeft;
        decision.ladderEnds = !state.stepsLeft;
    }
    // The outage's start is its first word; a reminder is due only once it goes on.
    decision.remind = !decision.startOutage && ReminderDue(state, check);
    return decision;
}

int RepairWaitSeconds(const MonitorSettings& settings, bool advancedTrusted) {
    return advancedTrusted ? settings.more.repairWaitSeconds : kDefaultRepairWaitSeconds;
}

RepairLimit RepairBound(const MonitorSettings& settings, bool advancedTrusted) {
    return advancedTrusted ? settings.more.repairLimit : RepairLimit{};
}

std::string StepWords(const RepairStep& step) {
    switch (step.kind) {
        case RepairKind::Program:
            return texts::kStepProgram;
        case RepairKind::Service:
            return texts::StepService(step.name);
        case RepairKind::Pool:
            return texts::StepPool(step.name);
        case RepairKind::Restart:
            break;
    }
    return texts::kStepRestart;
}

// The plan must come from PlanRound with these same facts: the optionals read below are known to
// be filled only because the matching hold was set from them.
std::string WouldActLine(const RoundPlan& plan, const MonitorSettings& settings,
                         const RoundFacts& facts) {
    std::vector<std::string> actions;
    if (plan.message) actions.push_back(texts::kSendMessage);
    // Names the whole climb, though a round takes only its first step.
    for (const RepairStep& step : plan.ladder) actions.push_back(StepWords(step));
    std::string why;
    switch (plan.heldAll) {
        case RoundHeld::Maintenance:
            why = texts::NothingInMaintenance(*facts.maintenanceUntil);
            break;
        case RoundHeld::ActedWhileFlapping:
            why = texts::kFlappingActedAlready;
            break;
        case RoundHeld::UnsafeFile:
            why = texts::OthersCanChange(*facts.unsafeFile);
            break;
        case RoundHeld::No: {
            why = HeldBackWords(facts.held, settings, true);
            // Several reasons may stand together, and beside actions too: a restart held by the
            // guard is told while the steps before it are still listed.
            const auto add = [&](const std::string& more) {
                why += (why.empty() ? "" : "；") + more;
            };
            if (plan.notRepairable) add(texts::kAuthenticationNotRepaired);
            if (plan.pausedUntil) add(texts::RepairsTooOften(*plan.pausedUntil));
            if (plan.restartTooSoon) add(texts::kWouldNotRestartSoon);
            if (plan.restartTooMany) add(texts::kWouldNotRestartTooMany);
            if (plan.restartUnreadable) add(texts::kWouldNotRestartUnreadable);
            break;
        }
    }
    return texts::WouldAct(actions, why);
}

}  // namespace brenvolt
