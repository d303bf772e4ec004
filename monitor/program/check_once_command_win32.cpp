#include "monitor/program/check_once_command.h"

#include "monitor/loop/check_once.h"
#include "monitor/program/command_settings.h"
#include "monitor/loop/windows/windows_system.h"

namespace brenvolt {

int CheckOnceCommand(bool fromInput, const std::function<void(const std::string&)>& print) {
    const SettingsReading reading = CommandSettings(fromInput);
    if (!reading.settings) {
        print(reading.problem);
        return kCommandSettingsExit;
    }
    // The machine without the stop event and the lock: the monitor that runs keeps both.
    WindowsSystem system(nullptr);
    return CheckOnce(system, MonitorPaths::Fixed(), *reading.settings, print);
}

}  // namespace brenvolt
