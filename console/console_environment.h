// What the console's commands ask of the system besides the settings file: the shell's default
// action on a file or address, and starting the monitoring program. Tests replace it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace brenvolt {

inline constexpr const char* kMonitorProgram = "brenvolt-monitor.exe";

class ConsoleEnvironment {
public:
    virtual ~ConsoleEnvironment() = default;

    // ShellExecuteA with the default verb; the result is not examined.
    virtual void shellOpen(HWND owner, const std::string& target) = 0;

    // Starts the monitoring program, detached. Nothing on success, else what to tell the user.
    virtual std::optional<std::string> startMonitor() = 0;
};

class WindowsConsoleEnvironment final : public ConsoleEnvironment {
public:
    void shellOpen(HWND owner, const std::string& target) override;
    std::optional<std::string> startMonitor() override;
};

// The folder of the running program, with its final backslash.
std::string ProgramFolder();

}  // namespace brenvolt
