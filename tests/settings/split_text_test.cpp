/*
 * Runs one table of texts through both splitters, parted at a backquote. The full split sets the
 * expected fields, and the leading split has to agree with it on the first three.
 */
#include "settings/split_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvolt {
namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> fields;
};

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, GivesEveryFieldEmptyOnesIncluded) {
    EXPECT_EQ(SplitText(GetParam().text, '`'), GetParam().fields);
}

TEST_P(SplitTextTest, LeadingFieldsAgreeWithTheFullSplit) {
    const std::vector<std::string>& fields = GetParam().fields;
    const LeadingFields leading = SplitLeadingFields(GetParam().text, '`');
    // The count stops at three, so the five fields of 1`a`b`c`d give 3. ASSERT ends the test on a
    // mismatch, before the loop could index past the expected fields.
    ASSERT_EQ(leading.count, std::min<std::size_t>(fields.size(), 3));
    for (std::size_t i = 0; i < leading.count; ++i) EXPECT_EQ(leading.field[i], fields[i]);
}

// Empty text gives no fields at all, while a lone backquote gives two empty ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"abc", {"abc"}},
                      SplitCase{"1`runfile`", {"1", "runfile", ""}},
                      SplitCase{"2`url`http://a", {"2", "url", "http://a"}},
                      SplitCase{"``", {"", "", ""}}, SplitCase{"`", {"", ""}},
                      SplitCase{"`a", {"", "a"}}, SplitCase{"1`a`b`c`d", {"1", "a", "b", "c", "d"}},
                      SplitCase{"2`key`\xb2\xe2\xca\xd4", {"2", "key", "\xb2\xe2\xca\xd4"}}));

}  // namespace
}  // namespace brenvolt
