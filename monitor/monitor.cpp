#include "monitor/monitor.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "monitor/alert_address.h"
#include "monitor/monitor_texts.h"
#include "monitor/report_files.h"
#include "monitor/web_address.h"
namespace brenvolt {
namespace {

// The monitor's machine as the judge of who may change a place sees it.
class SystemPlaces final : public PlaceRules {
  public:
    explicit SystemPlaces(MonitorSystem& system) : system_(system) {}
    std::optional<std::string> accessRules(const std::string& path) override {
        return system_.accessRules(path);
    }
    std::optional<std::vector<FolderEntry>> entries(const std::string& folder) override {
        return system_.folderEntries(folder);
    }
    std::vector<std::string> administrators() override { return system_.administratorAccounts(); }

  private:
    MonitorSystem& system_;
};

}  // namespace

bool PageHasKeyword(const std::string& body, const std::string& ansiKeyword,
                    const std::string& utf8Keyword) {
    return body.find(ansiKeyword) != std::string::npos ||
           body.find(utf8Keyword) != std::string::npos;
}

Monitor::Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode)
    : system_(system),
      paths_(std::move(paths)),
      ownLog_(std::make_unique<MonitorLog>(paths_)),
      log_(*ownLog_),
      mode_(mode),
      outage_(ReadOutage(paths_)),
      record_(paths_.folder),
      recent_(ReadRecentChecks(paths_, system_.now(), &lastCheck_)) {}

Monitor::Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode, MonitorLog& log)
    : system_(system),
      paths_(std::move(paths)),
      log_(log),
      mode_(mode),
      outage_(ReadOutage(paths_)),
      record_(paths_.folder),
      recent_(ReadRecentChecks(paths_, system_.now(), &lastCheck_)) {}

std::string Monitor::shownAddress() const {
    return WithoutCredentials(settings_.url);
}

void Monitor::log(const std::string& text) {
    log_.append(system_.now().local + " " + text);
}

void Monitor::report(EventSeverity severity, const std::string& text) {
    log(text);
    system_.reportEvent(severity, text);
}

void Monitor::reportAction(const std::string& action, const ActionResult& result) {
    report(result.done ? EventSeverity::Warning : EventSeverity::Error,
           action + "：" + result.text);
}

std::string Monitor::settingsInForce() const {
    return texts::WithNotes(
        texts::SettingsInForce(shownAddress(), settings_.intervalSeconds, settings_.timeoutSeconds,
                               settings_.failureLimit),
        settings_.notes);
}

bool Monitor::loadSettings() {
    // A file another program holds at the start (a scanner at boot, a save under way) is tried
    // again for a while; one that is missing or wrong ends the monitor at once.
    const std::int64_t started = system_.steadyMilliseconds();
    bool saidHeld = false;
    for (;;) {
        settingsFingerprint_ = SettingsFileFingerprint(paths_.settingsFile).value_or("");
        SettingsReading reading = ReadMonitorSettings(paths_.settingsFile);
        if (reading.settings) {
            settings_ = *reading.settings;
            return true;
        }
        if (!reading.retryable ||
            system_.steadyMilliseconds() - started >= kSettingsRetryMilliseconds) {
            report(EventSeverity::Error, texts::EndedOnSettings(reading.problem));
            return false;
        }
        if (!saidHeld) {
            log(texts::SettingsHeldAtStart(reading.problem, kSettingsRetryMilliseconds / 1000));
            saidHeld = true;
        }
        if (system_.waitForStop(kSettingsRetryStepMilliseconds)) {
            stoppedWhileStarting_ = true;
            return false;
        }
    }
}

