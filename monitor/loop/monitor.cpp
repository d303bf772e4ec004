/*
 * Runs the watching as one loop in run(): a check, a wait, a look at the settings files, until
 * told to stop. check() takes the verdict and hands it on in a fixed order, to the certificate
 * watch, the maintenance look, the outage tracker and the slow watch, then to the record, the site
 * report, the metrics file and the heartbeat, so the later ones describe the state the earlier
 * ones left. Settings, the maintenance under way and the trust in the advanced settings are held
 * here and read by nearly every step. Most warnings are compared with what was last said, so a
 * lasting trouble is not logged anew at each check.
 */
#include "monitor/loop/monitor.h"

#include <algorithm>
#include <utility>

#include "brenvolt/product.h"
#include "monitor_link/stall_rule.h"
#include "monitor/words/cause_words.h"
#include "monitor/check/check_verdict.h"
#include "monitor/words/heartbeat_texts.h"
#include "monitor/outage/maintenance_now.h"
#include "monitor/words/maintenance_texts.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/words/page_rule_texts.h"
#include "monitor/words/second_look_texts.h"
#include "monitor/outage/trusted_files.h"
#include "record/spell_record.h"
#include "monitor/request/web_address.h"
#include "record/metrics_file.h"
#include "platform/local_time.h"

namespace brenvolt {

// Members are built in the order the class declares them, not in the order listed here: ownLog_
// must stay declared after paths_ and before journal_, which is given the log it points to, and
// journal_ and actions_ before the watches that take them.
Monitor::Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode)
    : system_(system),
      paths_(std::move(paths)),
      ownLog_(std::make_unique<MonitorLog>(paths_)),
      journal_(system_.clock(), system_.events(), *ownLog_),
      mode_(mode),
      actions_(system_, paths_, journal_),
      outages_(system_, paths_, journal_, actions_),
      certificates_(system_.clock(), paths_, journal_, actions_),
      record_(paths_.folder),
      siteReport_(system_.clock(), system_.machine(), paths_) {}

// ownLog_ stays null here; the log remains the caller's.
Monitor::Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode, MonitorLog& log)
    : system_(system),
      paths_(std::move(paths)),
      journal_(system_.clock(), system_.events(), log),
      mode_(mode),
      actions_(system_, paths_, journal_),
      outages_(system_, paths_, journal_, actions_),
      certificates_(system_.clock(), paths_, journal_, actions_),
      record_(paths_.folder),
      siteReport_(system_.clock(), system_.machine(), paths_) {}

// The address goes through WithoutCredentials because the text ends up in the log.
std::string Monitor::settingsInForce() const {
    return texts::WithNotes(
        texts::SettingsInForce(WithoutCredentials(settings_.url), settings_.intervalSeconds,
                               settings_.timeoutSeconds, settings_.failureLimit),
        settings_.notes);
}

// Tries at least once and looks at the time only after a failed try. With a limit of 30 s and
// steps of 0.5 s, a try that fails at 29.8 s is followed by one more, and that one's failure ends
// the start.
bool Monitor::loadSettings() {
    // A file another program holds at the start (a scanner at boot, a save under way) is tried
    // again for a while; one that is missing or wrong ends the monitor at once.
    const std::int64_t started = system_.steadyMilliseconds();
    bool saidHeld = false;
    for (;;) {
        // Taken before the file is read: a save that falls between the two leaves an older
        // fingerprint here, so reloadIfChanged() sees a difference and reads again. The other way
        // round, that save would go unnoticed.
        settingsFingerprint_ = SettingsFileFingerprint(paths_.settingsFile).value_or("");
        SettingsReading reading = ReadMonitorSettings(paths_.settingsFile);
        if (reading.settings) {
            settings_ = *reading.settings;
            // settings_ was replaced whole, its advanced part included, so the fingerprint is
            // forgotten to make takeMoreSettings() read that file even if it has not changed.
            moreFingerprint_.reset();
            takeMoreSettings();
            return true;
        }
        if (!reading.retryable ||
            system_.steadyMilliseconds() - started >= kSettingsRetryMilliseconds) {
            journal_.logEvent(EventSeverity::Error, texts::EndedOnSettings(reading.problem));
            return false;
        }
        if (!saidHeld) {
            journal_.log(
                texts::SettingsHeldAtStart(reading.problem, kSettingsRetryMilliseconds / 1000));
            saidHeld = true;
        }
        // The wait between tries ends early on a stop; the flag lets run() return 0 for it instead
        // of the 1 that stands for unusable settings.
        if (system_.waitForStop(kSettingsRetryStepMilliseconds)) {
            stoppedWhileStarting_ = true;
            return false;
        }
    }
}

