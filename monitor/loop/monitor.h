// The monitoring loop: one check every interval, the settings taken again when their file
// changed; each check judged (check_verdict.h), recorded, weighed by the outage tracker
// (outage_tracker.h), whose actions are in monitor_actions.h, and now and then written into the
// site report (site_report_schedule.h); after each, the metrics file (prometheus_metrics.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "monitor_link/monitor_mode.h"
#include "monitor/loop/certificate_watch.h"
#include "monitor/loop/slow_watch.h"
#include "monitor/alerting/heartbeat.h"
#include "monitor/outage/monitor_actions.h"
#include "monitor/journal/monitor_journal.h"
#include "monitor/journal/monitor_log.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/monitor_system.h"
#include "monitor/outage/outage_tracker.h"
#include "monitor/report/prometheus_metrics.h"
#include "monitor/report/site_report_schedule.h"
#include "record/check_record.h"
#include "record/monitor_paths.h"

namespace brenvolt {

// How long settings that another program holds are tried at the start, and how often.
inline constexpr std::int64_t kSettingsRetryMilliseconds = 30 * 1000;
inline constexpr std::int64_t kSettingsRetryStepMilliseconds = 500;

// Whom the monitor runs as: the user who started it, or the system's service manager.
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

    int errorCount() const { return outages_.errorCount(); }
    const std::optional<Outage>& outage() const { return outages_.outage(); }
    const MonitorSettings& settings() const { return settings_; }
    bool flapping() const { return outages_.flapping(); }
    bool slow() const { return slow_.slow(); }
    bool actedWhileFlapping() const { return outages_.actedWhileFlapping(); }

  private:
    // "监控 <address>，间隔 …，超时 …，错误次数 …", as the monitor holds them.
    std::string settingsInForce() const;
    // The cause of the last error counted, in words.
    std::string lastCauseWords() const;
    // The heartbeat for the occasion, with the site's state now.
    void beat(Heartbeat::Occasion occasion, int pingMilliseconds);
    // Seconds from this check's start to the next's: the confirmation interval after a failure.
    int nextIntervalSeconds() const;
    // How long after a check the next must have ended, or the monitor no longer checks.
    std::int64_t allowedSilenceMilliseconds() const;
    void record(CheckResult result, const HttpAnswer& answer, const MachineLoad& load);
    void writeSiteReport();
    // The metrics file with the state now; running: false at the stop.
    void writeMetrics(bool running);
    // The advanced settings into the settings in force, when their file changed.
    void takeMoreSettings();
    // Whether the check now falls in a maintenance window; its start and end said once each.
    bool maintenanceNow();
    struct Maintenance {
        std::string until;  // "03:30", or "03:30（原因）" for an order with its reason
        std::int64_t endUtc = 0;
        std::string reason;        // the order's, or what holds it
        std::string startLocal{};  // when this monitor found it holding
        std::int64_t startUtc = 0;
    };
    // The spell under way into the record, ended now.
    void recordMaintenanceSpell(const Timestamp& now);
    // Between checks, at the word of --maintenance: its start or end said, and shown, now.
    void takeMaintenanceOrder();
    // The maintenance that holds now, if any.
    std::optional<Maintenance> maintenanceHolding(const Timestamp& now);
    // Whether the witness, the heartbeat and the confirmation interval may be used: their file
    // is out of others' reach. Said once when it is not.
    bool advancedTrusted();
    // A word on the schedule or its file, said once until it changes.
    void sayOfMaintenance(const std::string& said);

    MonitorSystem& system_;
    MonitorPaths paths_;
    std::unique_ptr<MonitorLog> ownLog_;  // when none is given
    MonitorJournal journal_;
    MonitorMode mode_;
    MonitorSettings settings_;
    std::string settingsFingerprint_;  // of the file the settings in force came from
    std::string settingsProblem_;      // what was last said of a file that could not be used
    std::optional<std::string> moreFingerprint_;  // of the advanced settings' file taken
    std::string maintenanceSaid_;                 // what was last said of that file
    std::string zoneSaid_;
    bool startBeatDue_ = false;   // the start's heartbeat goes after the first check
    std::string lastCheckFault_;  // what the last check found wrong: the heartbeat's in maintenance
                                  // // and of the schedule's time zone
    std::optional<Maintenance> maintenance_;  // the maintenance under way
    bool advancedTrusted_ = true;             // at the last check
    MonitorActions actions_;
    SlowWatch slow_{journal_, actions_, paths_};
    OutageTracker outages_;
    CertificateWatch certificates_;
    CheckRecord record_;
    SiteReportSchedule siteReport_;
    MonitorMetrics metrics_;  // what the metrics file says besides the state now
    Heartbeat heartbeat_{system_.clock(), system_.web(), journal_};
    bool metricsUnwritten_ = false;  // the last write of the metrics file failed
    struct WrittenMetrics {
        MetricsState state;
        std::int64_t steadyMilliseconds = 0;
    };
    std::optional<WrittenMetrics> metricsWritten_;  // what the file holds, and since when
    bool dateOutOfRecord_ = false;                  // the last check's date had no file to go to
    bool stoppedWhileStarting_ = false;
    bool saidNoDomain_ = false;  // that no domain account is there for Windows authentication
};

}  // namespace brenvolt
