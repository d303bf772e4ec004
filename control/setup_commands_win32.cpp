/*
 * Carries out setup's stop and folder commands and turns each outcome into a SetupResult: 0 or a
 * Windows error code, with the text to show. Stopping tries the service first and a lone process
 * second. The folder commands check for administrator rights before they touch anything, then go
 * through TightenSettingsFolder with the same two sources of administrator accounts. Tightening
 * the settings folder is logged; tightening the program's folder is only reported in the result.
 */
#include "control/setup_commands_win32.h"

#include <windows.h>

#include "control/administrators.h"
#include "control/control_texts.h"
#include "control/local_time.h"
#include "control/log_file.h"
#include "control/named_objects.h"
#include "settings/file_system.h"
#include "settings/paths.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

constexpr DWORD kStopWaitMilliseconds = 10000;

// Gives the folder the settings folder's rules when others could change it; says which.
SetupResult ProtectFolder(const std::string& what, const std::string& folder, bool& tightened) {
    const std::vector<AccountSource> administrators{OwnAdministratorAccount,
                                                    AdministratorGroupMembers};
    // The caller gets tightened back to decide about logging. False alone does not say whether the
    // folder needed nothing or is still open, so the check further down tells these two apart.
    tightened = TightenSettingsFolder(folder, administrators);
    if (tightened) {
        return {0, control_texts::FolderTightened(what, folder, kSettingsFolderTightenedMessage)};
    }
    if (OthersCanChangeFolder(folder, administrators)) {
        return {ERROR_ACCESS_DENIED, control_texts::FolderStillOpenToOthers(what, folder)};
    }
    return {0, control_texts::FolderForAdministrators(what, folder)};
}

}  // namespace

SetupResult StopAnyMonitor(ServiceManager& manager) {
    const SetupResult service = StopMonitorService(manager);
    // Only these two codes lead on to the process. Any other result, success or failure, is the
    // final answer, so a service that would not stop is reported as such.
    if (service.exitCode != static_cast<int>(kErrorServiceNotActive) &&
        service.exitCode != static_cast<int>(kErrorServiceDoesNotExist)) {
        return service;
    }
    switch (StopMonitor(kStopWaitMilliseconds)) {
        case MonitorStop::NotRunning:
            return {0, control_texts::kNoMonitorRunning};
        case MonitorStop::Stopped:
            return {0, control_texts::kProcessStopped};
        case MonitorStop::NotAllowed:
            return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
        case MonitorStop::StillRunning:
            break;
    }
    return {static_cast<int>(kErrorServiceRequestTimeout), control_texts::kProcessStopLate};
}

SetupResult PrepareSettingsFolder() {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    EnsureSettingsFolder(kSettingsFolder);
    // Success is judged by the folder being there, since rules cannot be set on a folder that was
    // not made.
    if (!fs::DirectoryExists(kSettingsFolder)) {
        return {ERROR_PATH_NOT_FOUND, control_texts::CannotMakeFolder(kSettingsFolder)};
    }
    bool tightened = false;
    const SetupResult result =
        ProtectFolder(control_texts::kSettingsFolder, kSettingsFolder, tightened);
    if (tightened) LogSettingsFolderTightened();
    return result;
}

bool SecureSettingsFolder() {
    if (!RunsAsAdministrator()) return false;
    if (!TightenSettingsFolder(kSettingsFolder,
                               {OwnAdministratorAccount, AdministratorGroupMembers})) {
        return false;
    }
    LogSettingsFolderTightened();
    return true;
}

void LogSettingsFolderTightened() {
    AppendLogLine(MonitorPaths::Fixed(),
                  TimestampNow().local + " " + kSettingsFolderTightenedMessage);
}

SetupResult ProtectProgramFolder(const std::string& programPath) {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    bool tightened = false;
    std::string folder = fs::FolderOf(programPath);
    // A drive's root keeps its rules: new ones would reach every file on it.
    if (folder.size() <= 3) {
        return {ERROR_INVALID_PARAMETER, control_texts::NotInOwnFolder(folder)};
    }
    // A root such as "c:\" is three characters and was turned away above; "c:\tools\" loses its
    // last separator here and becomes "c:\tools".
    folder.pop_back();
    return ProtectFolder(control_texts::kProgramFolder, folder, tightened);
}

}  // namespace brenvolt