// The two settings files are followed separately: the advanced ones are taken first, whether or
// not the main file changed or can be read.
void Monitor::reloadIfChanged() {
    takeMoreSettings();
    const std::optional<std::string> fingerprint = SettingsFileFingerprint(paths_.settingsFile);
    // A file that gives no fingerprint does not count as unchanged: it goes on to the read, whose
    // problem is then reported.
    if (fingerprint && *fingerprint == settingsFingerprint_) return;
    SettingsReading reading = ReadMonitorSettings(paths_.settingsFile);
    if (!reading.settings) {
        // Kept until a good file comes: a scanner holding it, a save under way or a wrong edit
        // must not end the watching. Said once; tried again at every check.
        settingsFingerprint_.clear();
        // Compared with the last problem said, so the same one is logged once however many checks
        // it lasts, while a different one is logged at once.
        if (reading.problem != settingsProblem_) {
            journal_.logEvent(EventSeverity::Error, texts::KeepingLastSettings(reading.problem));
            settingsProblem_ = reading.problem;
        }
        return;
    }
    settingsFingerprint_ = fingerprint.value_or("");
    // The main file's reading would overwrite the advanced settings, and takeMoreSettings() would
    // not bring them back while their own file stays the same. They are set aside here and put
    // back after the assignment.
    MoreSettings more = std::move(settings_.more);
    const std::string watched = WithoutCredentials(settings_.url);
    settings_ = *reading.settings;
    settings_.more = std::move(more);
    outages_.watch(settings_.url);
    // Compared without credentials, so a new password for the same address puts no marker in the
    // record; a new address does, and the entries after it belong to that one.
    if (WithoutCredentials(settings_.url) != watched) record(CheckResult::Watching, {}, {});
    if (!settingsProblem_.empty()) {
        settingsProblem_.clear();
        journal_.logEvent(EventSeverity::Information, texts::SettingsGoodAgain(settingsInForce()));
    } else {
        journal_.log(texts::SettingsChanged(settingsInForce()));
    }
}

// Settings come first: when they cannot be loaded, nothing is recorded and the start is not
// announced. The Started marker goes into the record before the first check does.
int Monitor::run() {
    if (!loadSettings()) return stoppedWhileStarting_ ? 0 : 1;
    // The watch on the loop counts from here: what follows writes files that may hang too.
    system_.checkEnded(allowedSilenceMilliseconds());
    journal_.logEvent(EventSeverity::Information, texts::Started(settingsInForce(), mode_));
    outages_.watch(settings_.url);
    if (const auto& outage = outages_.outage()) {
        journal_.log(texts::OutageCarriedOver(outage->startLocal, outage->firstCause));
    }
    record(CheckResult::Started, {}, {});
    metrics_.startedUtc = system_.now().utcSeconds;
    writeMetrics(true);
    system_.announceStarted();
    // The member begins as true, so settings that others can change are warned of already here,
    // before the first check.
    advancedTrusted_ = advancedTrusted();
    // The start's heartbeat follows the first check: it says what that found.
    startBeatDue_ = true;
    system_.sampleLoad();  // the first processor figure starts from here
    for (;;) {
        // Checks start every interval: the time a check took comes off the wait.
        const std::int64_t started = system_.steadyMilliseconds();
        check();
        system_.checkEnded(allowedSilenceMilliseconds());
        // A repair step's wait counts from the step, at the check's end.
        const std::int64_t from = outages_.verifying() ? system_.steadyMilliseconds() : started;
        // With an interval of 60 s and a check that took 5 s, 55 s of waiting are left. A check
        // that took longer than the interval leaves a negative rest, which becomes 0 below: the
        // next starts at once, and missed ones are not made up.
        const std::int64_t due = from + std::int64_t{nextIntervalSeconds()} * 1000;
        Clock::Wake woke;
        // A maintenance order wakes the wait without ending it. The rest is worked out again from
        // the same due time, so an order neither brings the next check forward nor puts it off.
        while ((woke = system_.waitForNextCheck(std::max<std::int64_t>(
                    0, due - system_.steadyMilliseconds()))) == Clock::Wake::MaintenanceOrdered) {
            takeMaintenanceOrder();
        }
        if (woke == Clock::Wake::Stop) break;
        journal_.flush();  // lines that waited for the file
        reloadIfChanged();
    }
    // The spell under way is closed here, or it would be missing from the record: otherwise it is
    // written only when maintenance ends or changes.
    if (maintenance_) recordMaintenanceSpell(system_.now());
    outages_.stop();
    record(CheckResult::Stopped, {}, {});
    writeMetrics(false);
    // No check may have given a result before the stop; the time sent is then 0.
    beat(Heartbeat::Occasion::Stop, metrics_.lastCheck ? metrics_.lastCheck->milliseconds : 0);
    journal_.logEvent(EventSeverity::Information, texts::kStopped);
    return 0;
}

