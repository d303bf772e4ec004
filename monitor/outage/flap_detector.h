// Whether the site flaps, by Icinga 2's rule: of the last 20 checks, each that changed the state
// (failed after passed, or passed after failed) weighs 0.8 for the oldest up to 1.18 for the
// newest (0.8 + 0.02 for each check since); the weights' sum over 20 is the share of changes.
// Above 30 % the site flaps, and it is stable again at 25 % or less. Counted in whole hundredths
// of a percent: a share of exactly 30 % starts nothing.
#pragma once

#include <cstdint>

namespace brenvolt {

inline constexpr int kFlapChecks = 20;
inline constexpr int kFlapStartHundredths = 3000;  // 30 %
inline constexpr int kFlapEndHundredths = 2500;    // 25 %

// The last 20 checks as changes or not, and whether they flap.
class FlapHistory {
  public:
    enum class News { None, Started, Ended };
    // The changes as kept (bit 0: the newest check) and whether the site flapped then.
    FlapHistory(std::uint32_t changes = 0, bool flapping = false)
        : changes_(changes & kAll), flapping_(flapping) {}

    News add(bool changed);
    bool flapping() const { return flapping_; }
    std::uint32_t changeBits() const { return changes_; }
    // The weighted share of changes, in hundredths of a percent: 3910 for 39.10 %.
    int shareHundredths() const;
    // How many of the last 20 checks changed the state.
    int changes() const;

  private:
    static constexpr std::uint32_t kAll = (1u << kFlapChecks) - 1;
    std::uint32_t changes_;
    bool flapping_;
};

// The same, from the checks' states: the first check the monitor makes changes nothing.
class FlapDetector {
  public:
    using News = FlapHistory::News;
    // A check's state: failed or not.
    News add(bool failed);
    bool flapping() const { return history_.flapping(); }
    int changes() const { return history_.changes(); }
    const FlapHistory& history() const { return history_; }
    // Goes on from a history kept before, whose last check failed or not.
    void resume(const FlapHistory& history, bool lastFailed) {
        history_ = history;
        lastFailed_ = lastFailed;
        started_ = true;
    }
    bool lastFailed() const { return lastFailed_; }

  private:
    FlapHistory history_;
    bool lastFailed_ = false;
    bool started_ = false;
};

}  // namespace brenvolt