void Monitor::reloadIfChanged() {
    const std::optional<std::string> fingerprint = SettingsFileFingerprint(paths_.settingsFile);
    if (fingerprint && *fingerprint == settingsFingerprint_) return;
    SettingsReading reading = ReadMonitorSettings(paths_.settingsFile);
    if (!reading.settings) {
        // Kept until a good file comes: a scanner holding it, a save under way or a wrong edit
        // must not end the watching. Said once; tried again at every check.
        settingsFingerprint_.clear();
        if (reading.problem != settingsProblem_) {
            report(EventSeverity::Error, texts::KeepingLastSettings(reading.problem));
            settingsProblem_ = reading.problem;
        }
        return;
    }
    settingsFingerprint_ = fingerprint.value_or("");
    settings_ = *reading.settings;
    if (!settingsProblem_.empty()) {
        settingsProblem_.clear();
        report(EventSeverity::Information, texts::SettingsGoodAgain(settingsInForce()));
    } else {
        log(texts::SettingsChanged(settingsInForce()));
    }
}

int Monitor::run() {
    if (!loadSettings()) return stoppedWhileStarting_ ? 0 : 1;
    // The watch on the loop counts from here: what follows writes files that may hang too.
    system_.checkEnded(allowedSilenceMilliseconds());
    report(EventSeverity::Information,
           texts::Started(settingsInForce(), mode_ == MonitorMode::Service));
    if (outage_) log(texts::OutageCarriedOver(outage_->startLocal, outage_->firstCause));
    record(CheckResult::Started, {}, {});
    system_.announceStarted();
    system_.sampleLoad();  // the first processor figure starts from here
    for (;;) {
        // Checks start every interval: the time a check took comes off the wait.
        const std::int64_t started = system_.steadyMilliseconds();
        check();
        system_.checkEnded(allowedSilenceMilliseconds());
        const std::int64_t took = system_.steadyMilliseconds() - started;
        const std::int64_t interval = std::int64_t{settings_.intervalSeconds} * 1000;
        if (system_.waitForStop(std::max<std::int64_t>(0, interval - took))) break;
        log_.flush();  // lines that waited for the file
        reloadIfChanged();
    }
    record(CheckResult::Stopped, {}, {});
    report(EventSeverity::Information, texts::kStopped);
    return 0;
}

std::int64_t Monitor::allowedSilenceMilliseconds() const {
    // Three intervals, and a time-out for each request a check may make: the page and the
    // text message's gateway.
    return (std::int64_t{settings_.intervalSeconds} * 3 +
            std::int64_t{settings_.timeoutSeconds} * 2) *
           1000;
}

std::string Monitor::pageFailure(const HttpAnswer& answer) const {
    if (!answer.answered) return texts::PageUnreachable(answer.error, answer.milliseconds);
    // After the redirects only 2xx and 3xx pass: "000", 1xx as the final answer are no page.
    if (answer.status < 200 || answer.status >= 400) {
        return texts::PageError(answer.status, answer.milliseconds);
    }
    if (!PageHasKeyword(answer.body, settings_.keyword, system_.toUtf8(settings_.keyword))) {
        return texts::KeywordMissing(answer.status, answer.milliseconds);
    }
    return {};
}

void Monitor::countError(const std::string& cause) {
    if (errorCount_ == 0) firstCause_ = cause;
    ++errorCount_;
    lastCause_ = cause;
    log(texts::ErrorCounted(cause, errorCount_, settings_.failureLimit));
}

void Monitor::check() {
    const HttpAnswer answer = system_.get(settings_.url, settings_.timeoutSeconds);
    if (answer.cancelled) return;  // told to stop: this check says nothing about the site
    const MachineLoad load = system_.sampleLoad();
    const bool inOutage = outage_.has_value();
    record(weigh(answer, load), answer, load);
    if (inOutage != outage_.has_value() ||
        system_.now().utcSeconds - reportedUtc_ >= kReportSeconds) {
        makeReport();
    }
}

