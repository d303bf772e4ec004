#include "monitor/outage/trusted_files.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "record/restart_record.h"

namespace brenvolt {
namespace {

constexpr int kMostRestartsADay = 3;

RestartGuard RestartGuardAt(const MonitorPaths& paths, std::int64_t nowUtc) {
    const std::optional<std::int64_t> last = ReadLastRestart(paths);
    if (!last) return RestartRecordExists(paths) ? RestartGuard::Unreadable : RestartGuard::Open;
    const bool within =
        nowUtc - *last < kRestartGuardSeconds && *last - nowUtc < kRestartGuardSeconds;
    if (within) return RestartGuard::TooSoon;
    const std::vector<std::int64_t> restarts = ReadRestarts(paths);
    // A time ahead of now is a clock set back: it counts.
    const auto inADay = std::count_if(restarts.begin(), restarts.end(), [&](std::int64_t time) {
        return nowUtc - time < kRestartHistorySeconds;
    });
    return inADay >= kMostRestartsADay ? RestartGuard::TooMany : RestartGuard::Open;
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
    if (RestartRecordExists(paths)) {
        if (const auto unsafe = ReachableByOthers(places, paths.rebootRecord)) return unsafe;
    }
    if (!fs::FileExists(paths.repairRecord)) return std::nullopt;
    return ReachableByOthers(places, paths.repairRecord);
}

bool AdvancedSettingsTrusted(Places& places, const MonitorPaths& paths, const MoreSettings& more) {
    const bool pageRules = !more.acceptedStatuses.ranges.empty() || !more.forbiddenTexts.empty() ||
                           more.slowThreshold.judged() ||
                           more.authentication != PageAuthentication::None;
    if (more.witnessUrl.empty() && more.heartbeatUrl.empty() && !more.confirmIntervalSeconds &&
        !pageRules) {
        return true;
    }
    // Each decides whether and when the monitor acts, or where it tells how the site is; the
    // page's rules decide what is a failure.
    return !ReachableByOthers(places, paths.moreSettingsFile);
}

std::optional<std::string> RepairsPausedUntil(const MonitorPaths& paths, const RepairLimit& limit,
                                              const Timestamp& now) {
    const std::int64_t window = std::int64_t{limit.minutes} * 60;
    std::vector<std::int64_t> climbs = ReadRepairClimbs(paths);
    std::erase_if(climbs, [&](std::int64_t time) { return now.utcSeconds - time >= window; });
    if (static_cast<int>(climbs.size()) < limit.climbs) return std::nullopt;
    // Open again once the oldest of the last climbs allowed leaves the window.
    std::sort(climbs.begin(), climbs.end(), std::greater<>());
    const std::int64_t reopens = climbs[static_cast<std::size_t>(limit.climbs) - 1] + window;
    return LocalPart(std::max(reopens, now.utcSeconds), now.offsetSeconds, LocalForm::Minutes);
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
