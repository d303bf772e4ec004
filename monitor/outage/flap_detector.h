// Whether the site flaps, by a rule of the kind Nagios documents: the share of state changes
// over the last 21 checks, each of the 20 changes weighted from 0.8 for the oldest to 1.2 for the
// newest; flapping starts above 30 % and ends below 25 %.
#pragma once

#include <cstddef>
#include <deque>

namespace brenvolt {

inline constexpr std::size_t kFlapChecks = 21;
inline constexpr double kFlapStartPercent = 30.0;
inline constexpr double kFlapEndPercent = 25.0;

class FlapDetector {
  public:
    enum class News { None, Started, Ended };
    // A check's state: failed or not.
    News add(bool failed);
    bool flapping() const { return flapping_; }
    // The weighted share of changes over the last 21 checks, in percent; the history starts as
    // if the first check's state had held for all of them.
    double percent() const;
    // How many of the 20 possible changes there were.
    int changes() const;

  private:
    std::deque<bool> states_;  // oldest first
    bool flapping_ = false;
};

}  // namespace brenvolt