// The first rule that fits decides. With an interval of 60 s and a confirmation interval of 10 s,
// the first counted error brings the next check after 10 s; once the outage has started, or the
// errors are back at 0, it is 60 s again.
int Monitor::nextIntervalSeconds() const {
    // A repair step is checked once its wait is over.
    if (outages_.verifying()) return RepairWaitSeconds(settings_, advancedTrusted_);
    // A failure is confirmed sooner: until the outage starts or a check passes.
    if (settings_.more.confirmIntervalSeconds && advancedTrusted_ && outages_.errorCount() > 0 &&
        !outages_.outage()) {
        // Never slower than the interval: it is there to confirm sooner.
        return std::min(*settings_.more.confirmIntervalSeconds, settings_.intervalSeconds);
    }
    return settings_.intervalSeconds;
}

// Reckoned from the longer of the two waits: a repair step's long wait must not look like a loop
// that hangs, and a short confirmation interval must not tighten the limit.
std::int64_t Monitor::allowedSilenceMilliseconds() const {
    return AllowedSilenceSeconds(std::max(settings_.intervalSeconds, nextIntervalSeconds()),
                                 settings_.timeoutSeconds) *
           1000;
}

// The order matters: maintenance is settled before anything is weighed, and the weighing comes
// before the record, the report, the metrics and the heartbeat, which all read the outage state it
// leaves.
void Monitor::check() {
    advancedTrusted_ = advancedTrusted();
    // Worked out once before the page is asked for, so that the page rules and the slow watch
    // below judge the answer by the same threshold.
    const std::optional<int> slowThreshold =
        advancedTrusted_ ? slow_.threshold(settings_, system_.now()) : std::nullopt;
    const std::optional<SiteCheck> check =
        TakeCheck(system_.web(), system_.machine(), system_.events(), settings_,
                  RulesOf(settings_, system_.machine(), slowThreshold, advancedTrusted_));
    // Without a result nothing is weighed or recorded, the last figures stay, and a start
    // heartbeat still due waits for the next check.
    if (!check) return;
    const auto& [answer, load, verdict] = *check;
    // Kept from before the weighing: comparing it with the state afterwards shows whether this
    // very check started or ended an outage.
    const bool inOutage = outages_.outage().has_value();
    if (!verdict.pageFailed() && answer.certificate) {
        certificates_.watch(*answer.certificate, settings_);
    }
    const bool inMaintenance = maintenanceNow();
    outages_.weigh(verdict, answer, settings_, inMaintenance, advancedTrusted_);
    slow_.weigh(verdict, answer.milliseconds, settings_, slowThreshold, inMaintenance);
    // Comes after the weighing, so the check that starts an outage is itself entered as in outage,
    // and before the report, which gets its entries through record().
    record(verdict.result, answer, load);
    if (siteReport_.due(inOutage != outages_.outage().has_value())) writeSiteReport();
    metrics_.lastCheck =
        CheckFigures{system_.now().utcSeconds, verdict.clean(), answer.answered ? answer.status : 0,
                     answer.milliseconds,      load.cpuPercent, load.memoryPercent};
    // checks[i] counts the results equal to kCheckResults[i]; the two must keep the same order and
    // length. The counts begin at 0 with each Monitor.
    for (std::size_t i = 0; i < kCheckResults.size(); ++i) {
        if (kCheckResults[i] == verdict.result) ++metrics_.checks[i];
    }
    writeMetrics(true);
    const bool outageNow = outages_.outage().has_value();
    // Set before beat(), which reads it. Relies on a verdict that is not clean naming at least one
    // cause.
    lastCheckFault_ = verdict.clean() ? std::string() : CauseWords(verdict.causes().front());
    // The start wins over a change of outage: a first check that also starts one is sent as Start,
    // with the outage shown by its state.
    beat(startBeatDue_           ? Heartbeat::Occasion::Start
         : inOutage == outageNow ? Heartbeat::Occasion::Check
         : outageNow             ? Heartbeat::Occasion::OutageStarted
                                 : Heartbeat::Occasion::OutageEnded,
         answer.milliseconds);
    startBeatDue_ = false;
}