void Monitor::makeReport() {
    const Timestamp time = system_.now();
    reportedUtc_ = time.utcSeconds;
    const ReportContext context{shownAddress(),
                                mode_ == MonitorMode::Service ? texts::kAsService : texts::kAsProcess,
                                settings_.cpuThreshold,
                                settings_.memoryThreshold,
                                certificate_,
                                lastCause_};
    // The recent checks lent to the report and taken back: never copied.
    ReportInput input = ReadReportInput(paths_, context, time, std::move(recent_), lastCheck_);
    const std::string page = MakeReport(input);
    recent_ = std::move(input.recent);
    WriteReport(paths_, system_.toUtf8(page));
}

void Monitor::record(CheckResult result, const HttpAnswer& answer, const MachineLoad& load) {
    const CheckEntry entry{system_.now(), result, answer.answered ? answer.status : 0,
                           answer.milliseconds, load.cpuPercent, load.memoryPercent,
                           outage_.has_value(), settings_.intervalSeconds};
    record_.add(entry);
    // What the report needs of the last 24 hours stays here: it is made without the files.
    recent_.push_back(Compact(entry));
    while (!recent_.empty() &&
           std::int64_t{recent_.front().utcSeconds} < entry.time.utcSeconds - 24 * 60 * 60) {
        recent_.pop_front();
    }
    if (!IsMarker(result)) {
        lastCheck_ = ShownCheck{entry.time.local, entry.status, entry.milliseconds};
    }
}

CheckResult Monitor::weigh(const HttpAnswer& answer, const MachineLoad& load) {
    const std::string failure = pageFailure(answer);
    const bool processorHigh = load.cpuPercent && *load.cpuPercent >= settings_.cpuThreshold;
    const bool memoryHigh = load.memoryPercent >= settings_.memoryThreshold;
    if (failure.empty() && answer.certificate) {
        certificate_ = answer.certificate;
        watchCertificate(*answer.certificate);
    }

    CheckResult result = CheckResult::Ok;
    if (!failure.empty()) {
        result = !answer.answered                              ? CheckResult::Unreachable
                 : answer.status < 200 || answer.status >= 400 ? CheckResult::HttpError
                                                               : CheckResult::KeywordMissing;
    } else if (processorHigh) {
        result = CheckResult::ProcessorHigh;
    } else if (memoryHigh) {
        result = CheckResult::MemoryHigh;
    }

    if (result == CheckResult::Ok) {
        errorCount_ = 0;  // a clean check starts the count again, and ends an outage
        if (outage_) {
            endOutage(answer);
        } else if (pageFailing_) {
            log(texts::SiteBack(answer.status, answer.milliseconds));
        }
        pageFailing_ = false;
        return result;
    }
    if (!failure.empty()) {
        countError(failure);
    } else if (pageFailing_) {
        log(texts::SiteBack(answer.status, answer.milliseconds));
    }
    pageFailing_ = !failure.empty();
    if (processorHigh) countError(texts::ProcessorLoad(*load.cpuPercent));
    if (memoryHigh) countError(texts::MemoryLoad(load.memoryPercent));

    if (errorCount_ < settings_.failureLimit) {
        remindIfDue();
        return result;
    }
    errorCount_ = 0;
    if (!outage_) {
        startOutage();
        return result;
    }
    runActions(Round::Repair);
    remindIfDue();
    return result;
}

void Monitor::startOutage() {
    const Timestamp time = system_.now();
    outage_ = Outage{time.utcSeconds, time.local, firstCause_, 0, time.utcSeconds};
    report(EventSeverity::Error, texts::OutageStarted(settings_.failureLimit, firstCause_));
    // Before any action: a restart of the machine must find it.
    WriteOutage(paths_, *outage_);
    runActions(Round::Start);
}

void Monitor::remindIfDue() {
    if (!outage_) return;
    const Timestamp time = system_.now();
    if (time.utcSeconds - outage_->remindedUtc < kReminderSeconds) return;
    const int minutes = OutageMinutes(outage_->startUtc, time.utcSeconds);
    outage_->remindedUtc = time.utcSeconds;
    report(EventSeverity::Warning, texts::OutageGoesOn(minutes, lastCause_));
    if (settings_.sms) sendMessage(texts::ReminderMessage(shownAddress(), minutes, lastCause_));
    WriteOutage(paths_, *outage_);
}

