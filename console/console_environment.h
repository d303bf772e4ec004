// What the console's commands ask of the system besides the settings file: the shell's default
// action on a file or address, and starting the monitoring program. Tests replace it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "monitor/monitor_control.h"

namespace brenvolt {

inline constexpr const char* kMonitorProgram = "brenvolt-monitor.exe";

class ConsoleEnvironment {
  public:
    virtual ~ConsoleEnvironment() = default;

    // ShellExecuteA with the default verb; the result is not examined.
    virtual void shellOpen(HWND owner, const std::string& target) = 0;

    // Starts the monitoring program, detached. Nothing once it runs, else what to tell the user.
    virtual std::optional<std::string> startMonitor() = 0;

    virtual bool monitorRunning() = 0;
    // Tells a running monitor to stop and waits a few seconds for it.
    virtual MonitorStop stopMonitor() = 0;
};

class WindowsConsoleEnvironment final : public ConsoleEnvironment {
  public:
    void shellOpen(HWND owner, const std::string& target) override;
    std::optional<std::string> startMonitor() override;
    bool monitorRunning() override { return IsMonitorRunning(); }
    MonitorStop stopMonitor() override;
};

// The folder of the running program, with its final backslash.
std::string ProgramFolder();

}  // namespace brenvolt
