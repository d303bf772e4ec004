#include "record/response_time_counts.h"

#include <algorithm>
#include <limits>

namespace brenvolt {
namespace {
constexpr std::size_t kFreshTimes = 256;
}  // namespace

void ResponseTimeCounts::addElsewhere(int milliseconds) {
    if (milliseconds >= 0 && milliseconds < kCountedInPlace) {
        if (inPlace_.empty()) inPlace_.resize(kCountedInPlace);
        ++inPlace_[static_cast<std::size_t>(milliseconds)];
        return;
    }
    fresh_.push_back(milliseconds);
    if (fresh_.size() == kFreshTimes) settle();
}

void ResponseTimeCounts::settle() {
    std::sort(fresh_.begin(), fresh_.end());
    std::vector<std::pair<int, std::uint32_t>> merged;
    merged.reserve(counts_.size() + fresh_.size());
    auto old = counts_.begin();
    const auto put = [&](int time, std::uint32_t count) {
        if (!merged.empty() && merged.back().first == time) {
            merged.back().second += count;
        } else {
            merged.emplace_back(time, count);
        }
    };
    for (int time : fresh_) {
        for (; old != counts_.end() && old->first <= time; ++old) put(old->first, old->second);
        put(time, 1);
    }
    for (; old != counts_.end(); ++old) put(old->first, old->second);
    merged.shrink_to_fit();
    counts_ = std::move(merged);
    fresh_.clear();
}

int ResponseTimeCounts::percentile(int percent) const {
    if (total_ == 0) return 0;
    const std::uint64_t rank =
        std::max<std::uint64_t>((total_ * static_cast<std::uint64_t>(percent) + 99) / 100, 1);
    // The counts and the fresh times, sorted, walked together up to the rank; the times counted
    // in place between the negative ones and those of seconds.
    std::vector<int> fresh = fresh_;
    std::sort(fresh.begin(), fresh.end());
    auto old = counts_.begin();
    auto next = fresh.begin();
    std::uint64_t seen = 0;
    bool placeWalked = inPlace_.empty();
    for (;;) {
        const bool oldLeft = old != counts_.end();
        const bool freshLeft = next != fresh.end();
        if (!placeWalked && (!oldLeft || old->first >= 0) && (!freshLeft || *next >= 0)) {
            for (std::size_t time = 0; time < inPlace_.size(); ++time) {
                seen += inPlace_[time];
                if (seen >= rank) return static_cast<int>(time);
            }
            placeWalked = true;
            continue;
        }
        const bool fromOld = !freshLeft || (oldLeft && old->first <= *next);
        const int time = fromOld ? old->first : *next;
        seen += fromOld ? old->second : 1;
        if (seen >= rank) return time;
        fromOld ? void(++old) : void(++next);
    }
}

int ResponseTimeCounts::slowest() const {
    if (total_ == 0) return 0;
    int slowest = counts_.empty() ? std::numeric_limits<int>::min() : counts_.back().first;
    for (int time : fresh_) slowest = std::max(slowest, time);
    if (slowest >= kCountedInPlace) return slowest;
    for (std::size_t time = inPlace_.size(); time-- > 0;) {
        if (inPlace_[time] > 0) return std::max(slowest, static_cast<int>(time));
    }
    return slowest;
}

}  // namespace brenvolt