void Monitor::watchCertificate(const CertificateExpiry& certificate) {
    const Timestamp time = system_.now();
    const std::int64_t left = certificate.utcSeconds - time.utcSeconds;
    if (left < 0) return;  // an expired one fails the page already
    const int days = static_cast<int>(left / (24 * 60 * 60));
    if (days > kCertificateWarningDays) return;
    if (certificateWarnedUtc_ == 0 || time.utcSeconds - certificateWarnedUtc_ >= 24 * 60 * 60) {
        certificateWarnedUtc_ = time.utcSeconds;
        report(EventSeverity::Warning, texts::CertificateEnds(certificate.localDate, days));
    }
    if (settings_.sms && days <= kCertificateMessageDays &&
        certificateMessagedFor_ != certificate.utcSeconds) {
        certificateMessagedFor_ = certificate.utcSeconds;  // once for this certificate
        sendMessage(texts::CertificateMessage(shownAddress(), certificate.localDate, days), false);
    }
}

void Monitor::endOutage(const HttpAnswer& answer) {
    const Timestamp time = system_.now();
    const int minutes = OutageMinutes(outage_->startUtc, time.utcSeconds);
    report(EventSeverity::Information,
           texts::OutageEnded(answer.status, answer.milliseconds, minutes));
    // Whoever was told of it is told that it is over.
    if (settings_.sms && outage_->messagesSent > 0) {
        sendMessage(texts::RecoveryMessage(shownAddress(), minutes));
    }
    RecordPastOutage(paths_, {outage_->startLocal, time.local, minutes, outage_->firstCause,
                              outage_->messagesSent, outage_->programRuns, outage_->restarts});
    outage_.reset();
    RemoveOutage(paths_);
}

std::optional<std::string> Monitor::trustedFileReachableByOthers() {
    SystemPlaces places(system_);
    if (const auto unsafe = FileReachableByOthers(paths_.settingsFile, places)) {
        return unsafe->path;
    }
    if (!RestartRecordExists(paths_)) return std::nullopt;
    if (const auto unsafe = FileReachableByOthers(paths_.rebootRecord, places)) {
        return unsafe->path;
    }
    return std::nullopt;
}

void Monitor::runActions(Round round) {
    // With administrator rights, the settings and the restart record decide what runs as
    // administrator: a file or folder that others could change stops every action.
    if (system_.runsAsAdministrator()) {
        if (const std::optional<std::string> unsafe = trustedFileReachableByOthers()) {
            if (*unsafe != unsafeFile_) {
                report(EventSeverity::Error, texts::NoActionWhileOthersCanChange(*unsafe));
                unsafeFile_ = *unsafe;
            }
            return;
        }
        unsafeFile_.clear();
    }
    if (settings_.runProgram) startProgram();
    if (settings_.sms && round == Round::Start) {
        sendMessage(texts::AlertMessage(shownAddress(), settings_.failureLimit, lastCause_));
        WriteOutage(paths_, *outage_);
    }
    if (settings_.reboot) restartMachine();
    if (!settings_.runProgram && !settings_.sms && !settings_.reboot && round == Round::Start) {
        report(EventSeverity::Warning, texts::NoActionChosen(settings_.failureLimit));
    }
}

