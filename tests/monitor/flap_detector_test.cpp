// The flapping rule on sequences of checks: when it starts and ends ('S', 'E') and the weighted
// share of changes after the last one, in hundredths of a percent. Histories of changes ('c' a
// check that changed the state, '.' one that did not) are Icinga 2's own; histories of states
// ('x' failed, '.' passed) are the monitor's.
#include "monitor/outage/flap_detector.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

struct FlapCase {
    const char* what;
    std::string checks;
    std::string news;
    int share;
};

std::string Told(FlapHistory::News news) {
    switch (news) {
        case FlapHistory::News::Started:
            return "S";
        case FlapHistory::News::Ended:
            return "E";
        case FlapHistory::News::None:
            break;
    }
    return ".";
}

TEST(FlapDetector, ChangesAreWeighedAsIcinga2WeighsThem) {
    const std::string docs = "c..cccc...c...c..c..c";  // Icinga 2's documented example
    const FlapCase cases[] = {
        {"the documented example: 7.82 / 20", docs, "..........S..........", 3910},
        // It ends within the seven checks without a change the documentation speaks of.
        {"then seven without a change", docs + ".......",
         std::string(10, '.') + "S" + std::string(14, '.') + "E..", 1890},
        {"a change at every check flaps from the sixth", std::string(25, 'c'),
         ".....S" + std::string(19, '.'), 9900},
        {"no change", std::string(25, '.'), std::string(25, '.'), 0},
        // 1.18 + 1.16 + 1.14 + 1.12 + 0.8 = 5.4, and the oldest a change: 5.4 / 20 = 27 %.
        {"five changes, four newest and the oldest", "c..............." + std::string(4, 'c'),
         std::string(20, '.'), 2700},
        // Weights that sum to exactly 6.00 (0.8 + 0.9 + 0.96 + 1.0 + 1.16 + 1.18): not above
        // 30 %, nothing starts; 6.02 starts a spell.
        {"exactly 30 %", "c....c..c.c.......cc", std::string(20, '.'), 3000},
        {"just above 30 %", ".c...c..c.c.......cc", std::string(19, '.') + "S", 3010},
    };
    for (const FlapCase& example : cases) {
        FlapHistory history;
        std::string news;
        for (const char check : example.checks) news += Told(history.add(check == 'c'));
        EXPECT_EQ(news, example.news) << example.what;
        EXPECT_EQ(history.shareHundredths(), example.share) << example.what;
    }
}

TEST(FlapDetector, AStateThatStaysIsOneChangeAndTheFirstCheckNone) {
    const FlapCase cases[] = {
        {"a failure that stays", "..........xxxxxxxxxxx", std::string(21, '.'), 5 * (80 + 2 * 9)},
        {"failing from the first check", std::string(21, 'x'), std::string(21, '.'), 0},
        {"down and up at every check", ".x.x.x.x", "......S.",
         5 * (118 + 116 + 114 + 112 + 110 + 108 + 106)},
    };
    for (const FlapCase& example : cases) {
        FlapDetector detector;
        std::string news;
        for (const char check : example.checks) news += Told(detector.add(check == 'x'));
        EXPECT_EQ(news, example.news) << example.what;
        EXPECT_EQ(detector.history().shareHundredths(), example.share) << example.what;
    }
}

// What was kept goes on: the spell and the changes as they were.
TEST(FlapDetector, AHistoryKeptGoesOnWhereItWas) {
    FlapDetector before;
    for (const char check : std::string(".x.x.x.x")) before.add(check == 'x');
    ASSERT_TRUE(before.flapping());
    FlapDetector after;
    after.resume(FlapHistory(before.history().changeBits(), true), before.lastFailed());
    EXPECT_TRUE(after.flapping());
    EXPECT_EQ(after.history().shareHundredths(), before.history().shareHundredths());
    EXPECT_EQ(after.add(false), before.add(false)) << "the same next check, the same news";
    EXPECT_EQ(after.history().shareHundredths(), before.history().shareHundredths());
}

}  // namespace
}  // namespace brenvolt
