// The monitor's machine on Windows, put together from the parts that do each job: page requests
// (http_client_win32), the load (machine_load_win32), starting programs (program_start_win32),
// restarting (machine_restart_win32), the event log for the service (event_log_win32); and from
// the control, the clock (local_time_win32), rights (administrators_win32) and the stop event.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "monitor/ports/monitor_system.h"
#include "monitor/loop/windows/event_log.h"
#include "monitor/alerting/windows/heartbeat_sender_win32.h"
#include "monitor/request/windows/http_client.h"
#include "monitor/loop/windows/machine_load_win32.h"
#include "platform/unique_handle.h"

namespace brenvolt {

class WindowsSystem final : public MonitorSystem {
  public:
    // stop: the event that tells the monitor to stop; none for a single check. events: where
    // the event log entries go; none in process mode. started: called once monitoring begins.
    // maintenanceOrdered: the event set when a maintenance order changed, if there is one.
    explicit WindowsSystem(HANDLE stop, EventLog* events = nullptr,
                           std::function<void()> started = {}, HANDLE maintenanceOrdered = nullptr);
    WindowsSystem(const WindowsSystem&) = delete;
    WindowsSystem& operator=(const WindowsSystem&) = delete;
    ~WindowsSystem() override;

    HttpAnswer get(const std::string& url, int timeoutSeconds) override;
    HttpAnswer getPage(const std::string& url, int timeoutSeconds, bool windowsLogon) override;
    // A GET that follows no redirect, as the heartbeat is sent.
    HttpAnswer getOnly(const std::string& url, int timeoutSeconds) {
        return http_.getOnly(url, timeoutSeconds);
    }
    HttpAnswer postJson(const std::string& url, const std::string& json,
                        int timeoutSeconds) override;
    MachineLoad sampleLoad() override;
    ActionResult startProgram(const std::string& path) override;
    ActionResult restartMachine(const std::string& reason) override;
    ActionResult restartService(const std::string& name) override;
    ActionResult recyclePool(const std::string& name) override;
    Timestamp now() override;
    std::string zone() override { return ThisMachineZone(); }
    std::optional<int> offsetInZone(const std::string& zone, std::int64_t utcSeconds) override;
    bool waitForStop(std::int64_t milliseconds) override;
    Wake waitForNextCheck(std::int64_t milliseconds) override;
    std::int64_t steadyMilliseconds() override;
    std::optional<bool> joinedToDomain() override;
    std::string toUtf8(const std::string& ansi) override;
    std::string fromUtf8(const std::string& utf8) override;
    void announceStarted() override;
    void checkEnded(std::int64_t nextWithinMilliseconds) override;
    void partBegins() override;
    // How long no check has ended, once that is longer than the last one allowed; nothing while
    // the monitor checks (or has not begun).
    std::optional<std::int64_t> silentBeyondAllowed() const;
    // Work done between the page's requests on their thread, never on the loop's (idle_duty.h):
    // the watch over the loop, without a thread of its own.
    void watchBetweenRequests(std::shared_ptr<IdleDuty> duty) {
        http_.setIdleDuty(std::move(duty));
    }
    void writeEvent(EventSeverity severity, const std::string& text) override;
    ServerState lookAtServer(const std::optional<HostAndPort>& site, const std::string& programPath,
                             std::int64_t withinMilliseconds) override;
    ThisMachineAnswer askThisMachine(const std::string& url, int timeoutSeconds) override;
    WebRequests& alertWeb() override { return alerts_; }
    bool startHeartbeat(const std::string& url, int timeoutSeconds) override {
        return heartbeats_.start(url, timeoutSeconds);
    }
    std::optional<HttpAnswer> heartbeatAnswer() override { return heartbeats_.answer(); }
    void waitForHeartbeat(std::int64_t milliseconds) override { heartbeats_.wait(milliseconds); }
    bool programExists(const std::string& path) override;
    bool programStillRunning() override;
    bool runsAsAdministrator() override;
    std::optional<std::string> accessRules(const std::string& path) override;
    std::optional<std::vector<FolderEntry>> folderEntries(const std::string& folder) override;
    std::vector<std::string> administratorAccounts() override;

  private:
    HANDLE stop_;
    HANDLE maintenanceOrdered_;
    EventLog* events_;
    std::function<void()> started_;
    std::atomic<std::int64_t> lastCheckEnded_{0};  // steady milliseconds; 0: not begun
    std::atomic<std::int64_t> allowedSilence_{0};
    HttpClient http_;
    HttpClient alerts_;
    HeartbeatSender heartbeats_;
    MachineLoadSampler load_;
    UniqueHandle lastProgram_;  // the process started last, while it is of interest
    // The system reads every zone's rules to find one: its offset is kept for a quarter of an
    // hour, the step every change of a zone's offset falls on.
    struct ZoneOffset {
        std::string zone;
        std::int64_t quarter = 0;
        std::optional<int> offset;
    };
    std::optional<ZoneOffset> zoneOffset_;
};

}  // namespace brenvolt