void Monitor::beat(Heartbeat::Occasion occasion, int pingMilliseconds) {
    // Down in an outage; in maintenance, which counts no outage, whenever the page failed.
    const bool maintenanceFault = maintenance_ && !lastCheckFault_.empty();
    const bool down = outages_.outage().has_value() || maintenanceFault;
    // In maintenance the last check's own fault is named, since the last counted cause may be an
    // older one.
    std::string state = maintenanceFault ? lastCheckFault_
                        : down           ? lastCauseWords()
                                         : std::string(texts::kHeartbeatUp);
    if (maintenance_) state = texts::HeartbeatInMaintenance(state);
    const std::string said = occasion == Heartbeat::Occasion::Start ? texts::HeartbeatStarted(state)
                             : occasion == Heartbeat::Occasion::Stop
                                 ? texts::HeartbeatStopped(state)
                                 : state;
    // None where others could point it anywhere.
    heartbeat_.beat(advancedTrusted_ ? settings_.more.heartbeatUrl : std::string(), occasion,
                    {down, system_.toUtf8(said), pingMilliseconds});
}

std::string Monitor::lastCauseWords() const {
    if (const auto& cause = outages_.lastCause()) return CauseWords(*cause);
    // An outage carried over from before a restart, no error counted since.
    return outages_.outage() ? outages_.outage()->latestCause : std::string();
}

// Does nothing while the fingerprint is the one last taken. A file without a fingerprint leaves
// moreFingerprint_ without a value, so it is read again at each call until it has one.
void Monitor::takeMoreSettings() {
    const std::optional<std::string> fingerprint = SettingsFileFingerprint(paths_.moreSettingsFile);
    if (moreFingerprint_ && fingerprint == *moreFingerprint_) return;
    moreFingerprint_ = fingerprint;
    MoreSettingsReading reading = ReadMoreSettings(paths_.moreSettingsFile);
    for (const std::string& problem : reading.problems) sayOfMaintenance(problem);
    if (reading.unreadable) {
        // A moment's lock (a backup program's) must not open a window: the last good values
        // stay in force, and the file is read again at the next check.
        moreFingerprint_.reset();
        return;
    }
    // Problems in a file that could be read do not hold it back: they are said above, and what the
    // reading gave is taken whole.
    settings_.more = std::move(reading.settings);
    // Said once while the setting lasts: the page may ask in vain.
    const bool windowsLogon = settings_.more.authentication == PageAuthentication::Windows &&
                              !HasWindowsAccount(settings_.url);
    if (windowsLogon && !saidNoDomain_ && system_.machine().joinedToDomain() == false) {
        journal_.logEvent(EventSeverity::Warning, texts::kNoDomainAccount);
        saidNoDomain_ = true;
    }
    // Forgotten once the setting is gone or an account is given, so that the warning comes again
    // if the case returns.
    if (!windowsLogon) saidNoDomain_ = false;
}

// Warns only on the step from trusted to not trusted, by comparing with advancedTrusted_. It does
// not store the result: the caller must, or the same warning would come at every call.
bool Monitor::advancedTrusted() {
    const bool trusted = AdvancedSettingsTrusted(system_.places(), paths_, settings_.more);
    if (!trusted && advancedTrusted_) {
        journal_.logEvent(EventSeverity::Warning, texts::kWitnessOthersCanChange);
    }
    return trusted;
}

// One memory serves the settings file's problems and the maintenance look alike: a text is
// repeated only after a different one came between.
void Monitor::sayOfMaintenance(const std::string& said) {
    if (said != maintenanceSaid_) journal_.logEvent(EventSeverity::Warning, said);
    maintenanceSaid_ = said;
}

