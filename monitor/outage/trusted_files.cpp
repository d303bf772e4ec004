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

std::optional<std::string> ReachableByOthers(Places& places, const std::string& path) {
    if (!places.runsAsAdministrator()) return std::nullopt;
    SystemPlaces rules(places);
    if (const auto unsafe = FileReachableByOthers(path, rules)) return unsafe->path;
    return std::nullopt;
}

std::optional<std::string> DecidingFileReachableByOthers(Places& places,
                                                         const MonitorPaths& paths) {
    if (const auto unsafe = ReachableByOthers(places, paths.settingsFile)) return unsafe;
    if (!RestartRecordExists(paths)) return std::nullopt;
    return ReachableByOthers(places, paths.rebootRecord);
}

bool AdvancedSettingsTrusted(Places& places, const MonitorPaths& paths, const MoreSettings& more) {
    if (more.witnessUrl.empty() && more.heartbeatUrl.empty() && !more.confirmIntervalSeconds) {
        return true;
    }
    // Each decides whether and when the monitor acts, or where it tells how the site is.
    return !ReachableByOthers(places, paths.moreSettingsFile);
}

RoundFacts PresentRoundFacts(Clock& clock, Places& places, const MonitorPaths& paths,
                             ActionRound round) {
    RoundFacts facts;
    facts.round = round;
    // With administrator rights, the settings and the restart record decide what runs as
    // administrator: a file or folder that others could change stops every action.
    facts.unsafeFile = DecidingFileReachableByOthers(places, paths);
    facts.restart = RestartGuardAt(paths, clock.now().utcSeconds);
    return facts;
}

}  // namespace brenvolt
