/*
 * Checks the parsers that turn a setting's text into a 32-bit integer or a truth value, with an
 * empty optional standing for text they refuse. Each table row carries its text and the expected
 * answer, and one parameterized test per parser compares the two. The integer rows come in a
 * decimal and a hexadecimal group that share the same test.
 */
#include "settings/value_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace brenvolt {
namespace {

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> value;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, ReadsTheTextOrRefusesIt) {
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value)
        << "text: [" << GetParam().text << "]";
}

// Leading spaces are skipped, but a leading tab, a trailing space or a space after the sign is
// refused. The range ends are tested from both sides: 2147483647 is read and 2147483648 is
// refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseIntegerTest,
    ::testing::Values(IntegerCase{"60", 60}, IntegerCase{"  60", 60}, IntegerCase{"+60", 60},
                      IntegerCase{"-60", -60}, IntegerCase{"0060", 60}, IntegerCase{"0", 0},
                      IntegerCase{"2147483647", INT_MAX}, IntegerCase{"-2147483648", INT_MIN},
                      IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt},
                      IntegerCase{"60 ", std::nullopt}, IntegerCase{"6 0", std::nullopt},
                      IntegerCase{"- 60", std::nullopt}, IntegerCase{"\t60", std::nullopt},
                      IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt},
                      IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"1.0", std::nullopt}, IntegerCase{"1e3", std::nullopt},
                      IntegerCase{"60s", std::nullopt}));

// Hexadecimal digits fill a 32-bit pattern that is then read as signed, so $FFFFFFFF is -1 and its
// negation is 1. Negating $80000000 gives the same pattern again, hence INT_MIN. Leading zeros do
// not count towards the size: $0000000001 is 1, while $100000000 needs a 33rd bit and is refused.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseIntegerTest,
    ::testing::Values(IntegerCase{"$1F", 31}, IntegerCase{"x1f", 31}, IntegerCase{"X1F", 31},
                      IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31}, IntegerCase{" -$10", -16},
                      IntegerCase{"$7FFFFFFF", INT_MAX}, IntegerCase{"$80000000", INT_MIN},
                      IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"-$FFFFFFFF", 1},
                      IntegerCase{"-$80000000", INT_MIN}, IntegerCase{"$0000000001", 1},
                      IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"x", std::nullopt},
                      IntegerCase{"$1G", std::nullopt}, IntegerCase{"$ 1", std::nullopt},
                      IntegerCase{"0x1 ", std::nullopt}));

struct TruthCase {
    std::string text;
    char separator;
    std::optional<bool> value;
};

class ParseTruthValueTest : public ::testing::TestWithParam<TruthCase> {};

TEST_P(ParseTruthValueTest, ReadsNumbersAndWords) {
    EXPECT_EQ(ParseTruthValue(GetParam().text, GetParam().separator), GetParam().value)
        << "text: [" << GetParam().text << "]";
}

// Any number other than zero is true, so 0.25 is true and 0E-7 is false. Blanks around a number
// are allowed, but not before a word. Only the given separator counts, so 0.5 is refused when it
// is a comma. Hexadecimal, which the integer parser reads, is refused here.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTruthValueTest,
    ::testing::Values(
        TruthCase{"-1", '.', true}, TruthCase{"1", '.', true}, TruthCase{"0", '.', false},
        TruthCase{"+0", '.', false}, TruthCase{"0.25", '.', true}, TruthCase{"0.000", '.', false},
        TruthCase{".5", '.', true}, TruthCase{"2.", '.', true}, TruthCase{" 0 ", '.', false},
        TruthCase{"1e3", '.', true}, TruthCase{"0E-7", '.', false}, TruthCase{"5e+2", '.', true},
        TruthCase{"True", '.', true}, TruthCase{"tRUE", '.', true}, TruthCase{"FALSE", '.', false},
        TruthCase{"false", '.', false}, TruthCase{"0,5", ',', true}, TruthCase{"0,0", ',', false},
        TruthCase{"0.5", ',', std::nullopt}, TruthCase{"", '.', std::nullopt},
        TruthCase{" ", '.', std::nullopt}, TruthCase{".", '.', std::nullopt},
        TruthCase{"1e", '.', std::nullopt}, TruthCase{"--1", '.', std::nullopt},
        TruthCase{"yes", '.', std::nullopt}, TruthCase{" True", '.', std::nullopt},
        TruthCase{"Truee", '.', std::nullopt}, TruthCase{"$1", '.', std::nullopt}));

}  // namespace
}  // namespace brenvolt