std::optional<Monitor::Maintenance> Monitor::maintenanceHolding(const Timestamp& now) {
    const ScheduleMoment moment = ScheduleMomentNow(system_.clock(), now, settings_.more);
    if (moment.said != zoneSaid_ && !moment.said.empty()) {
        journal_.logEvent(EventSeverity::Warning, moment.said);
    }
    // Stored even when nothing was said, so a time zone problem that went away and came back is
    // warned of again.
    zoneSaid_ = moment.said;
    const MaintenanceLook look = LookForMaintenance(
        paths_, settings_.more.maintenance, now, moment.at,
        [&](const std::string& file) { return ReachableByOthers(system_.places(), file); });
    if (!look.said.empty()) sayOfMaintenance(look.said);
    if (!look.holding) return std::nullopt;
    // The start is left unset; maintenanceNow() fills it in, as only it knows whether this
    // maintenance was already under way.
    return Maintenance{look.holding->until, look.holding->endUtc, look.holding->reason};
}

// Maintenance counts as the same one while its until text stays the same. If one until 03:30 gives
// way to one until 04:00, the first spell is recorded as ended now and the second is announced
// with its own start; the end is logged only when none follows.
bool Monitor::maintenanceNow() {
    const Timestamp now = system_.now();
    std::optional<Maintenance> holding = maintenanceHolding(now);
    const bool goesOn = holding && maintenance_ && holding->until == maintenance_->until;
    // Must run before maintenance_ is replaced below, as the spell is read from it.
    if (maintenance_ && !goesOn) recordMaintenanceSpell(now);
    if (goesOn) {
        holding->startLocal = maintenance_->startLocal;
        holding->startUtc = maintenance_->startUtc;
    } else if (holding) {
        holding->startLocal = now.local;
        holding->startUtc = now.utcSeconds;
        journal_.logEvent(EventSeverity::Information, texts::MaintenanceStarted(holding->until));
    } else if (maintenance_) {
        journal_.logEvent(EventSeverity::Information, texts::kMaintenanceEnded);
    }
    maintenance_ = std::move(holding);
    return maintenance_.has_value();
}

// Needs maintenance_ to hold a value. The length is the difference of the UTC seconds, so a
// daylight saving change during the spell does not distort it, and the file reported on is that of
// the year the spell began in.
void Monitor::recordMaintenanceSpell(const Timestamp& now) {
    const Spell spell{maintenance_->startLocal, now.local, now.utcSeconds - maintenance_->startUtc,
                      maintenance_->reason};
    journal_.fileWritten(paths_.maintenanceFile(LocalPart(spell.startLocal, LocalForm::Year)),
                         RecordMaintenanceSpell(paths_, spell));
}

// maintenanceNow() is called for its effects, the log line and the new maintenance_, which
// writeMetrics() then shows. The flush keeps waiting log lines from staying until the next check.
void Monitor::takeMaintenanceOrder() {
    maintenanceNow();
    writeMetrics(true);
    journal_.flush();
}

// Gathers the present state from the trackers; the start time, the last check's figures and the
// result counts are kept in metrics_ by run() and check().
void Monitor::writeMetrics(bool running) {
    metrics_.address = system_.toUtf8(WithoutCredentials(settings_.url));
    metrics_.version = BRENVOLT_PRODUCT_VERSION_TEXT;
    metrics_.mode = mode_;
    metrics_.running = running;
    metrics_.intervalSeconds = settings_.intervalSeconds;
    metrics_.timeoutSeconds = settings_.timeoutSeconds;
    metrics_.failureLimit = settings_.failureLimit;
    metrics_.countedErrors = outages_.errorCount();
    const std::optional<Outage>& outage = outages_.outage();
    metrics_.outageStartUtc = outage ? std::optional(outage->startUtc) : std::nullopt;
    metrics_.maintenanceEndUtc = maintenance_ ? std::optional(maintenance_->endUtc) : std::nullopt;
    metrics_.flapping = outages_.flapping();
    metrics_.slow = slow_.slow();
    metrics_.availability = siteReport_.availability();
    const std::optional<CertificateEnd>& certificate = certificates_.last();
    metrics_.certificateExpiryUtc =
        certificate ? std::optional(certificate->utcSeconds) : std::nullopt;
    const ActionCounts& counts = actions_.counts();
    metrics_.alertsTaken = counts.alertsTaken;
    metrics_.alertsRefused = counts.alertsRefused;
    metrics_.programRuns = counts.programRuns;
    metrics_.restarts = counts.restarts;
    metrics_.repairs = counts.repairs;
    // Written when a value its readers act on changed, and otherwise every
    // kMetricsRefreshSeconds: replacing a file is most of what it costs.
    const MetricsState state = StateOf(metrics_);
    const std::int64_t steady = system_.steadyMilliseconds();
    // The write is skipped only if the last one succeeded, the state is the same and the file is
    // young enough. After a failure each call tries again.
    if (!metricsUnwritten_ && metricsWritten_ && metricsWritten_->state == state &&
        steady - metricsWritten_->steadyMilliseconds < kMetricsRefreshSeconds * 1000) {
        return;
    }
    // Said once when it cannot be written, and once when it can again: Prometheus would go on
    // reading the last one it found.
    const bool written = WriteMetricsFile(paths_, PrometheusText(metrics_));
    // Changed on success only, so it goes on describing what the file really holds.
    if (written) metricsWritten_ = WrittenMetrics{state, steady};
    if (!written && !metricsUnwritten_) {
        journal_.logEvent(EventSeverity::Warning, texts::MetricsNotWritten(paths_.metricsFile));
    } else if (written && metricsUnwritten_) {
        journal_.log(texts::MetricsWrittenAgain(paths_.metricsFile));
    }
    metricsUnwritten_ = !written;
}

