// A moment's local parts as they are shown, from the numbers and from the record's text alike.
#include "platform/local_time.h"

#include <gtest/gtest.h>

namespace brenvolt {
namespace {

TEST(LocalTimeTest, EachPartIsCutFromTheLocalTimeAndNothingFromATextTooShort) {
    // 2026-12-16 02:00:05 UTC, in China and eight hours behind UTC.
    constexpr std::int64_t kUtc = 1797386405;
    const struct {
        LocalForm form;
        const char* china;
        const char* behind;
    } cases[] = {
        {LocalForm::Year, "2026", "2026"},
        {LocalForm::Date, "2026-12-16", "2026-12-15"},
        {LocalForm::Minutes, "10:00", "18:00"},
        {LocalForm::Clock, "10:00:05", "18:00:05"},
        {LocalForm::MonthDayClock, "12-16 10:00:05", "12-15 18:00:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalPart(kUtc, 8 * 3600, c.form), c.china);
        EXPECT_EQ(LocalPart(kUtc, -8 * 3600, c.form), c.behind);
        EXPECT_EQ(LocalPart(LocalText(kUtc, 8 * 3600), c.form), c.china);
    }
    EXPECT_EQ(LocalPart("2026-12-16 10:0", LocalForm::Clock), "");
    EXPECT_EQ(LocalPart("2026-12-16", LocalForm::Year), "2026") << "a date's year";
    EXPECT_EQ(LocalPart("", LocalForm::Year), "");
}

}  // namespace
}  // namespace brenvolt
