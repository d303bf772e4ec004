// What the console's commands ask of the system besides the settings file: the shell's default
// action on a file or address, and starting, finding and stopping the monitoring program, as
// the service or as the user's process. Tests replace it. Start and stop may wait a few
// seconds: the window calls them from another thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/local_time.h"
#include "console/console_texts.h"
#include "console/monitor_status.h"
#include "monitor_link/named_objects.h"

namespace brenvolt {

inline constexpr const char* kMonitorProgram = "brenvolt-monitor.exe";

class ConsoleEnvironment {
  public:
    virtual ~ConsoleEnvironment() = default;

    // ShellExecuteA with the default verb; the result is not examined.
    // Opens a file or page with its program: done, the file is gone (the shell may answer
    // that with a program of its own), or nothing could open it.
    enum class Opened { Yes, Missing, NoProgram };
    virtual Opened shellOpen(HWND owner, const std::string& target) = 0;

    // Starts the monitoring program, as the service or as this user's process, and waits until
    // it has accepted its settings or has ended. Nothing once it runs, else what to tell the user.
    virtual std::optional<std::string> startMonitor(MonitorMode mode) = 0;

    // Nothing when no monitor runs.
    virtual std::optional<MonitorMode> runningMonitor() = 0;
    // Tells whichever monitor runs to stop and waits a few seconds for it.
    virtual MonitorStop stopMonitor() = 0;

    // With administrator rights, why the monitoring program beside the console may not be run
    // with them: it, its folder, a folder above or a file beside it others could change (as
    // registering the service judges it). Nothing when it may be run.
    virtual std::optional<std::string> monitorProgramRefused() = 0;

    // Has the monitoring program make the report from the record now: Fresh when it did, Last
    // when it could not but an earlier report is there, NothingRecorded when there is nothing.
    enum class Report { Fresh, Last, NothingRecorded };
    virtual Report makeReport() = 0;

    // With administrator rights: gives a settings folder that others could change the rules
    // only administrators may change, and says so in the monitor's log.
    virtual void secureSettingsFolder() = 0;

    // Runs the monitoring program with arguments, gives it input on its standard input, and
    // waits for it to end or for cancel to be set, which ends it; what it printed, in the ANSI
    // code page, and its exit code.
    struct CommandRun {
        bool started = false;
        bool cancelled = false;
        unsigned long exitCode = 0;
        std::string output;
        std::string failure;  // why it could not be started
    };
    virtual CommandRun runMonitorCommand(const std::string& arguments, const std::string& input,
                                         HANDLE cancel) = 0;

    // Whether this machine has a Windows service of that name (a service the repair ladder
    // would restart).
    virtual bool serviceExists(const std::string& name) = 0;
    // This machine's time zone by its system name, which the schedule is saved with.
    virtual std::string timeZone() = 0;
};

class WindowsConsoleEnvironment final : public ConsoleEnvironment {
  public:
    Opened shellOpen(HWND owner, const std::string& target) override;
    std::optional<std::string> startMonitor(MonitorMode mode) override;
    std::optional<MonitorMode> runningMonitor() override;
    MonitorStop stopMonitor() override;
    std::optional<std::string> monitorProgramRefused() override;
    bool serviceExists(const std::string& name) override;
    std::string timeZone() override { return ThisMachineZone(); }
    Report makeReport() override;
    void secureSettingsFolder() override;
    CommandRun runMonitorCommand(const std::string& arguments, const std::string& input,
                                 HANDLE cancel) override;
};

// The folder of the running program, with its final backslash.
std::string ProgramFolder();

// What to tell the user of a monitor that ended before it ran, by its exit code.
std::string MonitorEndedMessage(unsigned long exitCode);

}  // namespace brenvolt
