#include "monitor/program/monitor_program.h"

#include "monitor/monitor_texts.h"

#include <exception>

#include "control/administrators.h"
#include "control/named_objects.h"
#include "monitor/windows/windows_system.h"
#include "settings/file_system.h"
#include "settings/settings_file.h"

namespace brenvolt {

unsigned long RunMonitor(MonitorMode mode, EventLog* events,
                         const std::function<void(HANDLE stop)>& running) {
    const MonitorPaths paths = MonitorPaths::Fixed();
    EnsureSettingsFolder();  // so that even a missing settings file is logged
    MonitorInstance instance(mode == MonitorMode::Service, RunsAsAdministrator());
    WindowsSystem system(instance, events);
    const auto report = [&](EventSeverity severity, const std::string& text) {
        AppendLogLine(paths, system.now().local + " " + text);
        system.reportEvent(severity, text);
    };
    // A folder others could change would let them decide what runs with these rights.
    if (system.runsAsAdministrator() &&
        TightenSettingsFolder(kSettingsFolder, {[&] { return system.administratorAccounts(); }})) {
        report(EventSeverity::Warning, kSettingsFolderTightenedMessage);
    }
    if (instance.failure() != 0) {
        report(EventSeverity::Error,
               texts::NoObjects(fs::SystemErrorText(static_cast<int>(instance.failure()))));
        return kMonitorNoObjectsExit;
    }
    if (!instance.isOnlyOne()) {
        report(EventSeverity::Error, texts::kAlreadyRunning);
        return kMonitorAlreadyRunningExit;
    }
    for (const std::string& warning : instance.warnings()) report(EventSeverity::Warning, warning);
    try {
        running(instance.stopEvent());
        Monitor monitor(system, paths, mode);
        return static_cast<unsigned long>(monitor.run());
    } catch (const std::exception& error) {
        report(EventSeverity::Error, texts::InternalError(error.what()));
    } catch (...) {
        report(EventSeverity::Error, texts::kUnknownInternalError);
    }
    return kMonitorInternalErrorExit;
}

}  // namespace brenvolt
