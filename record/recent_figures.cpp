#include "record/recent_figures.h"

#include <algorithm>

#include "record/record_dates.h"

namespace brenvolt {
namespace {

std::int64_t FloorDivide(std::int64_t value, std::int64_t by) {
    if (value >= 0) return value / by;  // nearly always: a moment since 1970
    return value / by - (value % by < 0 ? 1 : 0);
}

std::int64_t SlotStart(std::int64_t utcSeconds) {
    return FloorDivide(utcSeconds, kSlotSeconds) * kSlotSeconds;
}

int MedianOf(const std::vector<int>& times) {
    return NearestRankPercentile(times, 50);
}

}  // namespace

SlotFigures& RecentFigures::slotOf(std::int64_t utcSeconds) {
    const std::int64_t start = SlotStart(utcSeconds);
    // Nearly always the newest slot: found without the room a new slot's insertion takes.
    if (!slots_.empty() && slots_.back().startUtc == start) return slots_.back();
    return slotFrom(start);
}

SlotFigures& RecentFigures::slotFrom(std::int64_t start) {
    auto at = !slots_.empty() && slots_.back().startUtc < start
                  ? slots_.end()
                  : std::lower_bound(slots_.begin(), slots_.end(), start,
                                     [](const SlotFigures& slot, std::int64_t value) {
                                         return slot.startUtc < value;
                                     });
    if (at != slots_.end() && at->startUtc == start) return *at;
    SlotFigures slot;
    slot.startUtc = start;
    if (at != slots_.end()) return *slots_.insert(at, slot);
    if (start > openStart_) {
        settleOpen();
        openStart_ = start;
    }
    slots_.push_back(slot);
    // A day back from the newest slot, and the slot the day begins in.
    const std::int64_t keepFrom = start - std::int64_t{kSlots} * kSlotSeconds;
    while (slots_.front().startUtc < keepFrom) slots_.pop_front();
    return slots_.back();
}

void RecentFigures::settleOpen() {
    if (openTimes_.empty()) return;
    if (!slots_.empty() && slots_.back().startUtc == openStart_) {
        slots_.back().medianMilliseconds = MedianOf(openTimes_);
    }
    openTimes_.clear();
}

void RecentFigures::add(const CompactCheck& check, int offsetSeconds) {
    const std::int64_t utc = check.utcSeconds;
    if (!slots_.empty() && utc < slots_.back().startUtc - kDaySeconds) *this = {};
    if (held_) {
        // Read where it is held: a copy on the stack read a field at a time waits for its write.
        const CompactCheck& held = *held_;
        AddCovered(slotOf(held.utcSeconds).covered, held, CoveredSeconds(held, &check));
        held_.reset();
    }
    if (IsMarker(check.result)) return;
    SlotFigures& slot = slotOf(utc);
    ++slot.checks;
    if (IsFailure(check.result)) ++slot.failures;
    if (check.inMaintenance) slot.inMaintenance = true;
    if (check.cpuPercent >= 0) {
        slot.cpuSum += check.cpuPercent;
        ++slot.cpuCount;
    }
    slot.memorySum += check.memoryPercent;
    if (check.status > 0) {
        ++slot.answered;
        slot.slowestMilliseconds = std::max(slot.slowestMilliseconds, check.milliseconds);
        // A slot's median from its own times while it is the newest; one before it (a clock
        // set back a little) keeps the median it had.
        if (slot.startUtc == openStart_) openTimes_.push_back(check.milliseconds);
        const std::int64_t localDay = FloorDivide(utc + offsetSeconds, kDaySeconds);
        if (localDay > todayLocalDay_) {
            todayLocalDay_ = localDay;
            todayTimes_ = {};
        }
        if (localDay == todayLocalDay_) todayTimes_.add(check.milliseconds);
    }
    held_ = check;
}

std::int64_t RecentFigures::lastDayStart(const Timestamp& now) {
    // The last slot the one the last second passed is in: at 10:00:00, 09:55 to 10:00.
    return SlotStart(now.utcSeconds - 1) - std::int64_t{kSlots - 1} * kSlotSeconds;
}

std::vector<std::optional<SlotFigures>> RecentFigures::lastDay(const Timestamp& now) const {
    std::vector<std::optional<SlotFigures>> day(kSlots);
    const std::int64_t first = lastDayStart(now);
    for (const SlotFigures& slot : slots_) {
        if (slot.startUtc < first) continue;
        const std::int64_t index = (slot.startUtc - first) / kSlotSeconds;
        if (index >= kSlots) break;
        SlotFigures& shown = day[static_cast<std::size_t>(index)].emplace(slot);
        if (slot.startUtc == openStart_ && !openTimes_.empty()) {
            shown.medianMilliseconds = MedianOf(openTimes_);
        }
    }
    return day;
}

namespace {

// The held check's time: its interval, as the last check's, where the figures count it.
void AddHeld(DaySummary& figures, const std::optional<CompactCheck>& held, std::int64_t from,
             std::int64_t to) {
    if (held && held->utcSeconds >= from && held->utcSeconds < to) {
        AddCovered(figures, *held, CoveredSeconds(*held, nullptr));
    }
}

void AddSlot(DaySummary& figures, const SlotFigures& slot) {
    figures.checks += slot.checks;
    figures.failures += slot.failures;
    figures.monitoredSeconds += slot.covered.monitoredSeconds;
    figures.downSeconds += slot.covered.downSeconds;
    figures.maintenanceSeconds += slot.covered.maintenanceSeconds;
    figures.slowSeconds += slot.covered.slowSeconds;
}

}  // namespace

DaySummary RecentFigures::lastDayCovered(const Timestamp& now) const {
    DaySummary figures;
    const std::int64_t first = lastDayStart(now);
    const std::int64_t end = first + std::int64_t{kSlots} * kSlotSeconds;
    for (const SlotFigures& slot : slots_) {
        if (slot.startUtc >= first && slot.startUtc < end) AddSlot(figures, slot);
    }
    AddHeld(figures, held_, first, end);
    return figures;
}

DaySummary RecentFigures::today(const Timestamp& now) const {
    DaySummary figures;
    figures.date = DateOf(now);
    const std::int64_t midnight = now.utcSeconds - now.secondsSinceMidnight();
    const std::int64_t end = SlotStart(now.utcSeconds) + kSlotSeconds;
    for (const SlotFigures& slot : slots_) {
        if (slot.startUtc >= SlotStart(midnight) && slot.startUtc < end) AddSlot(figures, slot);
    }
    AddHeld(figures, held_, midnight, end);
    HoldToADay(figures);
    if (todayLocalDay_ == FloorDivide(now.utcSeconds + now.offsetSeconds, kDaySeconds)) {
        figures.medianMilliseconds = todayTimes_.percentile(50);
        figures.p95Milliseconds = todayTimes_.percentile(95);
    }
    return figures;
}

bool RecentFigures::anyMaintenance() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const SlotFigures& slot) { return slot.inMaintenance; });
}

}  // namespace brenvolt
