// Response times counted by the millisecond: the exact percentiles of any number of checks in
// the room of their distinct times, which a day of checks a second apart never fills.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace brenvolt {

class ResponseTimeCounts {
  public:
    void add(int milliseconds) {
        ++total_;
        // Here, where the figures of a day of checks a second apart take it in.
        if (milliseconds >= 0 && milliseconds < kCountedInPlace && !inPlace_.empty()) {
            ++inPlace_[static_cast<std::size_t>(milliseconds)];
        } else {
            addElsewhere(milliseconds);
        }
    }
    std::uint64_t size() const { return total_; }
    // The time at the nearest rank of percent (50: the lower median); 0 for none.
    int percentile(int percent) const;
    int slowest() const;

  private:
    // Times under a few seconds, nearly every page's, counted in place by their millisecond.
    static constexpr int kCountedInPlace = 4096;
    void addElsewhere(int milliseconds);  // the first time counted in place, or any other
    void settle();
    std::vector<std::uint32_t> inPlace_;  // kCountedInPlace counts from the first time on
    // The other times by time, each once with how many checks took it.
    std::vector<std::pair<int, std::uint32_t>> counts_;
    // Other times not yet counted in, a few at a time: a new time costs no move of the counts.
    std::vector<int> fresh_;
    std::uint64_t total_ = 0;
};

}  // namespace brenvolt
