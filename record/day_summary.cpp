/*
 * Turns a day's checks into its figures and those figures into a line of text. ChecksSummary does
 * the counting for every route: it holds back the latest check until the next one shows how much
 * time it covered, so checks must come in time order. FormatSummary leaves trailing fields off
 * when they say nothing, and ParseSummary accepts such shorter lines.
 */
#include "record/day_summary.h"

#include <algorithm>
#include <array>

#include "record/csv.h"
#include "record/record_dates.h"

namespace brenvolt {

int NearestRankPercentile(const std::vector<int>& values, int percent) {
    if (values.empty()) return 0;
    // The rank is rounded up: 4 values at 50 percent give (200 + 99) / 100 = 2, index 1, the lower
    // of the middle two. Percent must not pass 100, or the index runs off the end.
    const std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
    const std::size_t index = std::max<std::size_t>(rank, 1) - 1;
    // Times under four seconds, nearly every page's (five minutes of them for each slot of the
    // last day): counted by their high six bits and then, in the bucket the rank falls in, by
    // their low six; no element moved.
    constexpr int kLowBits = 6;
    constexpr int kBuckets = 1 << kLowBits;
    // The table covers 0 to 4095; a single value outside it sends the whole list to the selection
    // below.
    if (std::all_of(values.begin(), values.end(),
                    [](int value) { return value >= 0 && value < kBuckets * kBuckets; })) {
        std::array<std::size_t, kBuckets> counts{};
        for (const int value : values) ++counts[static_cast<std::size_t>(value >> kLowBits)];
        // Ends up as the count of values in the buckets below the rank's, and goes on into the
        // second pass, so index stays a position in the whole list. Both searches stop inside the
        // array because the counts they walk through reach past index.
        std::size_t seen = 0;
        std::size_t high = 0;
        while (seen + counts[high] <= index) seen += counts[high++];
        counts.fill(0);
        for (const int value : values) {
            if (static_cast<std::size_t>(value >> kLowBits) == high) {
                ++counts[static_cast<std::size_t>(value & (kBuckets - 1))];
            }
        }
        std::size_t low = 0;
        while (seen + counts[low] <= index) seen += counts[low++];
        // The two halves rebuild the value: 1500 was counted in bucket 23 and then at 28, and 23 *
        // 64 + 28 = 1500.
        return static_cast<int>(high << kLowBits | low);
    }
    // A copy, as nth_element reorders what it works on.
    std::vector<int> ordered = values;
    const auto nth = ordered.begin() + static_cast<std::ptrdiff_t>(index);
    std::nth_element(ordered.begin(), nth, ordered.end());
    return *nth;
}

std::optional<double> UpRatio(std::int64_t monitoredSeconds, std::int64_t downSeconds) {
    if (monitoredSeconds <= 0) return std::nullopt;
    // Clamped so that more time down than monitored gives 0 and not a negative ratio.
    const std::int64_t up =
        std::clamp<std::int64_t>(monitoredSeconds - downSeconds, 0, monitoredSeconds);
    return static_cast<double>(up) / static_cast<double>(monitoredSeconds);
}

// Each time is capped by itself; together they may still pass a day.
void HoldToADay(DaySummary& summary) {
    summary.monitoredSeconds = std::min(summary.monitoredSeconds, kDaySeconds);
    summary.downSeconds = std::min(summary.downSeconds, kDaySeconds);
    summary.maintenanceSeconds = std::min(summary.maintenanceSeconds, kDaySeconds);
    summary.slowSeconds = std::min(summary.slowSeconds, kDaySeconds);
}

ChecksSummary::ChecksSummary(std::string_view date) {
    summary_.date = date;
}

void ChecksSummary::add(const CompactCheck& check) {
    // Settles the check before this one, and must come before the marker test, since a stop also
    // ends the time covered. With a 60 second interval and a 300 ms answer, a next check 300
    // seconds later is past the limit of 121, so only 60 are counted.
    if (held_) AddCovered(summary_, *held_, CoveredSeconds(*held_, &check));
    held_.reset();
    // A marker is not held, so the time from it to the next check counts as nothing.
    if (IsMarker(check.result)) return;
    ++summary_.checks;
    if (IsFailure(check.result)) ++summary_.failures;
    if (check.status > 0) times_.add(check.milliseconds);
    held_ = check;
}

DaySummary ChecksSummary::result() const {
    // Works on a copy and leaves held_ in place, so checks can still be added after a result was
    // taken.
    DaySummary summary = summary_;
    if (held_) AddCovered(summary, *held_, CoveredSeconds(*held_, nullptr));
    if (!summary.date.empty()) HoldToADay(summary);
    summary.medianMilliseconds = times_.percentile(50);
    summary.p95Milliseconds = times_.percentile(95);
    return summary;
}

DaySummary SummarizeChecks(std::string_view date, const std::vector<CompactCheck>& checks) {
    ChecksSummary summary(date);
    for (const CompactCheck& check : checks) summary.add(check);
    return summary.result();
}

DaySummary Summarize(std::string_view date, const std::vector<CheckEntry>& entries) {
    std::vector<CompactCheck> checks;
    checks.reserve(entries.size());
    for (const CheckEntry& entry : entries) checks.push_back(Compact(entry));
    return SummarizeChecks(date, checks);
}

std::string FormatSummary(const DaySummary& summary) {
    std::string line =
        summary.date + "," + std::to_string(summary.checks) + "," +
        std::to_string(summary.failures) + "," + std::to_string(summary.monitoredSeconds) + "," +
        std::to_string(summary.downSeconds) + "," + std::to_string(summary.medianMilliseconds) +
        "," + std::to_string(summary.p95Milliseconds);
    // The last fields only as far as one of them says something.
    const bool address = !summary.address.empty();
    // Fields are known by position, so a later one forces those before it: 120 slow seconds
    // without maintenance end the line in ",0,120".
    const bool slow = summary.slowSeconds > 0 || address;
    if (summary.maintenanceSeconds > 0 || slow) {
        line += "," + std::to_string(summary.maintenanceSeconds);
    }
    if (slow) line += "," + std::to_string(summary.slowSeconds);
    if (address) line += "," + csv::Quoted(summary.address);
    return line;
}

std::optional<DaySummary> ParseSummary(std::string_view line) {
    std::vector<std::string_view> fields = csv::PlainFields(line);
    // Seven fields; then the maintenance seconds, the slow seconds and the address in quotes, as
    // far as one of them says something.
    std::string address;
    // An address may hold commas, which the plain split cuts through. From its opening quote on,
    // the line is read again with quotes respected; the address must be the last field and not
    // empty, and its pieces are then cut off, which also ends the loop.
    for (std::size_t at = 8; at < fields.size(); ++at) {
        if (!fields[at].starts_with('"')) continue;
        const auto quoted = csv::Fields(line);
        if (!quoted || quoted->size() != at + 1 || quoted->back().empty()) return std::nullopt;
        address = quoted->back();
        fields.resize(at);
    }
    if (fields.size() < 7 || fields.size() > 9 || !DayOfDate(fields[0])) return std::nullopt;
    const auto checks = csv::NumberIn<int>(fields[1]);
    const auto failures = csv::NumberIn<int>(fields[2]);
    const auto monitored = csv::NumberIn<std::int64_t>(fields[3]);
    const auto down = csv::NumberIn<std::int64_t>(fields[4]);
    const auto median = csv::NumberIn<int>(fields[5]);
    const auto p95 = csv::NumberIn<int>(fields[6]);
    // A field that is absent counts as 0, while one that is there but is no number gives nothing
    // and so fails the line.
    const auto optional = [&](std::size_t at) {
        return fields.size() > at ? csv::NumberIn<std::int64_t>(fields[at])
                                  : std::optional<std::int64_t>(0);
    };
    const auto maintenance = optional(7);
    const auto slow = optional(8);
    if (!checks || !failures || !monitored || !down || !median || !p95 || !maintenance ||
        *maintenance < 0 || !slow || *slow < 0) {
        return std::nullopt;
    }
    return DaySummary{
        std::string(fields[0]), *checks,           *failures, *monitored, *down, *median, *p95,
        *maintenance,           std::move(address)};
}

}  // namespace brenvolt
