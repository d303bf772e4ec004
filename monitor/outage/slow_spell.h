// Whether the page is slow: a check that passes but takes longer than the threshold in force is
// slow. Three slow checks in a row start a slow spell, two that pass in time end it; a failing
// check breaks either run, and maintenance leaves the spell as it is. Slow is no failure: it
// counts nothing toward the failure count and runs nothing.
#pragma once

#include <deque>
#include <optional>

namespace brenvolt {

inline constexpr int kSlowChecksToStart = 3;
inline constexpr int kFastChecksToEnd = 2;

class SlowSpell {
  public:
    struct News {
        enum class Kind { None, Started, Ended } kind = Kind::None;
        int averageMilliseconds = 0;  // of the slow checks that started it
        int milliseconds = 0;         // of the check that ended it
    };
    enum class Page { Failed, InTime, Slow };

    News add(Page page, int milliseconds, bool inMaintenance);
    // No threshold in force any more: the spell ends without news.
    void forget();
    bool slow() const { return spell_; }

  private:
    std::deque<int> slowRun_;  // the milliseconds of the slow checks in a row, the last three
    int inTimeRun_ = 0;
    bool spell_ = false;
};

}  // namespace brenvolt
