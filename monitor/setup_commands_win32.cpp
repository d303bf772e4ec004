/*
 * Runs the setup commands, each answering with an exit code and a text for whoever ran it.
 * Stopping tries the service first and turns to a monitor process only when there is no running
 * service. The two folder commands ask for administrator rights before they touch anything, then
 * share one helper that tightens the folder's rules and looks again at who can change it.
 */
#include "monitor/setup_commands_win32.h"

#include <windows.h>

#include "monitor/administrators.h"
#include "monitor/local_time.h"
#include "monitor/monitor_control.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_texts.h"
#include "settings/file_system.h"
#include "settings/paths.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

constexpr DWORD kStopWaitMilliseconds = 10000;

// Gives the folder the settings folder's rules when others could change it; says which.
SetupResult ProtectFolder(const std::string& what, const std::string& folder, bool& tightened) {
    // Tightening and the check after it get the same account sources, so both judge by the same
    // administrators.
    const std::vector<AccountSource> administrators{OwnAdministratorAccount,
                                                    AdministratorGroupMembers};
    tightened = TightenSettingsFolder(folder, administrators);
    if (tightened) {
        return {0, texts::FolderTightened(what, folder, kSettingsFolderTightenedMessage)};
    }
    // Nothing tightened can mean that nothing was needed or that it did not work; this second look
    // tells the two apart.
    if (OthersCanChangeFolder(folder, administrators)) {
        return {ERROR_ACCESS_DENIED, texts::FolderStillOpenToOthers(what, folder)};
    }
    return {0, texts::FolderForAdministrators(what, folder)};
}

}  // namespace

SetupResult StopAnyMonitor(ServiceManager& manager) {
    const SetupResult service = StopMonitorService(manager);
    // Only these two codes lead on to the process; any other result, success or failure, is the
    // answer.
    if (service.exitCode != static_cast<int>(kErrorServiceNotActive) &&
        service.exitCode != static_cast<int>(kErrorServiceDoesNotExist)) {
        return service;
    }
    switch (StopMonitor(kStopWaitMilliseconds)) {
        case MonitorStop::NotRunning:
            return {0, texts::kNoMonitorRunning};
        case MonitorStop::Stopped:
            return {0, texts::kProcessStopped};
        case MonitorStop::NotAllowed:
            return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
        case MonitorStop::StillRunning:
            break;
    }
    return {static_cast<int>(kErrorServiceRequestTimeout), texts::kProcessStopLate};
}

SetupResult PrepareSettingsFolder() {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    EnsureSettingsFolder(kSettingsFolder);
    // Looking for the folder itself covers both a new one and one that was there before.
    if (!fs::DirectoryExists(kSettingsFolder)) {
        return {ERROR_PATH_NOT_FOUND, texts::CannotMakeFolder(kSettingsFolder)};
    }
    bool tightened = false;
    const SetupResult result = ProtectFolder(texts::kSettingsFolder, kSettingsFolder, tightened);
    if (tightened) {
        AppendLogLine(MonitorPaths::Fixed(),
                      TimestampNow().local + " " + kSettingsFolderTightenedMessage);
    }
    return result;
}

SetupResult ProtectProgramFolder(const std::string& programPath) {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    bool tightened = false;
    std::string folder = fs::FolderOf(programPath);
    // A drive's root keeps its rules: new ones would reach every file on it.
    if (folder.size() <= 3) return {ERROR_INVALID_PARAMETER, texts::NotInOwnFolder(folder)};
    // Drops the separator at the end, "C:\app\" to "C:\app"; the length check above also keeps an
    // empty text from here.
    folder.pop_back();
    return ProtectFolder(texts::kProgramFolder, folder, tightened);
}

}  // namespace brenvolt
