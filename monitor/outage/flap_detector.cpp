#include "monitor/outage/flap_detector.h"

namespace brenvolt {

FlapDetector::News FlapDetector::add(bool failed) {
    // The history starts as if the first state had held for 21 checks.
    if (states_.empty()) states_.assign(kFlapChecks - 1, failed);
    states_.push_back(failed);
    if (states_.size() > kFlapChecks) states_.pop_front();
    const double share = percent();
    if (!flapping_ && share > kFlapStartPercent) {
        flapping_ = true;
        return News::Started;
    }
    if (flapping_ && share < kFlapEndPercent) {
        flapping_ = false;
        return News::Ended;
    }
    return News::None;
}

double FlapDetector::percent() const {
    if (states_.size() < kFlapChecks) return 0;
    constexpr double kChanges = kFlapChecks - 1;
    double weighted = 0;
    for (std::size_t i = 1; i < states_.size(); ++i) {
        // The change into check i: 0.8 for the first, 1.2 for the last.
        if (states_[i] != states_[i - 1]) weighted += 0.8 + 0.4 * double(i - 1) / (kChanges - 1);
    }
    return 100.0 * weighted / kChanges;
}

int FlapDetector::changes() const {
    int count = 0;
    for (std::size_t i = 1; i < states_.size(); ++i) count += states_[i] != states_[i - 1];
    return count;
}

}  // namespace brenvolt
