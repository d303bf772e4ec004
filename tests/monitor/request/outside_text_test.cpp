// A rejected value as the log shows it: no user part, a bound on its length, one line.
#include "monitor/request/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

TEST(OutsideTextTest, ARejectedValueIsShownShortAndWithoutItsUserPart) {
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"hc.example/ping", "hc.example/ping"},
        {"ftp://me:t0ken@hc.example/ping?x=1", "ftp://hc.example/ping?x=1"},
        {"http://a@b:c@hc.example/", "http://hc.example/"},
        {"http://hc.example/a@b", "http://hc.example/a@b"},  // an @ after the host is no user part
        {"每天 03:00\n周八", "每天 03:00 周八"},
        {std::string(200, 'x'), std::string(120, 'x') + "…"},
        // 120 characters of the code page: a double-byte one is one, and never cut in two.
        {std::string(119, 'x') + "周八", std::string(119, 'x') + "周…"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownValue(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace brenvolt
