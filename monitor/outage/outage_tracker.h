// Errors counted across checks, and the outage: from the check where the count reaches the
// failure count to the first clean one. What each check leads to is the outage rule's
// (DecideCheck, PlanRound); the tracker carries it out: at the start every chosen action, the
// program and the restart again each time the count is reached again, a reminder by the hour, a
// recovery message at its end; each step logged. It is the one writer of the outage record,
// which keeps what it needs to go on across a restart.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "monitor/check/check_verdict.h"
#include "monitor/outage/monitor_actions.h"
#include "monitor/journal/monitor_journal.h"
#include "monitor/outage/flap_detector.h"
#include "record/flapping_state.h"
#include "monitor/settings/monitor_settings.h"
#include "record/spell_record.h"
#include "monitor/diagnosis/second_look.h"
#include "record/monitor_paths.h"
#include "record/outage_record.h"

namespace brenvolt {

// Whole minutes from one time to the other, at least one (also when the clock went back).
int OutageMinutes(std::int64_t fromUtc, std::int64_t toUtc);

class OutageTracker {
  public:
    // Takes up the outage the record holds, if any.
    OutageTracker(MonitorSystem& system, const MonitorPaths& paths, MonitorJournal& journal,
                  MonitorActions& actions);

    // Counts the check's errors and acts on them. In maintenance its errors count toward
    // nothing and nothing is done for them; an outage under way waits, and ends at a clean check.
    // advancedTrusted: the witness may be asked before acting, and the ladder's services, pools,
    // wait and bound are the advanced settings'.
    void weigh(const CheckVerdict& verdict, const HttpAnswer& answer,
               const MonitorSettings& settings, bool inMaintenance = false,
               bool advancedTrusted = true);
    // A step of the repair ladder was taken: the next check tells whether it mended.
    bool verifying() const { return outage_ && outage_->verifying; }

    const std::optional<Outage>& outage() const { return outage_; }
    bool flapping() const { return flaps_.flapping(); }
    // Whether the program and the restart had their one go in the spell of flapping under way.
    bool actedWhileFlapping() const { return flaps_.flapping() && actedWhileFlapping_; }
    // At the monitor's stop: a spell of flapping under way is kept for the next start.
    void stop();
    // The page watched, at the start and whenever the settings change: an outage of another
    // address ends there, without a claim that it recovered. True when one ended.
    bool watch(const std::string& url);
    // Since when it flaps, and how long by now; nothing while it does not.
    std::optional<Spell> flappingSpell(std::int64_t nowUtc) const;
    int errorCount() const { return errorCount_; }
    // The cause of the last error counted.
    const std::optional<CheckCause>& lastCause() const { return lastCause_; }

  private:
    OutageState state() const;
    // The count'th error since the count began; alsoFound: what else the check found, past the
    // count ("；CPU占用率 95%"), or nothing.
    void countError(const CheckCause& cause, int count, const MonitorSettings& settings,
                    const std::string& alsoFound);
    // The outage under way into its record.
    void record();
    void start(const MonitorSettings& settings, const HeldBack& held, bool repairable);
    // The check's state into the flapping rule; its start and end said and sent.
    void noteFlapping(bool failed, const MonitorSettings& settings);
    void recordFlappingSpell(const Timestamp& end);
    // A spell kept by the monitor's last run: taken up when its last check is no more than 20
    // checks ago, else recorded as it ended then.
    void takeUpKeptSpell(const MonitorSettings& settings, const Timestamp& now);
    // The spell under way into its file, after each check of it.
    void keepSpell(const Timestamp& now);
    // The messages and the ladder's steps; the ladder at most once while the site flaps.
    void act(const MonitorSettings& settings, ActionRound round, const AlertText& alert,
             const HeldBack& held, bool repairable);
    // The check after the last step failed: the next step, or the ladder's end.
    void stepDidNotMend(const MonitorSettings& settings, bool stepsLeft);
    // No step left and the page still fails: said once, sent once, nothing more runs.
    void endLadder(const MonitorSettings& settings);
    // The second look, when the program or the restart would run.
    HeldBack lookAgain(const MonitorSettings& settings, const HttpAnswer& answer,
                       bool witnessTrusted);
    void remind(const MonitorSettings& settings);
    void end(const HttpAnswer& answer, const MonitorSettings& settings,
             const CheckDecision& decision);
    // The outage under way into the record of ended ones, endWords after its repairs.
    void close(const Timestamp& end, const std::string& endWords);
    // Ended outages whose year's file could not be written (a reader holding it) go in later.
    void recordEnded();

    MonitorSystem& system_;
    const MonitorPaths& paths_;
    MonitorJournal& journal_;
    MonitorActions& actions_;
    int errorCount_ = 0;
    bool pageFailing_ = false;
    std::optional<CheckCause> lastCause_;
    std::optional<CheckCause> firstCause_;  // of the errors counted since the last clean check
    // The kind of cause the outage record says last: it is written again when the kind changes.
    std::optional<CheckCause> recordedCause_;
    std::optional<Outage> outage_;
    // When the outage was last reminded of (or began) by the steady clock, in this run.
    std::optional<std::int64_t> remindedSteady_;
    std::deque<PastOutage> unrecorded_;
    FlapDetector flaps_;
    std::optional<Spell> flapSpell_;  // under way: its start, the most changes seen
    std::int64_t flapStartUtc_ = 0;
    int flapMostChanges_ = 0;
    bool actedWhileFlapping_ = false;
    bool saidActedWhileFlapping_ = false;
    std::optional<FlappingState> keptSpell_;  // read at the start, until the first check
    bool advancedTrusted_ = true;             // as the last check was weighed
    bool saidUnrecorded_ = false;
};

}  // namespace brenvolt
