#include "monitor/outage/outage_rules.h"

#include <vector>

#include "monitor/words/flapping_texts.h"
#include "monitor/words/maintenance_texts.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/words/second_look_texts.h"

namespace brenvolt {

RoundPlan PlanRound(const MonitorSettings& settings, const RoundFacts& facts) {
    RoundPlan plan;
    if (facts.maintenanceUntil) {
        plan.heldAll = RoundHeld::Maintenance;
        return plan;
    }
    if (facts.flapping && facts.actedWhileFlapping) {
        plan.heldAll = RoundHeld::ActedWhileFlapping;
        return plan;
    }
    if (facts.unsafeFile) {
        plan.heldAll = RoundHeld::UnsafeFile;
        return plan;
    }
    plan.program = settings.runProgram && !facts.held.program;
    const bool restart = settings.reboot && !facts.held.restart;
    plan.restart = restart && facts.restart == RestartGuard::Open;
    plan.restartTooSoon = restart && facts.restart == RestartGuard::TooSoon;
    plan.restartUnreadable = restart && facts.restart == RestartGuard::Unreadable;
    // While the site flaps its one message said it; a round as it goes on sends none.
    const bool startRound = facts.round == ActionRound::Start;
    plan.message = settings.sms && startRound && !facts.flapping;
    plan.noneChosen =
        startRound && !facts.flapping && !settings.runProgram && !settings.sms && !settings.reboot;
    return plan;
}

namespace {

bool ReminderDue(const OutageState& state, const CheckFacts& check) {
    if (!state.underWay || state.flapping) return false;
    if (state.remindedSteady) {
        return check.steadyMilliseconds - *state.remindedSteady >= kReminderSeconds * 1000;
    }
    return check.nowUtc - state.remindedUtc >= kReminderSeconds || check.nowUtc < state.remindedUtc;
}

}  // namespace

CheckDecision DecideCheck(const OutageState& state, const CheckFacts& check,
                          const MonitorSettings& settings) {
    CheckDecision decision;
    if (check.clean) {
        decision.endOutage = state.underWay;
        decision.recoveryMessage =
            state.underWay && settings.sms && state.messagesSent > 0 && !state.flapping;
        decision.siteBack = !state.underWay && state.pageFailing;
        return decision;
    }
    decision.pageFailing = check.pageFailed;
    if (check.inMaintenance) {
        decision.count = CheckCount::NotCounted;
        return decision;
    }
    decision.count = CheckCount::Counted;
    decision.siteBack = !check.pageFailed && state.pageFailing;
    decision.errorCount = state.errorCount + check.causes;
    if (decision.errorCount >= settings.failureLimit) {
        decision.errorCount = 0;
        decision.round = state.underWay ? ActionRound::Repair : ActionRound::Start;
    }
    // The outage's start is its first word; a reminder is due only once it goes on.
    decision.remind = decision.round != ActionRound::Start && ReminderDue(state, check);
    return decision;
}

std::string WouldActLine(const RoundPlan& plan, const MonitorSettings& settings,
                         const RoundFacts& facts) {
    std::vector<std::string> actions;
    if (plan.program) actions.push_back(texts::kRunProgram);
    if (plan.message) actions.push_back(texts::kSendMessage);
    if (plan.restart) actions.push_back(texts::kRestart);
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
            const auto add = [&](const char* more) {
                why += (why.empty() ? "" : "；") + std::string(more);
            };
            if (plan.restartTooSoon) add(texts::kWouldNotRestartSoon);
            if (plan.restartUnreadable) add(texts::kWouldNotRestartUnreadable);
            break;
        }
    }
    return texts::WouldAct(actions, why);
}

}  // namespace brenvolt
