/*
 * Carries out the maintenance command: checks the length, then the caller's rights, then writes or
 * removes the order file, and only after that tells the running monitor. The result pairs an exit
 * code with the text to show.
 */
#include "monitor/loop/maintenance_command.h"

#include "monitor/words/maintenance_texts.h"
#include "record/maintenance_order.h"

namespace brenvolt {
namespace {

// These are Windows' own system error numbers, so a calling script can read the exit code as one.
constexpr int kInvalidParameter = 87;
constexpr int kAccessDenied = 5;
constexpr int kWriteFault = 29;

std::string Told(const MaintenanceCommandMachine& machine) {
    // A machine given without a tellMonitor function is answered as if the monitor will see the
    // order at its next check.
    switch (machine.tellMonitor ? machine.tellMonitor() : MaintenanceNews::AtNextCheck) {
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

SetupResult OrderMaintenance(const MonitorPaths& paths, const std::string& length,
                             const std::string& reason, const MaintenanceCommandMachine& machine) {
    if (length.empty()) return {kInvalidParameter, texts::kMaintenanceLengthMissing};
    const auto seconds = MaintenanceLength(length);
    if (length != "end" && !seconds) return {kInvalidParameter, texts::kMaintenanceUsage};
    // The order holds every action back: an ordinary user's word must not.
    if (!machine.administrator) return {kAccessDenied, kNeedsAdministratorMessage};
    // Past the checks above, missing seconds can only mean "end".
    if (!seconds) {
        if (!RemoveMaintenanceOrder(paths)) {
            return {kWriteFault, texts::MaintenanceNotWritten(paths.maintenanceOrder)};
        }
        return {0, texts::kMaintenanceOrderEnded + Told(machine)};
    }
    // The order holds an absolute end: "30m" given at second 1000 ends at 1000 + 1800 = 2800.
    const MaintenanceOrder order{machine.now.utcSeconds + *seconds, reason, machine.now.utcSeconds};
    if (!WriteMaintenanceOrder(paths, order)) {
        return {kWriteFault, texts::MaintenanceNotWritten(paths.maintenanceOrder)};
    }
    return {0,
            texts::MaintenanceOrdered(LocalText(order.endUtc, machine.now.offsetSeconds), reason) +
                Told(machine)};
}

}  // namespace brenvolt
