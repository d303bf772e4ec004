/*
 * Settles how long a page may take before it counts as slow, and turns judged checks into journal
 * entries and text messages. A threshold is worked out before the check is judged and comes back
 * to weigh() with the verdict, where the spell decides whether there is news. The median is kept
 * between calls under the day and the address it was read for, so the record is not read at every
 * check.
 */
#include "monitor/loop/slow_watch.h"

#include <algorithm>

#include "monitor/request/web_address.h"
#include "monitor/words/page_rule_texts.h"
#include "record/check_record.h"
#include "record/record_dates.h"

namespace brenvolt {

std::optional<int> SlowThresholdOf(const SlowThreshold& set, std::optional<int> median) {
    if (set.milliseconds > 0) return set.milliseconds;
    // The factor is in tenths: a median of 240 ms with 25 gives 240 * 25 / 10 = 600 ms. The
    // product is taken in long long so that it cannot overflow before the division.
    if (set.tenthsOfMedian <= 0 || !median) return std::nullopt;
    // At least a millisecond: a median of 0 ms would make every page slow.
    return std::max(1, static_cast<int>(static_cast<long long>(*median) * set.tenthsOfMedian / 10));
}

std::optional<int> SlowWatch::threshold(const MonitorSettings& settings, const Timestamp& now) {
    const SlowThreshold& set = settings.more.slowThreshold;
    if (set.milliseconds > 0) return set.milliseconds;
    if (set.tenthsOfMedian <= 0) return std::nullopt;
    const std::string address = WithoutCredentials(settings.url);
    const std::string day = DateOf(now);
    // A missing median is kept as well: the record is not asked again until the day or the address
    // changes.
    if (day != medianDay_ || address != medianAddress_) {
        median_ = MedianMilliseconds(paths_.folder, now, kSlowMedianDays, address);
        medianDay_ = day;
        medianAddress_ = address;
    }
    if (!median_) {
        if (!saidNoMedian_) journal_.log(texts::kSlowMedianNotYet);
        saidNoMedian_ = true;
        return std::nullopt;
    }
    // A median was found, so a later lack of one is logged anew.
    saidNoMedian_ = false;
    return SlowThresholdOf(set, median_);
}

void SlowWatch::weigh(const CheckVerdict& verdict, int milliseconds,
                      const MonitorSettings& settings, std::optional<int> threshold,
                      bool inMaintenance) {
    // With no threshold in force a spell under way is dropped without news of its end.
    if (!threshold) {
        spell_.forget();
        return;
    }
    // A failed page counts as failed even when the verdict also calls it slow.
    const SlowSpell::Page page = verdict.pageFailed() ? SlowSpell::Page::Failed
                                 : verdict.slow       ? SlowSpell::Page::Slow
                                                      : SlowSpell::Page::InTime;
    const SlowSpell::News news = spell_.add(page, milliseconds, inMaintenance);
    if (news.kind == SlowSpell::News::Kind::None) return;
    const std::string said =
        news.kind == SlowSpell::News::Kind::Started
            ? texts::SlowStarted(kSlowChecksToStart, news.averageMilliseconds, *threshold)
            : texts::SlowEnded(news.milliseconds);
    journal_.logEvent(news.kind == SlowSpell::News::Kind::Started ? EventSeverity::Warning
                                                                  : EventSeverity::Information,
                      said);
    if (settings.sms) {
        actions_.sendMessage(settings, texts::SlowMessage(WithoutCredentials(settings.url), said));
    }
}

}  // namespace brenvolt
