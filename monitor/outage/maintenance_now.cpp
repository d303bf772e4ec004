/*
 * Decides whether maintenance holds back a round's actions now, and until when. ScheduleMomentNow
 * gets the moment in the schedule's zone from the clock and ScheduleMomentOf; LookForMaintenance
 * takes it and asks first for an order, then for a window. An order is judged by UTC alone, so it
 * can hold even when the schedule's zone is unknown.
 */
#include "monitor/outage/maintenance_now.h"

#include <cstdio>

#include "monitor/words/maintenance_texts.h"
#include "record/maintenance_order.h"

namespace brenvolt {

ScheduleMoment ScheduleMomentOf(const Timestamp& now, const std::string& savedZone,
                                const std::string& machineZone,
                                std::optional<int> savedZoneOffset) {
    if (savedZone.empty()) return {now, {}};
    if (!savedZoneOffset) return {std::nullopt, texts::SavedZoneUnknown(savedZone)};
    std::string said;
    if (machineZone != savedZone) said = texts::MachineZoneChanged(machineZone, savedZone);
    return {Timestamp::At(now.utcSeconds, *savedZoneOffset), said};
}

ScheduleMoment ScheduleMomentNow(Clock& clock, const Timestamp& now, const MoreSettings& more) {
    // Without a schedule the clock is not asked for zones, so a changed machine zone brings no
    // word.
    if (more.maintenance.empty() || more.maintenanceZone.empty()) return {now, {}};
    return ScheduleMomentOf(now, more.maintenanceZone, clock.zone(),
                            clock.offsetInZone(more.maintenanceZone, now.utcSeconds));
}

MaintenanceLook LookForMaintenance(
    const MonitorPaths& paths, const std::vector<MaintenanceWindow>& schedule, const Timestamp& now,
    const std::optional<Timestamp>& scheduleNow,
    const std::function<std::optional<std::string>(const std::string&)>& reachableByOthers) {
    MaintenanceLook look;
    // Judged whenever it would hold actions back.
    const auto trusted = [&](const std::string& file) {
        const auto unsafe = reachableByOthers(file);
        if (unsafe) look.said = texts::MaintenanceFileOthersCanChange(*unsafe);
        return !unsafe;
    };
    // The file is judged last, only for an order that holds now. If others can change it, the look
    // goes on to the schedule and keeps the word in said.
    if (const auto order = ReadMaintenanceOrder(paths);
        order && order->holdsAt(now.utcSeconds) && trusted(paths.maintenanceOrder)) {
        const std::string until = LocalMinutesFrom(order->endUtc, now);
        look.holding = MaintenanceHold{
            order->reason.empty() ? until : until + "（" + order->reason + "）", order->endUtc,
            order->reason.empty() ? texts::kMaintenanceOrdered : order->reason};
        return look;
    }
    if (!scheduleNow) return look;
    const std::string today = LocalPart(scheduleNow->local, LocalForm::Date);
    if (today.empty()) return look;
    const std::int64_t sinceMidnight = scheduleNow->secondsSinceMidnight();
    const std::optional<int> end =
        MaintenanceEnd(schedule, today, static_cast<int>(sinceMidnight / 60));
    if (!end || !trusted(paths.moreSettingsFile)) return look;
    char until[8];
    // The end counts minutes from today's midnight and may pass 1440: 1650 gives 1650 % 1440 =
    // 210, so "03:30". At 23:00 endUtc is then now - 82800 + 99000, four and a half hours on.
    std::snprintf(until, sizeof until, "%02d:%02d", *end % (24 * 60) / 60, *end % 60);
    look.holding = MaintenanceHold{until, now.utcSeconds - sinceMidnight + std::int64_t{*end} * 60,
                                   texts::kMaintenanceScheduled};
    return look;
}

}  // namespace brenvolt
