/*
 * Turns a length such as "30m" into seconds, and writes, reads, judges and removes the one
 * maintenance order on disk. Reading asks only for a readable end: an order that has run out is
 * still returned, so whether it applies now is for holdsAt to say.
 */
#include "record/maintenance_order.h"

#include "platform/file_system.h"
#include "record/csv.h"

namespace brenvolt {
namespace {

constexpr std::string_view kEnd = "end=";
constexpr std::string_view kStart = "start=";
constexpr std::string_view kReason = "reason=";

}  // namespace

// The last character picks the unit and the rest has to be a number: "90m" gives 90 * 60 = 5400.
std::optional<std::int64_t> MaintenanceLength(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    const char unit = text.back();
    const std::int64_t seconds = unit == 's'   ? 1
                                 : unit == 'm' ? 60
                                 : unit == 'h' ? 3600
                                 : unit == 'd' ? 86400
                                               : 0;
    const auto number = csv::NumberIn<std::int64_t>(text.substr(0, text.size() - 1));
    // An unknown unit left seconds at 0 and is refused first, before it could divide. Dividing the
    // limit avoids an overflow in the product: for days it is 604800 / 86400 = 7, so "7d" passes
    // and "8d" does not.
    if (!seconds || !number || *number < 1 || *number > kMaxMaintenanceSeconds / seconds) {
        return std::nullopt;
    }
    return *number * seconds;
}

std::optional<MaintenanceOrder> ReadMaintenanceOrder(const MonitorPaths& paths) {
    MaintenanceOrder order;
    bool ends = false;
    for (const std::string& line : csv::ReadLines(paths.maintenanceOrder)) {
        const std::string_view text(line);
        if (text.starts_with(kEnd)) {
            const auto end = csv::NumberIn<std::int64_t>(text.substr(kEnd.size()));
            // The last end line decides: an unreadable one after a good one makes the whole order
            // unreadable.
            ends = end.has_value();
            if (end) order.endUtc = *end;
        } else if (text.starts_with(kStart)) {
            // An unreadable start is left empty, as if the file had none.
            order.startUtc = csv::NumberIn<std::int64_t>(text.substr(kStart.size()));
        } else if (text.starts_with(kReason)) {
            order.reason = csv::OneLine(std::string(text.substr(kReason.size())));
        }
    }
    if (!ends) return std::nullopt;
    return order;
}

bool WriteMaintenanceOrder(const MonitorPaths& paths, const MaintenanceOrder& order) {
    try {
        fs::ReplaceFileContents(
            paths.maintenanceOrder,
            std::string(kEnd) + std::to_string(order.endUtc) + "\r\n" + std::string(kReason) +
                csv::OneLine(order.reason) + "\r\n" +
                (order.startUtc ? std::string(kStart) + std::to_string(*order.startUtc) + "\r\n"
                                : std::string()));
    } catch (const FileError&) {
        return false;
    }
    return true;
}

// The start belongs to the spell and the end does not: from 1000 to 4600, it holds at 1000 and at
// 4599, but not at 4600.
bool MaintenanceOrder::holdsAt(std::int64_t nowUtc) const {
    if (nowUtc >= endUtc) return false;
    // An earlier version's order knows no start: its end may be a week away at most.
    const std::int64_t from = startUtc.value_or(nowUtc);
    return from <= nowUtc && endUtc - from <= kMaxMaintenanceSeconds;
}

bool RemoveMaintenanceOrder(const MonitorPaths& paths) {
    // An order that was not there to begin with counts as removed.
    return fs::RemoveFile(paths.maintenanceOrder) || !fs::FileExists(paths.maintenanceOrder);
}

}  // namespace brenvolt
