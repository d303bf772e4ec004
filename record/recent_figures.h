// The last 24 hours of checks as the report draws them: five minutes at a time, each slot's
// counts, load, time monitored and down and its response times' median and slowest, and the
// response times of today so far. The same room for checks a second apart as a minute apart.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/local_time.h"
#include "record/check_entry.h"
#include "record/day_summary.h"
#include "record/response_time_counts.h"

namespace brenvolt {

inline constexpr int kSlotSeconds = 5 * 60;
inline constexpr int kSlots = 24 * 60 * 60 / kSlotSeconds;  // 288

// Five minutes of checks, from a multiple of kSlotSeconds since the epoch.
struct SlotFigures {
    std::int64_t startUtc = 0;
    int checks = 0;  // starts and stops left out
    int failures = 0;
    int answered = 0;
    int medianMilliseconds = 0;  // of the answered checks
    int slowestMilliseconds = 0;
    bool inMaintenance = false;  // at any of its checks
    int cpuSum = 0;
    int cpuCount = 0;
    int memorySum = 0;
    // Of the time its checks covered: monitored, down, in maintenance, slow.
    DaySummary covered;
};

class RecentFigures {
  public:
    // A check or a marker, in time order; offsetSeconds its local time's offset. A check older
    // than the slots held by more than a day (a clock set back) begins them anew.
    void add(const CompactCheck& check, int offsetSeconds);
    void add(const CheckEntry& entry) { add(Compact(entry), entry.time.offsetSeconds); }

    // The kSlots slots that end with the one now's last second is in, oldest first: nothing for
    // those without checks. Between 23 h 55 min and 24 h to now.
    std::vector<std::optional<SlotFigures>> lastDay(const Timestamp& now) const;
    // The first of those slots' start: the 24 hours drawn begin there.
    static std::int64_t lastDayStart(const Timestamp& now);
    // The time monitored, down, in maintenance and slow over those slots.
    DaySummary lastDayCovered(const Timestamp& now) const;
    // The figures of now's local day so far, as a day's figures.
    DaySummary today(const Timestamp& now) const;
    bool anyMaintenance() const;

  private:
    SlotFigures& slotOf(std::int64_t utcSeconds);
    // The slot of that start but the newest: one after it, or one before (a clock set back).
    [[gnu::noinline]] SlotFigures& slotFrom(std::int64_t start);
    void settleOpen();

    std::deque<SlotFigures> slots_;     // by start, oldest first
    std::optional<CompactCheck> held_;  // the last check, whose time covered waits for the next
    std::vector<int> openTimes_;        // the newest slot's answered times
    std::int64_t openStart_ = 0;
    std::int64_t todayLocalDay_ = 0;  // the local day todayTimes_ counts, in days since 1970
    ResponseTimeCounts todayTimes_;
};

}  // namespace brenvolt
