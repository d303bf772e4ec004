/*
 * Turns a UTC second and an offset into local text, and cuts the shorter forms out of that text by
 * fixed positions. The offset is added first and the sum is then read as if it were UTC, so the
 * machine's own time zone is never consulted.
 */
#include "platform/local_time.h"

#include <cstdio>
#include <cstdlib>

namespace brenvolt {
namespace {

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

std::int64_t LocalSeconds(std::int64_t utcSeconds, int offsetSeconds) {
    return utcSeconds + offsetSeconds;
}

}  // namespace

std::string LocalText(std::int64_t utcSeconds, int offsetSeconds) {
    using namespace std::chrono;
    const sys_seconds local{seconds{LocalSeconds(utcSeconds, offsetSeconds)}};
    // floor goes to the earlier day before 1970 too: local second -1 is 1969-12-31 23:59:59.
    const sys_days day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss time{local - day};
    // The sign is printed by itself, so the minutes are split without it: -12600 gives 210, shown
    // as -03:30.
    const int offsetMinutes = std::abs(offsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d %c%02d:%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), offsetSeconds < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

std::string LocalPart(std::int64_t utcSeconds, int offsetSeconds, LocalForm form) {
    return LocalPart(LocalText(utcSeconds, offsetSeconds), form);
}

std::string LocalPart(const std::string& localText, LocalForm form) {
    // Where each part stands in "2026-12-16 10:00:00 +08:00", in the order of LocalForm.
    struct Span {
        std::size_t from, length;
    };
    constexpr Span kSpans[] = {{0, 4}, {0, 10}, {11, 5}, {11, 8}, {5, 14}, {5, 11}};
    // The enumerator's value is the index, so a new LocalForm needs its span at the same position.
    const Span span = kSpans[static_cast<std::size_t>(form)];
    if (localText.size() < span.from + span.length) return std::string();
    return localText.substr(span.from, span.length);
}

std::string LocalMinutesFrom(std::int64_t utcSeconds, const Timestamp& now) {
    // Uses now's offset, not the one in force at that moment, so that both dates are compared on
    // the same local clock.
    const std::string text = LocalText(utcSeconds, now.offsetSeconds);
    const bool today = LocalPart(text, LocalForm::Date) == LocalPart(now.local, LocalForm::Date);
    return LocalPart(text, today ? LocalForm::Minutes : LocalForm::MonthDayMinutes);
}

Timestamp Timestamp::At(std::int64_t utcSeconds, int offsetSeconds) {
    return {utcSeconds, offsetSeconds, LocalText(utcSeconds, offsetSeconds)};
}

std::chrono::sys_days Timestamp::localDay() const {
    using namespace std::chrono;
    return floor<days>(sys_seconds{seconds{LocalSeconds(utcSeconds, offsetSeconds)}});
}

std::int64_t Timestamp::secondsSinceMidnight() const {
    const std::int64_t local = LocalSeconds(utcSeconds, offsetSeconds);
    // % keeps the sign of a negative number, hence the added day: -3600 becomes 82800, which is
    // 23:00.
    return ((local % kDaySeconds) + kDaySeconds) % kDaySeconds;
}

}  // namespace brenvolt
