// The watch on the page's speed: the slow threshold in force (a fixed time, or a multiple of the
// record's median of the last 7 days, read again each day), the slow spell, and what is said and
// sent when it starts and ends.
#pragma once

#include <optional>
#include <string>

#include "monitor/check/check_verdict.h"
#include "monitor/journal/monitor_journal.h"
#include "monitor/outage/monitor_actions.h"
#include "monitor/outage/slow_spell.h"
#include "monitor/settings/monitor_settings.h"
#include "platform/local_time.h"
#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr int kSlowMedianDays = 7;

// The threshold of the setting in milliseconds, with the record's median where it is a multiple
// of it; nothing when none is set or the median is not known.
std::optional<int> SlowThresholdOf(const SlowThreshold& set, std::optional<int> median);

class SlowWatch {
  public:
    SlowWatch(MonitorJournal& journal, MonitorActions& actions, const MonitorPaths& paths)
        : journal_(journal), actions_(actions), paths_(paths) {}

    // The threshold in force now, in milliseconds; nothing when none is set, or a multiple of a
    // median the record cannot give yet (said once).
    std::optional<int> threshold(const MonitorSettings& settings, const Timestamp& now);
    // The check as judged with that threshold; in maintenance the spell stays as it is.
    void weigh(const CheckVerdict& verdict, int milliseconds, const MonitorSettings& settings,
               std::optional<int> threshold, bool inMaintenance);
    bool slow() const { return spell_.slow(); }

  private:
    MonitorJournal& journal_;
    MonitorActions& actions_;
    const MonitorPaths& paths_;
    SlowSpell spell_;
    // The median taken, for the day and the address it was taken on.
    std::optional<int> median_;
    std::string medianDay_;
    std::string medianAddress_;
    bool saidNoMedian_ = false;
};

}  // namespace brenvolt
