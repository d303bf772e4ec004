/*
 * Carries an outage from its first counted error to its entry among the ended ones. weigh() takes
 * each check: it feeds the flapping detector, hands a snapshot from state() to DecideCheck, then
 * carries out the decision through countError, end, start, act, stepDidNotMend and remind. They
 * share outage_, which end, act, stepDidNotMend and remind need filled, and which record() writes
 * to disk so that a later run can go on with it. Spells of flapping run alongside with a file of
 * their own and limit how often act() climbs the repair ladder. watch() closes an outage when the
 * watched address changes.
 */
#include "monitor/outage/outage_tracker.h"

#include <algorithm>

#include "monitor/words/cause_words.h"
#include "monitor/words/flapping_texts.h"
#include "monitor/words/maintenance_texts.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/words/repair_texts.h"
#include "record/restart_record.h"
#include "monitor/diagnosis/server_look.h"
#include "monitor/outage/trusted_files.h"
#include "monitor/request/web_address.h"
#include "platform/local_time.h"

namespace brenvolt {

int OutageMinutes(std::int64_t fromUtc, std::int64_t toUtc) {
    // Division drops the remainder and the floor is applied after it: 150 seconds give 2, 59
    // seconds give 0 and so 1, and a negative span gives 1 too.
    return static_cast<int>(std::max<std::int64_t>(1, (toUtc - fromUtc) / 60));
}

OutageTracker::OutageTracker(MonitorSystem& system, const MonitorPaths& paths,
                             MonitorJournal& journal, MonitorActions& actions)
    : system_(system), paths_(paths), journal_(journal), actions_(actions) {
    DamagedFiles damaged;
    outage_ = ReadOutage(paths, &damaged);
    // No outage but a damaged file means the outage record itself could not be read, which gets
    // its own warning, and only when the journal calls it the first. In the other cases the
    // damaged files go to the journal as they are.
    if (!outage_ && !damaged.empty()) {
        if (journal_.firstDamaged(paths.outageRecord)) {
            journal_.logEvent(EventSeverity::Warning,
                              texts::OutageRecordUnreadable(paths.outageRecord));
        }
    } else {
        journal_.damagedRead(damaged);
    }
    // Only held here: judging whether the spell still goes on needs the check interval from the
    // settings, so the first noteFlapping() takes it up.
    keptSpell_ = ReadFlappingState(paths);
}

// The snapshot DecideCheck works from. Without an outage its fields keep their defaults.
// ladderBegun is also true for a ladder that ended with no step taken, so that it differs from one
// not yet tried.
OutageState OutageTracker::state() const {
    OutageState state;
    state.errorCount = errorCount_;
    state.pageFailing = pageFailing_;
    state.flapping = flaps_.flapping();
    if (outage_) {
        state.underWay = true;
        state.messagesSent = outage_->messagesSent;
        state.remindedUtc = outage_->remindedUtc;
        state.remindedSteady = remindedSteady_;
        state.verifying = outage_->verifying;
        state.stepsLeft = !outage_->repairsLeft.empty();
        state.ladderBegun = !outage_->repairsTaken.empty() || outage_->ladderEnded;
    }
    return state;
}

void OutageTracker::record() {
    // Needs an outage under way. The result of the write goes to the journal; the caller does not
    // learn of it.
    journal_.fileWritten(paths_.outageRecord, WriteOutage(paths_, *outage_));
}

void OutageTracker::countError(const CheckCause& cause, int count, const MonitorSettings& settings,
                               const std::string& alsoFound) {
    // A count of 1 opens a new series, so firstCause_ is what began it, while lastCause_ moves
    // with each error. start() needs both.
    if (count == 1) firstCause_ = cause;
    lastCause_ = cause;
    // For --report, which does not hear it: a new kind of cause, not every check's figures.
    if (outage_ && !(recordedCause_ && recordedCause_->sameAs(cause))) {
        // In a new run recordedCause_ is empty, so the first error counted in an outage taken up
        // from the record writes it once even if the kind of cause is unchanged.
        outage_->latestCause = CauseWords(cause);
        recordedCause_ = cause;
        record();
    }
    journal_.log(texts::ErrorCounted(CauseWords(cause) + alsoFound, count, settings.failureLimit));
}

void OutageTracker::weigh(const CheckVerdict& verdict, const HttpAnswer& answer,
                          const MonitorSettings& settings, bool inMaintenance,
                          bool advancedTrusted) {
    // Each check first tries again to write ended outages that are still waiting.
    recordEnded();
    // Must be set before anything below, as act() reads the member and not the parameter.
    advancedTrusted_ = advancedTrusted;
    // Before the decision, because state() reads the detector. outage_ is still as the last check
    // left it, so the message that flapping ended goes out before any recovery message. Checks in
    // maintenance never reach the detector.
    if (!inMaintenance) noteFlapping(!verdict.clean(), settings);
    const std::vector<CheckCause> causes = verdict.causes();
    CheckFacts check;
    check.clean = verdict.clean();
    check.pageFailed = verdict.pageFailed();
    check.causes = static_cast<int>(causes.size());
    check.inMaintenance = inMaintenance;
    check.nowUtc = system_.now().utcSeconds;
    check.steadyMilliseconds = system_.steadyMilliseconds();
    // state() still holds the count from before this check; the new one is taken over further
    // down.
    const CheckDecision decision = DecideCheck(state(), check, settings);

    if (decision.count == CheckCount::NotCounted) {
        // Reads the first cause, so a NotCounted decision must come with at least one.
        journal_.log(texts::NotCountedInMaintenance(CauseWords(causes.front())));
    }
    if (decision.siteBack) journal_.log(texts::SiteBack(answer.status, answer.milliseconds));
    if (decision.count == CheckCount::Counted) {
        // Each cause counts one error, up to the count: what the check found past it is named
        // with the error that reached it, so that no count is said above its limit.
        const std::size_t room =
            static_cast<std::size_t>(std::max(1, settings.failureLimit - errorCount_));
        // With a limit of 3 and errorCount_ 1, room is 2. Of three causes the first is counted as
        // error 2, the second as error 3 with the third added to its words, and the loop ends.
        // room is at least 1, so one error is counted even when the count already stands at the
        // limit.
        for (std::size_t i = 0; i < causes.size(); ++i) {
            const bool reached = i + 1 == room;
            std::string alsoFound;
            for (std::size_t j = i + 1; reached && j < causes.size(); ++j) {
                alsoFound += "；" + CauseWords(causes[j]);
            }
            countError(causes[i], errorCount_ + static_cast<int>(i) + 1, settings, alsoFound);
            if (reached) break;
        }
    }
    if (decision.endOutage) end(answer, settings, decision);
    // Only now, since countError() above numbers its errors from the old count.
    errorCount_ = decision.errorCount;
    pageFailing_ = decision.pageFailing;
    // A page that asks who is asking is mended by no repair.
    const bool repairable = !verdict.page || verdict.page->repairable();
    if (decision.startOutage || decision.retryLadder) {
        // Looked at before start(), so that a reason for holding back gets into the outage's
        // record and its alert as well as into the plan.
        const HeldBack held = lookAgain(settings, answer, advancedTrusted);
        if (decision.startOutage) {
            start(settings, held, repairable);
        } else {
            act(settings, ActionRound::Retry, std::string(), held, repairable);
        }
    }
    // When only ladderEnds is set, false is passed and the ladder is closed.
    if (decision.nextStep || decision.ladderEnds) stepDidNotMend(settings, decision.nextStep);
    if (decision.remind) remind(settings);
}

void OutageTracker::takeUpKeptSpell(const MonitorSettings& settings, const Timestamp& now) {
    const FlappingState kept = *keptSpell_;
    keptSpell_.reset();
    const std::int64_t since = now.utcSeconds - kept.lastCheckUtc;
    // With 20 checks of 60 seconds the window is 1200 seconds: a gap of 1200 goes on with the
    // spell, 1201 ends it. The product is 64-bit, and an interval below 1 counts as 1.
    const std::int64_t within = std::int64_t{kFlapChecks} * std::max(settings.intervalSeconds, 1);
    // Filled in for both outcomes, as recordFlappingSpell() reads these members too.
    flapSpell_ = Spell{kept.startLocal, "", 0, ""};
    flapStartUtc_ = kept.startUtc;
    flapMostChanges_ = kept.mostChanges;
    if (since < 0 || since > within) {
        // Stopped too long (or the clock went back): the spell ended with the last check seen.
        recordFlappingSpell(Timestamp{kept.lastCheckUtc, 0, kept.lastCheckLocal});
        RemoveFlappingState(paths_);
        return;
    }
    flaps_.resume(FlapHistory(kept.changes, true), kept.lastFailed);
    // Carried over so that restarting the monitor does not give the ladder a second go in the same
    // spell.
    actedWhileFlapping_ = kept.acted;
    journal_.log(texts::FlappingGoesOn(LocalPart(kept.startLocal, LocalForm::MonthDayMinutes)));
}

void OutageTracker::keepSpell(const Timestamp& now) {
    // The present time is stored as that of the last check; takeUpKeptSpell() measures the gap
    // from it.
    const FlappingState state{
        flapStartUtc_,       flapSpell_->startLocal, flaps_.history().changeBits(),
        flaps_.lastFailed(), now.utcSeconds,         now.local,
        flapMostChanges_,    actedWhileFlapping_};
    journal_.fileWritten(paths_.flappingState, WriteFlappingState(paths_, state));
}

void OutageTracker::noteFlapping(bool failed, const MonitorSettings& settings) {
    const Timestamp time = system_.now();
    // Before add(), so that this check is counted on top of the resumed history and not on an
    // empty one.
    if (keptSpell_) takeUpKeptSpell(settings, time);
    const FlapDetector::News news = flaps_.add(failed);
    if (flapSpell_) flapMostChanges_ = std::max(flapMostChanges_, flaps_.changes());
    // Not when the spell ends, as recordFlappingSpell() removes the file. When one starts,
    // flapSpell_ is still empty here and the branch below keeps it.
    if (flapSpell_ && news != FlapDetector::News::Ended) keepSpell(time);
    if (news == FlapDetector::News::None) return;
    const std::string address = WithoutCredentials(settings.url);
    Outage* outage = outage_ ? &*outage_ : nullptr;
    if (news == FlapDetector::News::Started) {
        flapSpell_ = Spell{time.local, "", 0, ""};
        flapStartUtc_ = time.utcSeconds;
        flapMostChanges_ = flaps_.changes();
        // A new spell gives the ladder a new go, and its log line a new chance to be said.
        actedWhileFlapping_ = false;
        saidActedWhileFlapping_ = false;
        keepSpell(time);
        journal_.logEvent(EventSeverity::Warning, texts::FlappingStarted(flaps_.changes()));
        if (settings.sms) {
            actions_.sendMessage(settings,
                                 texts::FlappingMessage(address, flaps_.changes(), failed), outage);
        }
        return;
    }
    // Down is what this check found, or the outage still on: a page failing for fewer checks
    // than the failure count is no outage yet, but it is not up either.
    const bool down = outage_.has_value() || failed;
    journal_.logEvent(EventSeverity::Information, texts::FlappingEnded(flaps_.changes(), down));
    // Counted in an outage still on: its recovery message follows.
    if (settings.sms) {
        actions_.sendMessage(settings, texts::FlappingEndedMessage(address, flaps_.changes(), down),
                             outage);
    }
    // Last, because it empties flapSpell_.
    recordFlappingSpell(time);
}

void OutageTracker::recordFlappingSpell(const Timestamp& end) {
    flapSpell_->endLocal = end.local;
    flapSpell_->seconds = end.utcSeconds - flapStartUtc_;
    flapSpell_->reason = texts::FlappingSpell(flapMostChanges_);
    // The year is that of the start, so a spell running over New Year is filed under the year it
    // began.
    journal_.fileWritten(paths_.flappingFile(LocalPart(flapSpell_->startLocal, LocalForm::Year)),
                         RecordSpell(paths_, SpellKind::Flapping, *flapSpell_));
    flapSpell_.reset();
    RemoveFlappingState(paths_);
}

void OutageTracker::stop() {
    // Kept at each check of the spell: the next start goes on with it.
}

std::optional<Spell> OutageTracker::flappingSpell(std::int64_t nowUtc) const {
    if (!flapSpell_) return std::nullopt;
    // A copy: flapSpell_ itself gets its end and final length only in recordFlappingSpell().
    Spell spell = *flapSpell_;
    spell.seconds = nowUtc - flapStartUtc_;
    spell.reason = texts::FlappingSpell(flapMostChanges_);
    return spell;
}

// Gathers the facts, lets PlanRound choose and has carryOut() do it; what is noted afterwards
// depends on whether a step was taken and on the kind of round.
void OutageTracker::act(const MonitorSettings& settings, ActionRound round, const AlertText& alert,
                        const HeldBack& held, bool repairable) {
    const Timestamp now = system_.now();
    RoundFacts facts = PresentRoundFacts(system_.clock(), system_.places(), paths_, round);
    facts.flapping = flaps_.flapping();
    facts.actedWhileFlapping = actedWhileFlapping_;
    facts.held = held;
    facts.repairable = repairable;
    facts.advancedTrusted = advancedTrusted_;
    const RepairLimit bound = RepairBound(settings, advancedTrusted_);
    facts.repairsPausedUntil = RepairsPausedUntil(paths_, bound, now);
    // Read from the outage's own text, so a ladder goes on where it was after the monitor
    // restarts.
    facts.stepsLeft = StepsFromText(outage_->repairsLeft);
    const RoundPlan plan = PlanRound(settings, facts);
    if (plan.heldAll == RoundHeld::ActedWhileFlapping) {
        // Said once in the spell, and only of a ladder there is.
        if (!saidActedWhileFlapping_ && !RepairLadder(settings, advancedTrusted_).empty()) {
            journal_.log(texts::kActedOnceWhileFlapping);
        }
        saidActedWhileFlapping_ = true;
        // Returns before carryOut(), so this round sends nothing and runs nothing.
        return;
    }
    // carryOut() works on the outage itself and gets record() as a callback, so the record can be
    // written in the middle of a round.
    const bool taken =
        actions_.carryOut(settings, plan, facts, *outage_, alert,
                          RepairWaitSeconds(settings, advancedTrusted_), [this] { record(); });
    // The ladder has its one go while the site flaps.
    if (taken && facts.flapping) {
        actedWhileFlapping_ = true;
        // Kept at once and not at the next check, so that a restart of the monitor in between
        // still finds the go used.
        if (flapSpell_) keepSpell(now);
    }
    // Step rounds are left out: a ladder of three steps taken in three rounds is entered as one
    // climb, not three. The bound is turned from minutes into seconds, 30 into 1800.
    if (taken && round != ActionRound::Step) {
        RecordRepairClimb(paths_, now.utcSeconds, std::int64_t{bound.minutes} * 60);
    }
    if (!taken && round == ActionRound::Step) {
        // Held back (files others could change): tried again at the next failing check. Held
        // by nothing but with none left to take (a restart the guard holds): the ladder is over.
        if (plan.heldAll != RoundHeld::No) {
            // stepDidNotMend() cleared this just before the round. Set again, it reaches
            // DecideCheck through state(), and the record() that follows in the caller saves it.
            outage_->verifying = true;
        } else {
            endLadder(settings);
        }
    }
}

void OutageTracker::stepDidNotMend(const MonitorSettings& settings, bool stepsLeft) {
    const std::vector<RepairStep> last = StepsFromText(outage_->lastRepair);
    if (!last.empty()) {
        journal_.log(texts::StepDidNotMend(StepWords(last.front())));
        // Counted here for a failure and in end() for a success, since only the check after a step
        // tells which it was.
        actions_.countRepair(last.front().kind, RepairResult::NotMended);
        if (last.front().kind == RepairKind::Restart) {
            journal_.logEvent(EventSeverity::Warning, texts::kRestartDidNotMend);
        }
    }
    // Before act(), which may set it again for the next step or for one held back.
    outage_->verifying = false;
    if (stepsLeft) {
        // Later steps carry no alert text and no second look; whether a repair can help is judged
        // by the last error counted, and taken as yes when there is none.
        act(settings, ActionRound::Step, std::string(), HeldBack{},
            !lastCause_ || lastCause_->repairable());
        record();
        return;
    }
    endLadder(settings);
}

void OutageTracker::endLadder(const MonitorSettings& settings) {
    outage_->verifying = false;
    outage_->ladderEnded = true;
    // With ladderEnded set and no steps left, state() reports a ladder begun and used up.
    outage_->repairsLeft.clear();
    journal_.logEvent(EventSeverity::Error, texts::kLadderEnded);
    if (settings.sms) {
        actions_.sendMessage(settings, texts::LadderEndedMessage(WithoutCredentials(settings.url)),
                             &*outage_);
    }
    // After the message, so that any change sendMessage() makes to the outage is saved too.
    record();
}

HeldBack OutageTracker::lookAgain(const MonitorSettings& settings, const HttpAnswer& answer,
                                  bool witnessTrusted) {
    // Without a ladder there is nothing to hold back, so the second look is spared.
    if (RepairLadder(settings, witnessTrusted).empty()) return {};
    return LookAgain(system_.web(), system_.machine(), system_.events(), settings, answer,
                     witnessTrusted);
}

void OutageTracker::recordEnded() {
    // Oldest first, and an entry leaves the queue only once written. The first failure ends the
    // round, which keeps the order; the warning is given once until the queue has emptied.
    while (!unrecorded_.empty()) {
        if (!RecordPastOutage(paths_, unrecorded_.front())) {
            if (!saidUnrecorded_)
                journal_.logEvent(EventSeverity::Warning, texts::kPastOutageWaits);
            saidUnrecorded_ = true;
            return;
        }
        unrecorded_.pop_front();
    }
    saidUnrecorded_ = false;
}

void OutageTracker::start(const MonitorSettings& settings, const HeldBack& held, bool repairable) {
    const Timestamp time = system_.now();
    // Needs firstCause_ and lastCause_, so countError() must have run in this series.
    outage_ = Outage{time.utcSeconds, time.local, CauseWords(*firstCause_), 0, time.utcSeconds};
    outage_->address = WithoutCredentials(settings.url);
    outage_->latestCause = CauseWords(*lastCause_);
    recordedCause_ = lastCause_;
    // Reminders are timed from the start of the outage. In a later run this is empty and only
    // remindedUtc from the record remains.
    remindedSteady_ = system_.steadyMilliseconds();
    const Diagnosis diagnosis = LookAtServer(system_.machine(), system_.events(), settings);
    journal_.logEvent(
        EventSeverity::Error,
        texts::WithDiagnosis(texts::OutageStarted(settings.failureLimit, outage_->firstCause),
                             diagnosis.findings));
    outage_->diagnosis = texts::Findings(diagnosis.findings);
    if (held.any()) {
        outage_->diagnosis =
            outage_->diagnosis.empty() ? held.why : held.why + "；" + outage_->diagnosis;
    }
    // Before any action: a restart of the machine must find it.
    record();
    // The log line above names the first cause, the alert the latest: if a count began with a
    // timeout and ended with a 503, the alert says 503.
    std::string alert = texts::AlertMessage(WithoutCredentials(settings.url), settings.failureLimit,
                                            outage_->latestCause);
    if (held.any()) alert += "；" + held.why;
    act(settings, ActionRound::Start,
        AlertText{BriefWithDiagnosis(alert, diagnosis), FullWithDiagnosis(alert, diagnosis)}, held,
        repairable);
}

void OutageTracker::remind(const MonitorSettings& settings) {
    const Timestamp time = system_.now();
    const std::int64_t lasted = std::max<std::int64_t>(0, time.utcSeconds - outage_->startUtc);
    // After a restart of the monitor no error may have been counted yet; the words in the record
    // then stand in.
    const std::string lastCause = lastCause_ ? CauseWords(*lastCause_) : outage_->latestCause;
    outage_->remindedUtc = time.utcSeconds;
    remindedSteady_ = system_.steadyMilliseconds();
    const Diagnosis diagnosis = LookAtServer(system_.machine(), system_.events(), settings);
    journal_.logEvent(
        EventSeverity::Warning,
        texts::WithDiagnosis(texts::OutageGoesOn(lasted, lastCause), diagnosis.findings));
    if (settings.sms) {
        const std::string reminder =
            texts::ReminderMessage(WithoutCredentials(settings.url), lasted, lastCause);
        actions_.sendMessage(settings,
                             AlertText{BriefWithDiagnosis(reminder, diagnosis),
                                       FullWithDiagnosis(reminder, diagnosis)},
                             &*outage_);
    }
    record();
}

void OutageTracker::end(const HttpAnswer& answer, const MonitorSettings& settings,
                        const CheckDecision& decision) {
    const Timestamp time = system_.now();
    const std::int64_t lasted = std::max<std::int64_t>(0, time.utcSeconds - outage_->startUtc);
    // The step last taken mended it: the log, the message and the record say which.
    std::string mended;
    // If the record names no last step, mended stays empty and no repair is counted.
    if (decision.mendedByStep) {
        if (const auto last = StepsFromText(outage_->lastRepair); !last.empty()) {
            mended = texts::MendedBy(StepWords(last.front()));
            actions_.countRepair(last.front().kind, RepairResult::Mended);
        }
    }
    journal_.logEvent(EventSeverity::Information,
                      texts::OutageEnded(answer.status, answer.milliseconds, lasted) + mended);
    // Whoever was told of it is told that it is over.
    if (decision.recoveryMessage) {
        actions_.sendMessage(
            settings, texts::RecoveryMessage(WithoutCredentials(settings.url), lasted) + mended,
            &*outage_);
    }
    // Last, as the message above still needs outage_, which close() empties.
    close(time, mended);
}

void OutageTracker::close(const Timestamp& end, const std::string& endWords) {
    unrecorded_.push_back({outage_->startLocal, end.local,
                           OutageMinutes(outage_->startUtc, end.utcSeconds), outage_->firstCause,
                           outage_->messagesSent, outage_->programRuns, outage_->restarts,
                           outage_->diagnosis, outage_->repairsTaken + endWords, outage_->address});
    // Tried before RemoveOutage(): when the write succeeds, an interruption between the two leaves
    // the outage in both places and not in neither. If it fails, the entry stays queued and the
    // next check tries again.
    recordEnded();
    outage_.reset();
    recordedCause_.reset();
    remindedSteady_.reset();
    RemoveOutage(paths_);
}

bool OutageTracker::watch(const std::string& url) {
    // Compared without credentials, so a changed password alone does not end the outage.
    const std::string address = WithoutCredentials(url);
    // A record of an earlier version names no address: it goes on as it did.
    if (!outage_ || outage_->address.empty() || outage_->address == address) return false;
    // Another page is watched now: nothing is known of whether the old one came back, and
    // nothing of it counts toward the new one's outages.
    journal_.logEvent(EventSeverity::Warning, texts::OutageOfAnotherAddress(
                                                  outage_->address, outage_->startLocal, address));
    close(system_.now(), texts::kAddressChangedEnd);
    // close() leaves the count and the causes alone, so they are cleared here.
    errorCount_ = 0;
    pageFailing_ = false;
    firstCause_.reset();
    lastCause_.reset();
    return true;
}

}  // namespace brenvolt
