// The tests' entry: as gtest_main, but a run in which tests were skipped (outside the private
// Wine prefix, say) and none failed ends with 77, which ctest reports as skipped, not passed.
#include <gtest/gtest.h>

namespace {
constexpr int kSkippedExitCode = 77;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return kSkippedExitCode;
    }
    return result;
}
