/*
 * Stops whichever monitor runs, and judges or tightens the access rules of the settings and
 * program folders, answering with an exit code and a line for the administrator. Both securing
 * commands check for administrator rights, pass the folder through SecureFolder and let Said word
 * the state it ends in. CheckProgramFolder only judges and changes no rules. SecureSettingsFolder
 * returns the raw outcome, so a caller can apply IsSafeForTheMonitor and decide about logging
 * itself.
 */
#include "setup/setup_commands_win32.h"

#include <windows.h>

#include "setup/setup_texts.h"
#include "record/log_file.h"
#include "monitor_link/named_objects.h"
#include "setup/program_folder.h"
#include "platform/program_reach_win32.h"
#include "platform/administrators.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "settings/paths.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

// Applies to a monitor process alone; the service's stop has its own limit in StopMonitorService.
constexpr DWORD kStopWaitMilliseconds = 10000;

// Shared by both securing commands, so the two folders are judged against the same accounts.
const std::vector<AccountSource> kAdministrators{OwnAdministratorAccount,
                                                 AdministratorGroupMembers};

// What to tell of a folder as it stands after it was secured.
SetupResult Said(const std::string& what, const std::string& folder, const FolderSecured& secured) {
    // Only ForAdministrators gives 0. A folder others can still read is an error here, although
    // IsSafeForTheMonitor accepts it.
    switch (secured.now) {
        case FolderSafety::ForAdministrators:
            if (secured.tightened) {
                return {
                    0, setup_texts::FolderTightened(what, folder, kSettingsFolderTightenedMessage)};
            }
            return {0, setup_texts::FolderForAdministrators(what, folder)};
        case FolderSafety::ReadableByOthers:
            return {ERROR_ACCESS_DENIED, setup_texts::FolderStillReadableByOthers(what, folder)};
        case FolderSafety::ChangeableByOthers:
            return {ERROR_ACCESS_DENIED, setup_texts::FolderStillOpenToOthers(what, folder)};
        case FolderSafety::Link:
            return {ERROR_CANT_ACCESS_FILE, setup_texts::FolderIsLink(what, folder)};
        case FolderSafety::Missing:
            break;
    }
    return {ERROR_PATH_NOT_FOUND, setup_texts::CannotMakeFolder(folder)};
}

}  // namespace

SetupResult StopAnyMonitor(ServiceManager& manager) {
    const SetupResult service = StopMonitorService(manager);
    // Only these two codes mean that no service was running, and so lead on to a monitor process.
    // Everything else, including 0 for a service just stopped, is already the answer.
    if (service.exitCode != static_cast<int>(kErrorServiceNotActive) &&
        service.exitCode != static_cast<int>(kErrorServiceDoesNotExist)) {
        return service;
    }
    switch (StopMonitor(kStopWaitMilliseconds)) {
        case MonitorStop::NotRunning:
            return {0, setup_texts::kNoMonitorRunning};
        case MonitorStop::Stopped:
            return {0, setup_texts::kProcessStopped};
        case MonitorStop::NotAllowed:
            return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
        case MonitorStop::StillRunning:
            break;
    }
    return {static_cast<int>(kErrorServiceRequestTimeout), setup_texts::kProcessStopLate};
}

SetupResult PrepareSettingsFolder() {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    const FolderSecured secured = SecureSettingsFolder(kAdministrators);
    // The line is held back when the folder is a link or others can still change it, since the log
    // is among the folder's files.
    if (IsSafeForTheMonitor(secured) && secured.tightened) LogSettingsFolderTightened();
    return Said(setup_texts::kSettingsFolder, kSettingsFolder, secured);
}

bool IsSafeForTheMonitor(const FolderSecured& secured) {
    // What counts is whether others could alter what the monitor reads. Being readable by them
    // exposes the settings but does not change them, so it passes; Link, Missing and
    // ChangeableByOthers do not.
    return secured.now == FolderSafety::ForAdministrators ||
           secured.now == FolderSafety::ReadableByOthers;
}

void LogSettingsFolderTightened() {
    AppendLogLine(MonitorPaths::Fixed(),
                  TimestampNow().local + " " + kSettingsFolderTightenedMessage);
}

FolderSecured SecureSettingsFolder(const std::vector<AccountSource>& administrators) {
    const MonitorPaths paths = MonitorPaths::Fixed();
    // No result is looked at here: a folder that could not be made shows up as Missing in what
    // SecureFolder returns.
    EnsureSettingsFolder(kSettingsFolder);
    const FolderSecured secured =
        SecureFolder(kSettingsFolder, kSettingsFolderRules, administrators);
    if (secured.tightened && IsSafeForTheMonitor(secured)) {
        // The folder's rules reach its files: the logs keep their readers.
        for (const std::string& log : {paths.logFile, paths.rotatedLogFile}) {
            // The rotated log may not exist yet. A link is passed over because the rules could
            // otherwise land on a file elsewhere. This has to follow SecureFolder, whose rules
            // would otherwise replace the logs' own.
            if (fs::FileExists(log) && !fs::IsLink(log)) fs::SetAccessRules(log, kLogFileSddl);
        }
    }
    return secured;
}

SetupResult CheckProgramFolder(const std::string& folder) {
    // Comes before the existence test, as a link to a directory could pass for the directory
    // itself.
    if (fs::IsLink(folder)) {
        return {static_cast<int>(kErrorUnsafeProgramPlace),
                setup_texts::FolderIsLink(setup_texts::kProgramFolder, folder)};
    }
    // Nothing to judge: setup makes a new folder with the rules itself.
    if (!fs::DirectoryExists(folder)) {
        return {ERROR_PATH_NOT_FOUND, setup_texts::ProgramFolderMissing(folder)};
    }
    WindowsPlaceRules places;
    const std::optional<UnsafePlace> unsafe = ProgramFolderReachableByOthers(folder, places);
    if (!unsafe) return {0, setup_texts::ProgramFolderUsable(folder)};
    // Too much content to judge counts as a refusal, and the text then names the folder asked
    // about instead of an offending place.
    if (unsafe->tooManyToJudge) {
        return {static_cast<int>(kErrorUnsafeProgramPlace),
                setup_texts::ProgramFolderTooLarge(folder)};
    }
    return {static_cast<int>(kErrorUnsafeProgramPlace),
            setup_texts::ProgramFolderOpenToOthers(folder, unsafe->path)};
}

SetupResult ProtectProgramFolder(const std::string& programPath) {
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    std::string folder = fs::FolderOf(programPath);
    // A drive's root keeps its rules: new ones would reach every file on it.
    if (folder.size() <= 3) {
        return {ERROR_INVALID_PARAMETER, setup_texts::NotInOwnFolder(folder)};
    }
    folder.pop_back();
    return Said(setup_texts::kProgramFolder, folder,
                SecureFolder(folder, kProgramFolderRules, kAdministrators));
}

}  // namespace brenvolt