void Monitor::writeSiteReport() {
    system_.partBegins();
    ReportContext context{WithoutCredentials(settings_.url),
                          mode_,
                          settings_.cpuThreshold,
                          settings_.memoryThreshold,
                          certificates_.last(),
                          lastCauseWords()};
    if (maintenance_) {
        const std::int64_t now = system_.now().utcSeconds;
        context.maintenance = {maintenance_->startLocal, "", now - maintenance_->startUtc,
                               maintenance_->reason};
        // The text may carry the order's reason after the time: of "03:30（原因）" the first five
        // characters, "03:30", are kept.
        context.maintenanceUntil = maintenance_->until.substr(0, 5);
    }
    context.flapping = outages_.flappingSpell(system_.now().utcSeconds);
    const bool written = siteReport_.write(context);
    journal_.fileWritten(paths_.reportFile, written);
    journal_.damagedRead(siteReport_.damaged());
}

// Takes checks and markers alike. Markers (start, stop, new address) carry the address and are
// never flagged as maintenance; checks carry the flag and no address.
void Monitor::record(CheckResult result, const HttpAnswer& answer, const MachineLoad& load) {
    const CheckEntry entry{system_.now(), result, answer.answered ? answer.status : 0,
                           answer.milliseconds, load.cpuPercent, load.memoryPercent,
                           outages_.outage().has_value(),
                           // Until the next check is due: a repair step's wait is covered too.
                           std::max(settings_.intervalSeconds, nextIntervalSeconds()),
                           !IsMarker(result) && maintenance_.has_value(),
                           IsMarker(result) ? WithoutCredentials(settings_.url) : ""};
    // The report's checks first: the first takes those before it from the record.
    siteReport_.add(entry);
    const RecordNews news = record_.add(entry, system_.steadyMilliseconds());
    if (!news.aheadUnproven.empty()) {
        journal_.logEvent(EventSeverity::Warning,
                          texts::ClockAheadUnproven(news.aheadUnproven, news.aheadKeptApart));
    }
    if (news.clockRightAgain) journal_.log(texts::kClockRightAgain);
    if (!news.clockAhead.empty()) {
        journal_.logEvent(EventSeverity::Warning, texts::ClockAhead(news.clockAhead));
    }
    // Entries kept apart because the clock is behind take precedence; a clock that went back
    // without that is told as the return from an earlier jump.
    if (!news.keptApart.empty()) {
        journal_.logEvent(EventSeverity::Warning,
                          texts::ClockBehind(news.clockBack, news.keptApart));
    } else if (!news.clockBack.empty()) {
        journal_.logEvent(EventSeverity::Warning,
                          texts::ClockBackFromAJump(news.clockBack, news.setAside));
    }
    if (!news.broughtBack.empty()) journal_.log(texts::DaysBroughtBack(news.broughtBack));
    journal_.damagedRead(news.damaged);
    if (news.writtenAgain) {
        journal_.log(texts::kRecordWrittenAgain);
    } else if (news.firstUnwritten) {
        journal_.logEvent(EventSeverity::Warning, texts::kRecordWaits);
    }
    if (news.dateOutOfRange && !dateOutOfRecord_) {
        journal_.logEvent(EventSeverity::Error, texts::kDateOutOfRecord);
    }
    // Follows each entry, so the error is logged once for a run of dates out of range and again if
    // they return after a good one.
    dateOutOfRecord_ = news.dateOutOfRange;
}

}  // namespace brenvolt
