#include "monitor/outage/flap_detector.h"

#include <bit>

namespace brenvolt {

FlapHistory::News FlapHistory::add(bool changed) {
    changes_ = ((changes_ << 1) | (changed ? 1u : 0u)) & kAll;
    const int share = shareHundredths();
    if (!flapping_ && share > kFlapStartHundredths) {
        flapping_ = true;
        return News::Started;
    }
    if (flapping_ && share <= kFlapEndHundredths) {
        flapping_ = false;
        return News::Ended;
    }
    return News::None;
}

int FlapHistory::shareHundredths() const {
    // Weights in hundredths: 80 + 2 for each check after the oldest, the newest 118. The share
    // in percent is 100 * (sum / 100) / 20, in hundredths of a percent five times the sum.
    int sum = 0;
    for (int age = 0; age < kFlapChecks; ++age) {
        if (changes_ & (1u << age)) sum += 80 + 2 * (kFlapChecks - 1 - age);
    }
    return 5 * sum;
}

int FlapHistory::changes() const {
    return std::popcount(changes_);
}

FlapDetector::News FlapDetector::add(bool failed) {
    const bool changed = started_ && failed != lastFailed_;
    started_ = true;
    lastFailed_ = failed;
    return history_.add(changed);
}

}  // namespace brenvolt