void Monitor::startProgram() {
    if (settings_.programPath.empty()) {
        reportAction(texts::kRunProgram, {false, texts::kNoProgramSet});
        return;
    }
    // A quote is never part of a Windows file name: such a path could start another program.
    if (settings_.programPath.find('"') != std::string::npos) {
        reportAction(texts::RunProgram(settings_.programPath), {false, texts::kQuoteInProgramPath});
        return;
    }
    // What is judged must be what runs: a drive, a folder and a name, nothing relative to a
    // current folder, no device or long-path form, no share.
    if (!IsFullDrivePath(settings_.programPath)) {
        reportAction(texts::RunProgram(settings_.programPath), {false, texts::kNotAFullPath});
        return;
    }
    // cmd.exe expands %NAME% in a batch file's path: the file run could differ from the one judged.
    if (IsBatchFile(settings_.programPath) &&
        settings_.programPath.find('%') != std::string::npos) {
        reportAction(texts::RunProgram(settings_.programPath), {false, texts::kPercentInBatchPath});
        return;
    }
    // A program that never ends must not pile up: one at a time.
    if (system_.programStillRunning()) {
        reportAction(texts::RunProgram(settings_.programPath), {false, texts::kProgramStillRunning});
        return;
    }
    if (!system_.programExists(settings_.programPath)) {
        reportAction(texts::RunProgram(settings_.programPath), {false, texts::kProgramNotFound});
        return;
    }
    if (system_.runsAsAdministrator()) {
        SystemPlaces places(system_);
        if (const auto unsafe = ProgramReachableByOthers(settings_.programPath, places)) {
            reportAction(texts::RunProgram(settings_.programPath),
                         {false, unsafe->tooManyToJudge
                                     ? texts::ProgramFolderTooLarge(unsafe->path)
                                     : texts::ProgramOthersCanChange(unsafe->path)});
            return;
        }
    }
    const ActionResult started = system_.startProgram(settings_.programPath);
    reportAction(texts::RunProgram(settings_.programPath), started);
    if (started.done && outage_) {
        ++outage_->programRuns;
        WriteOutage(paths_, *outage_);
    }
}

bool Monitor::sendMessage(const std::string& message, bool ofTheOutage) {
    if (settings_.smsUrl.empty()) {
        reportAction(texts::kSendMessage, {false, texts::kNoGatewaySet});
        return false;
    }
    const Timestamp time = system_.now();
    const std::string address = FillGatewayAddress(
        settings_.smsUrl,
        {system_.toUtf8(message), system_.toUtf8(shownAddress()), system_.toUtf8(time.local)});
    const HttpAnswer answer = system_.get(address, settings_.timeoutSeconds);
    const std::string host = AddressHost(settings_.smsUrl);
    if (answer.cancelled) {
        log(texts::GatewayCancelled(host));
        return false;
    }
    if (!answer.answered) {
        reportAction(texts::kSendMessage, {false, texts::GatewayUnreachable(host, answer.error)});
        return false;
    }
    const bool taken = answer.status < 400;
    reportAction(texts::kSendMessage, {taken, texts::GatewayAnswered(host, answer.status)});
    if (taken && ofTheOutage && outage_) ++outage_->messagesSent;
    return taken;
}

void Monitor::restartMachine() {
    const Timestamp time = system_.now();
    const auto last = ReadLastRestart(paths_);
    // A record that holds no time gives the guard nothing to go by: it starts from now.
    if (!last && RestartRecordExists(paths_)) {
        RecordRestart(paths_, time.utcSeconds);
        report(EventSeverity::Warning, texts::RestartRecordUnreadable(paths_.rebootRecord));
        return;
    }
    // Within 30 minutes either way: a clock set back must not open the way to a restart loop.
    if (last && time.utcSeconds - *last < kRestartGuardSeconds &&
        *last - time.utcSeconds < kRestartGuardSeconds) {
        report(EventSeverity::Warning, texts::kRestartTooSoon);
        return;
    }
    // Without a record of this restart the guard would not hold after it: no restart then.
    if (!RecordRestart(paths_, time.utcSeconds)) {
        report(EventSeverity::Error, texts::RestartNotRecorded(paths_.rebootRecord));
        return;
    }
    // Counted before it is ordered: the machine may be gone soon after.
    if (outage_) {
        ++outage_->restarts;
        WriteOutage(paths_, *outage_);
    }
    reportAction(texts::kRestart, system_.restartMachine(texts::RestartReason(shownAddress())));
}

}  // namespace brenvolt
