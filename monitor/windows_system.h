// The monitor's machine on Windows: WinHTTP, GetSystemTimes, GlobalMemoryStatusEx,
// CreateProcess, InitiateSystemShutdownEx and the stop event.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include "monitor/monitor_control.h"
#include "monitor/monitor_system.h"

namespace brenvolt {

// Answers the monitor's questions about one Windows machine and acts on it when asked. It holds
// the instance by reference, so the instance must outlive it, and announceStarted goes straight
// through to it. Copying is off, since a copy would hold the same session_ handle.
class WindowsSystem final : public MonitorSystem {
  public:
    explicit WindowsSystem(const MonitorInstance& instance);
    ~WindowsSystem() override;
    WindowsSystem(const WindowsSystem&) = delete;
    WindowsSystem& operator=(const WindowsSystem&) = delete;

    HttpAnswer get(const std::string& url, int timeoutSeconds) override;
    MachineLoad sampleLoad() override;
    std::string startProgram(const std::string& path) override;
    std::string restartMachine(const std::string& reason) override;
    Timestamp now() override;
    bool waitForStop(int seconds) override;
    std::string toUtf8(const std::string& ansi) override;
    void announceStarted() override { instance_.announceReady(); }

  private:
    const MonitorInstance& instance_;
    HINTERNET session_ = nullptr;
    // Totals of the last sample, which the next one subtracts; zero until there is one.
    ULONGLONG previousIdle_ = 0;
    ULONGLONG previousTotal_ = 0;
};

}  // namespace brenvolt
