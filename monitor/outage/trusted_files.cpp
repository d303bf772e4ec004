#include "monitor/outage/trusted_files.h"

#include "record/restart_record.h"

namespace brenvolt {
namespace {

RestartGuard RestartGuardAt(const MonitorPaths& paths, std::int64_t nowUtc) {
    const std::optional<std::int64_t> last = ReadLastRestart(paths);
    if (!last) return RestartRecordExists(paths) ? RestartGuard::Unreadable : RestartGuard::Open;
    const bool within =
        nowUtc - *last < kRestartGuardSeconds && *last - nowUtc < kRestartGuardSeconds;
    return within ? RestartGuard::TooSoon : RestartGuard::Open;
}

}  // namespace

std::optional<std::string> ReachableByOthers(MonitorSystem& system, const std::string& path) {
    if (!system.runsAsAdministrator()) return std::nullopt;
    SystemPlaces places(system);
    if (const auto unsafe = FileReachableByOthers(path, places)) return unsafe->path;
    return std::nullopt;
}

std::optional<std::string> DecidingFileReachableByOthers(MonitorSystem& system,
                                                         const MonitorPaths& paths) {
    if (const auto unsafe = ReachableByOthers(system, paths.settingsFile)) return unsafe;
    if (!RestartRecordExists(paths)) return std::nullopt;
    return ReachableByOthers(system, paths.rebootRecord);
}

bool AdvancedSettingsTrusted(MonitorSystem& system, const MonitorPaths& paths,
                             const MoreSettings& more) {
    if (more.witnessUrl.empty() && more.heartbeatUrl.empty() && !more.confirmIntervalSeconds) {
        return true;
    }
    // Each decides whether and when the monitor acts, or where it tells how the site is.
    return !ReachableByOthers(system, paths.moreSettingsFile);
}

RoundFacts PresentRoundFacts(MonitorSystem& system, const MonitorPaths& paths, ActionRound round) {
    RoundFacts facts;
    facts.round = round;
    // With administrator rights, the settings and the restart record decide what runs as
    // administrator: a file or folder that others could change stops every action.
    facts.unsafeFile = DecidingFileReachableByOthers(system, paths);
    facts.restart = RestartGuardAt(paths, system.now().utcSeconds);
    return facts;
}

}  // namespace brenvolt
