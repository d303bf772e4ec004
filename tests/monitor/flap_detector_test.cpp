// The flapping rule on sequences of checks ('x' failed, '.' passed): when it starts and ends
// ('S', 'E'), and the weighted share of changes after the last check.
#include "monitor/outage/flap_detector.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

TEST(FlapDetector, ChangesAreWeightedByAgeAndFlappingHoldsBetweenTheThresholds) {
    const struct {
        std::string checks;
        std::string news;
        double percent;
    } cases[] = {
        {".....................", ".....................", 0.0},
        // Five changes, the newest weighted most: 28.947 %, not yet above 30.
        {".x.x.x", "......", 28.947},
        {".x.x.x.", "......S", 34.421},
        // The same six changes grown older weigh less, but not below 25: it still flaps...
        {".x.x.x." + std::string(14, '.'), "......S" + std::string(14, '.'), 25.579},
        // ...until the first of them leaves the last 21 checks.
        {".x.x.x." + std::string(15, '.'), "......S" + std::string(14, '.') + "E", 21.053},
        {".x.x.x.x.x.x.x.x.x.x.", "......S..............", 100.0},
        // A failure that stays is one change, however long it lasts.
        {"..........xxxxxxxxxxx", ".....................", 4.947},
    };
    for (const auto& example : cases) {
        FlapDetector detector;
        std::string news;
        for (const char check : example.checks) {
            switch (detector.add(check == 'x')) {
                case FlapDetector::News::Started:
                    news += 'S';
                    break;
                case FlapDetector::News::Ended:
                    news += 'E';
                    break;
                case FlapDetector::News::None:
                    news += '.';
            }
        }
        EXPECT_EQ(news, example.news) << example.checks;
        EXPECT_NEAR(detector.percent(), example.percent, 0.001) << example.checks;
    }
}

}  // namespace
}  // namespace brenvolt
