// The monitoring loop: one check every interval, errors counted across checks, and an outage
// from the check where the count reaches the failure count to the first clean one: the chosen
// actions at its start, the program and the restart again each time the count is reached again,
// a reminder by the hour and a recovery message at its end; each step logged.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "control/check_record.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_settings.h"
#include "monitor/monitor_system.h"
#include "monitor/outage.h"
#include "monitor/site_report.h"

namespace brenvolt {

inline constexpr int kRestartGuardSeconds = 30 * 60;
// A server certificate this close to its end is warned of once a day, and a text message says
// so once when it comes closer still.
inline constexpr int kCertificateWarningDays = 14;
inline constexpr int kCertificateMessageDays = 7;
inline constexpr std::int64_t kReportSeconds = 5 * 60;
// How long settings that another program holds are tried at the start, and how often.
inline constexpr std::int64_t kSettingsRetryMilliseconds = 30 * 1000;
inline constexpr std::int64_t kSettingsRetryStepMilliseconds = 500;

// Whom the monitor runs as: the user who started it, or the system's service manager.
enum class MonitorMode { Process, Service };

class Monitor {
  public:
    Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode = MonitorMode::Process);
    // Writes into log, which the program's own lines around the loop share.
    Monitor(MonitorSystem& system, MonitorPaths paths, MonitorMode mode, MonitorLog& log);

    // Runs until told to stop (0), or ends when the settings are missing or wrong at the start
    // (1), or still held by another program after kSettingsRetryMilliseconds. Settings that go
    // missing or wrong later leave the last good ones in force.
    int run();

    // One check; public for tests, which drive the loop themselves.
    void check();
    // Takes new settings when the file changed and they are good.
    void reloadIfChanged();
    bool loadSettings();

    int errorCount() const { return errorCount_; }
    const std::optional<Outage>& outage() const { return outage_; }
    const MonitorSettings& settings() const { return settings_; }

  private:
    // The watched address as the log and the text message show it: without a user name and
    // password.
    std::string shownAddress() const;
    // "监控 <address>，间隔 …，超时 …，错误次数 …", as the monitor holds them.
    std::string settingsInForce() const;
    // How long after a check the next must have ended, or the monitor no longer checks.
    std::int64_t allowedSilenceMilliseconds() const;
    void log(const std::string& text);
    // Logs the line and reports it to the system's event log too.
    void report(EventSeverity severity, const std::string& text);
    void reportAction(const std::string& action, const ActionResult& result);
    std::string pageFailure(const HttpAnswer& answer) const;
    // Counts the check's errors and acts on them; what the record says of it.
    CheckResult weigh(const HttpAnswer& answer, const MachineLoad& load);
    void record(CheckResult result, const HttpAnswer& answer, const MachineLoad& load);
    void countError(const std::string& cause);
    // At the outage's start all chosen actions; as it goes on, the repair attempts alone: the
    // program and the restart.
    enum class Round { Start, Repair };
    void startOutage();
    void runActions(Round round);
    void remindIfDue();
    void endOutage(const HttpAnswer& answer);
    void watchCertificate(const CertificateExpiry& certificate);
    // The report from the record, every kReportSeconds and when an outage starts or ends.
    void makeReport();
    // The settings, or the restart record, or a folder above them, that non-administrators could
    // change; nothing when all are out of their reach.
    std::optional<std::string> trustedFileReachableByOthers();
    void startProgram();
    // True when the gateway took it; one of the outage's counts for its recovery message.
    bool sendMessage(const std::string& message, bool ofTheOutage = true);
    void restartMachine();

    MonitorSystem& system_;
    MonitorPaths paths_;
    std::unique_ptr<MonitorLog> ownLog_;  // when none is given
    MonitorLog& log_;
    MonitorMode mode_;
    MonitorSettings settings_;
    std::string settingsFingerprint_;  // of the file the settings in force came from
    std::string settingsProblem_;      // what was last said of a file that could not be used
    int errorCount_ = 0;
    bool pageFailing_ = false;
    std::string lastCause_;
    std::string firstCause_;  // of the errors counted since the last clean check
    std::optional<Outage> outage_;
    CheckRecord record_;
    std::optional<ShownCheck> lastCheck_;  // made before recent_, which fills it
    std::deque<CompactCheck> recent_;      // the last 24 hours' checks, for the report
    std::int64_t reportedUtc_ = 0;  // when the report was last made
    std::optional<CertificateExpiry> certificate_;  // of the last page that came over https
    std::int64_t certificateWarnedUtc_ = 0;     // the last warning of a certificate's end
    std::int64_t certificateMessagedFor_ = 0;  // the end of the certificate a message went for
    std::string unsafeFile_;  // the trusted file last found changeable, as logged
    bool stoppedWhileStarting_ = false;
};

// Whether the page holds the keyword, as its ANSI bytes or as the same text in UTF-8.
bool PageHasKeyword(const std::string& body, const std::string& ansiKeyword,
                    const std::string& utf8Keyword);

}  // namespace brenvolt
