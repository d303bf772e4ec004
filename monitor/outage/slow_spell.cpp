/*
 * Counts runs of slow and in-time checks, and reports news only when a spell starts or ends.
 */
#include "monitor/outage/slow_spell.h"

#include <numeric>

namespace brenvolt {

SlowSpell::News SlowSpell::add(Page page, int milliseconds, bool inMaintenance) {
    News news;
    // Both runs survive maintenance: slow checks before and after it still count as consecutive.
    if (inMaintenance) return news;
    if (page != Page::Slow) slowRun_.clear();
    if (page != Page::InTime) inTimeRun_ = 0;
    if (page == Page::Slow) {
        slowRun_.push_back(milliseconds);
        if (slowRun_.size() > kSlowChecksToStart) slowRun_.pop_front();
        // The run stays full during a spell; without !spell_ each further slow check would
        // announce another start.
        if (!spell_ && slowRun_.size() == kSlowChecksToStart) {
            spell_ = true;
            news.kind = News::Kind::Started;
            const long long sum = std::accumulate(slowRun_.begin(), slowRun_.end(), 0LL);
            news.averageMilliseconds = static_cast<int>(sum / kSlowChecksToStart);
        }
    } else if (page == Page::InTime && spell_ && ++inTimeRun_ == kFastChecksToEnd) {
        spell_ = false;
        inTimeRun_ = 0;
        news.kind = News::Kind::Ended;
        news.milliseconds = milliseconds;
    }
    return news;
}

void SlowSpell::forget() {
    // With the run emptied, a new spell needs three fresh slow checks.
    slowRun_.clear();
    inTimeRun_ = 0;
    spell_ = false;
}

}  // namespace brenvolt
