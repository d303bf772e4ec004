/*
 * Turns the length given on the command line into a stored maintenance order, or removes the one
 * that stands, and then tells the running monitor. The length is checked before the rights, so a
 * mistyped one is reported as such to an ordinary user too. The stored order changes before the
 * monitor is told: told first, it could still read the old state.
 */
#include <windows.h>

#include "control/named_objects.h"
#include "monitor/maintenance_texts.h"
#include "monitor/program/maintenance_command.h"
#include "platform/administrators.h"
#include "platform/local_time.h"
#include "record/maintenance_order.h"
#include "record/monitor_paths.h"

namespace brenvolt {
namespace {

// The running monitor is told, so that it takes the order now, not at its next check.
std::string Told() {
    switch (TellMonitorOfMaintenance()) {
        case MaintenanceNews::Taken:
            return texts::kMaintenanceTakenNow;
        case MaintenanceNews::NoMonitor:
            return texts::kMaintenanceNoMonitor;
        case MaintenanceNews::AtNextCheck:
            break;
    }
    return texts::kMaintenanceAtNextCheck;
}

}  // namespace

SetupResult OrderMaintenance(const std::string& length, const std::string& reason) {
    const MonitorPaths paths = MonitorPaths::Fixed();
    const auto seconds = MaintenanceLength(length);
    if (length != "end" && !seconds) return {ERROR_INVALID_PARAMETER, texts::kMaintenanceUsage};
    // The order holds every action back: an ordinary user's word must not.
    if (!RunsAsAdministrator()) return {ERROR_ACCESS_DENIED, kNeedsAdministratorMessage};
    // Past the check of the length, having no seconds can only mean "end".
    if (!seconds) {
        if (!RemoveMaintenanceOrder(paths)) {
            return {ERROR_WRITE_FAULT, texts::MaintenanceNotWritten(paths.maintenanceOrder)};
        }
        // The result is 0 even when no monitor took the news; only the text tells the difference.
        return {0, texts::kMaintenanceOrderEnded + Told()};
    }
    const Timestamp now = TimestampNow();
    // The order holds the moment it ends, not its length: "30m" given at second 1000000 is stored
    // as 1001800.
    const MaintenanceOrder order{now.utcSeconds + *seconds, reason};
    if (!WriteMaintenanceOrder(paths, order)) {
        return {ERROR_WRITE_FAULT, texts::MaintenanceNotWritten(paths.maintenanceOrder)};
    }
    return {0,
            texts::MaintenanceOrdered(LocalText(order.endUtc, now.offsetSeconds), reason) + Told()};
}

}  // namespace brenvolt
